#pragma once

// Helpers of the start-up tests: a temporary folder, small zip archives
// written with the toolkit's zip stream, and a log target that records.

#include <wx/log.h>
#include <wx/string.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

/// A fresh folder below the system's temporary folder, removed afterwards.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    /// Path below the folder, as a wxString.
    wxString Sub(const std::string& relative) const;
    /// Creates the folder below (and its parents); returns its path.
    wxString MakeDir(const std::string& relative) const;
    /// Writes a file below (creating folders); returns its path.
    wxString WriteFile(const std::string& relative, const std::string& content) const;

private:
    std::filesystem::path m_path;
};

using ZipMembers = std::vector<std::pair<std::string, std::string>>; // name, content

/// Writes a zip archive with the members in the given order.
void WriteZip(const wxString& path, const ZipMembers& members);

/// Records every log message while it is the active target.
class LogCapture : public wxLog
{
public:
    LogCapture();
    ~LogCapture() override;

    std::vector<wxString> messages; ///< texts in the order logged
    std::vector<wxLogLevel> levels;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    wxLog* m_previous = nullptr;
};
