#pragma once

// Gathers what the program would show the user in one message box, so the
// command-line tool can print it instead.

#include <wx/log.h>

#include <vector>

class LogCollector : public wxLog
{
public:
    LogCollector();
    ~LogCollector() override;
    LogCollector(const LogCollector&) = delete;
    LogCollector& operator=(const LogCollector&) = delete;

    /// Messages since the last Take(), trailing line feeds removed.
    std::vector<wxString> Take();

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    wxLog* m_previous = nullptr;
    std::vector<wxString> m_messages;
};
