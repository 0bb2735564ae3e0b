#pragma once

#include <wx/log.h>
#include <wx/string.h>

#include <vector>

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
