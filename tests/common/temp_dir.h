#pragma once

#include <wx/string.h>

#include <filesystem>
#include <string>
#include <vector>

/// A fresh folder below the system's temporary folder, removed with
/// everything in it when destroyed (even when a test left it read-only).
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    /// Full name of a file or folder below, as the program's functions take it.
    wxString File(const std::string& relative) const;
    /// Creates the folder below (and its parents); returns its name.
    wxString MakeDir(const std::string& relative) const;
    /// Writes a file below (creating folders); returns its name.
    wxString WriteFile(const std::string& relative, const std::string& content) const;
    /// Names of everything directly in the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path m_path;
};
