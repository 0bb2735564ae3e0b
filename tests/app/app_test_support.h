#pragma once

// Helpers of the start-up tests: small zip archives
// written with the toolkit's zip stream, and a log target that records.

#include "temp_dir.h"

#include <wx/log.h>
#include <wx/string.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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
