#pragma once

// What a killed download left beside its destination is looked at through
// this, so that the recovery above stays the same on every system.

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// A file that a killed download may have left, held so that no one else
/// has it while it is looked at: a download still running keeps it shut.
class LeftoverFile
{
public:
    enum class Rename
    {
        Done,
        Taken,  ///< something is there already; nothing changed
        Failed, ///< for any other reason; nothing changed
    };

    LeftoverFile();
    ~LeftoverFile();
    LeftoverFile(const LeftoverFile&) = delete;
    LeftoverFile& operator=(const LeftoverFile&) = delete;

    /// The names in `folder` (the current folder when empty), without the
    /// folder; none when it cannot be read.
    static std::vector<wxString> List(const wxString& folder);

    /// False when `path` is no regular file, cannot be opened, or another
    /// program has it open.
    bool Open(const wxString& path);
    std::uint64_t Size() const;
    /// Everything in the file; false when it could not all be read.
    bool ReadAll(std::string& bytes);
    /// Removes the file from its folder; it is let go.
    bool Remove();
    /// Gives the file the name `to`, never over another file.
    Rename RenameTo(const wxString& to);

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    wxString m_path;
};
