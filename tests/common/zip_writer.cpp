/*
 * Streams name and content pairs into a zip archive, one entry each.
 */
#include "zip_writer.h"

#include <gtest/gtest.h>

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

void WriteZip(const wxString& path, const ZipMembers& members)
{
    wxFFileOutputStream file(path);
    ASSERT_TRUE(file.IsOk());
    wxZipOutputStream zip(file);
    for (const auto& [name, content] : members) {
        ASSERT_TRUE(zip.PutNextEntry(wxString::FromUTF8(name)));
        zip.Write(content.data(), content.size());
    }
    // Close() writes the central directory, without which readers cannot list the members.
    ASSERT_TRUE(zip.Close());
}
