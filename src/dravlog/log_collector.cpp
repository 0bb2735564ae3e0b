/*
 * Makes itself the active wxLog target while it lives, keeps warnings and errors in order, and
 * puts the previous target back at the end.
 */
#include "dravlog/log_collector.h"

LogCollector::LogCollector()
{
    m_previous = wxLog::SetActiveTarget(this);
    wxLog::EnableLogging(true);
}

LogCollector::~LogCollector()
{
    wxLog::SetActiveTarget(m_previous);
}

std::vector<wxString> LogCollector::Take()
{
    std::vector<wxString> out;
    out.swap(m_messages);
    return out;
}

void LogCollector::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
    // wxLog levels rise as severity falls, so this drops plain messages and status texts.
    if (level > wxLOG_Warning)
        return;
    wxString text = msg;
    while (text.EndsWith("\n"))
        text.RemoveLast();
    m_messages.push_back(text);
}
