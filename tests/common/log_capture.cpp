/*
 * Takes over as wxLog's active target, gathers the records, and puts the previous target back when
 * destroyed.
 */
#include "log_capture.h"

LogCapture::LogCapture()
{
    m_previous = wxLog::SetActiveTarget(this);
}

LogCapture::~LogCapture()
{
    wxLog::SetActiveTarget(m_previous);
}

void LogCapture::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
    messages.push_back(msg);
    levels.push_back(level);
}
