#pragma once

#include "log_collector.h"
#include "records.h"

#include <vector>

/// What opening a log file showed: whether it opened, the messages in order, the data sets.
struct ToolLoad
{
    bool opened = false;
    std::vector<wxString> messages;
    ChanSetListPtr list;
};

/// Loads a file as the program opens it. A file that cannot be opened or read
/// gets a message of its own, since the program's dialog would say so too.
/// Unlike the program, the tool also reads pipes, and "-" is standard input.
ToolLoad LoadForTool(const wxString& path, LogCollector& log);
