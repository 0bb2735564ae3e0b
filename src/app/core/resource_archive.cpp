/*
 * Finds and extracts entries of the zip archive that carries the program's resources. A scan first
 * yields the names of the settings and splash entries, and ReadArchiveEntry then reopens the
 * archive to load one of them. Both walk the entries in order from the start, so no open archive
 * is kept between calls.
 */
#include "app/core/resource_archive.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>

namespace {

// The toolkit logs its own errors for a missing file or a damaged zip; the
// start-up reports a missing archive in its own words, so they stay silent.
struct OpenArchive
{
    // Declared before the zip stream, which reads from it by reference; members are destroyed in
    // reverse order, so the zip stream goes first.
    std::unique_ptr<wxFFileInputStream> file;
    std::unique_ptr<wxZipInputStream> zip;
};

bool Open(const wxString& path, OpenArchive& archive)
{
    if (path.empty() || !wxFileName::FileExists(path) || !wxFileName::IsFileReadable(path))
        return false;
    archive.file = std::make_unique<wxFFileInputStream>(path);
    if (!archive.file->IsOk())
        return false;
    archive.zip = std::make_unique<wxZipInputStream>(*archive.file);
    return archive.zip->IsOk();
}

bool IsSettingsName(const wxString& internalName)
{
    return internalName.EndsWith(".ini");
}

bool IsSplashName(const wxString& internalName)
{
    // Only the bare name counts: "img/splash.png" and "mysplash.bmp" match, "splash2.png" does
    // not.
    return wxFileName(internalName, wxPATH_UNIX).GetName().EndsWith("splash");
}

} // namespace

ArchiveScan ScanResourceArchive(const wxString& archivePath)
{
    ArchiveScan scan;
    scan.path = archivePath;

    wxLogNull quiet;
    OpenArchive archive;
    if (!Open(archivePath, archive))
        return scan;

    std::unique_ptr<wxZipEntry> entry;
    while (scan.settingsEntry.empty() || scan.splashEntry.empty()) {
        // GetNextEntry passes ownership to the caller, and null marks the end of the archive or an
        // error.
        entry.reset(archive.zip->GetNextEntry());
        if (!entry)
            break;
        if (entry->IsDir())
            continue;
        const wxString name = entry->GetInternalName();
        if (IsSettingsName(name)) {
            // Kept as an inner test so that a second ".ini" entry is ignored instead of being
            // tried as the splash image.
            if (scan.settingsEntry.empty())
                scan.settingsEntry = name;
        } else if (scan.splashEntry.empty() && IsSplashName(name)) {
            scan.splashEntry = name;
        }
    }
    return scan;
}

bool ReadArchiveEntry(const wxString& archivePath, const wxString& entryName,
                      std::vector<unsigned char>& data)
{
    data.clear();
    if (entryName.empty())
        return false;

    wxLogNull quiet;
    OpenArchive archive;
    if (!Open(archivePath, archive))
        return false;

    // Brings the requested name into the form that entries report, so that the comparison is like
    // with like.
    const wxString wanted = wxZipEntry::GetInternalName(entryName, wxPATH_UNIX);
    std::unique_ptr<wxZipEntry> entry;
    for (;;) {
        entry.reset(archive.zip->GetNextEntry());
        if (!entry)
            return false;
        if (!entry->IsDir() && entry->GetInternalName() == wanted)
            break;
    }

    unsigned char buffer[16384];
    for (;;) {
        archive.zip->Read(buffer, sizeof buffer);
        const size_t got = archive.zip->LastRead();
        // Appended before the end test, because the last read may deliver bytes and reach the end
        // at once.
        data.insert(data.end(), buffer, buffer + got);
        if (archive.zip->Eof())
            break;
        // A CRC mismatch or a cut-off entry ends with a read error.
        if (!archive.zip->IsOk() || got == 0) {
            // Partial data is dropped, so a caller sees either the whole entry or nothing.
            data.clear();
            return false;
        }
    }
    return true;
}

wxString ArchiveXrcLocation(const wxString& archivePath)
{
    return archivePath + "#zip:*.xrc";
}
