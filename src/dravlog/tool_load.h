#pragma once

#include "dravlog/log_collector.h"
#include "logfile/records.h"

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

/// What a command writes from a loaded file: a log file, or an export.
enum class ToolOutput
{
    Log,
    Export
};

/// The exit status with which a command that writes what loaded into `out`
/// stops before it writes anything, and the message why; 0 when it may
/// write. Nothing loaded, or nothing a log file can hold: 1. `out` is the
/// file that was read, unless `force`:
/// 2 when IN did not load whole (what was lost would be lost from it too), or
/// always for an export, which would take the place of the log file.
int RefuseToWrite(const ToolLoad& load, const wxString& in, const wxString& out, ToolOutput what,
                  bool force, wxString& message);
