#pragma once

// The resource archive (a zip file, *base*.xrs): the installation settings
// entry, the optional splash image and the window resources (*.xrc).

#include <wx/string.h>

#include <vector>

/// What a scan of the archive found; empty names when an entry is absent.
struct ArchiveScan
{
    wxString path;          ///< the archive scanned (may be empty)
    wxString settingsEntry; ///< first entry whose name ends in ".ini"
    wxString splashEntry;   ///< first other entry whose bare name ends in "splash"
};

/// Scans the entries in archive order and stops when both are found. Names
/// are matched case-sensitively; an entry that matched ".ini" is never the
/// splash entry. An empty path, a missing or unreadable file, or a file that
/// is not a zip yields no entries and logs nothing.
ArchiveScan ScanResourceArchive(const wxString& archivePath);

/// Reads an entry completely into memory. False (and nothing logged) when the
/// archive or the entry cannot be opened or read to the end.
bool ReadArchiveEntry(const wxString& archivePath, const wxString& entryName,
                      std::vector<unsigned char>& data);

/// The location of the archive's window resources for the toolkit's virtual
/// file system: the archive's path followed by "#zip:*.xrc".
wxString ArchiveXrcLocation(const wxString& archivePath);
