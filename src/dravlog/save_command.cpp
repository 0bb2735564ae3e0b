/*
 * Loads a log file, prints what the load reported, and saves the data sets under the output name
 * unless RefuseToWrite() objects. One LogCollector serves both steps: LoadForTool() empties it, so
 * the later Take() returns only what came after the load. A refusal returns its own status.
 */
#include "dravlog/commands.h"

#include "dravlog/output_target.h"
#include "dravlog/tool_load.h"
#include "logfile/interrupt_signals.h"
#include "logfile/log_writer.h"
#include "logfile/text_codec.h"

#include <cstdio>

namespace {

void PrintErrors(const std::vector<wxString>& messages)
{
    for (const wxString& message : messages) {
        const std::string utf8 = ToUtf8(message + "\n");
        std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    }
}

} // namespace

int RunSave(const wxString& in, const wxString& out, bool force)
{
    LogCollector log;
    const ToolLoad load = LoadForTool(in, log);
    PrintErrors(load.messages);
    if (!load.opened)
        return 2;
    wxString refusal;
    if (const int status = RefuseToWrite(load, in, out, ToolOutput::Log, force, refusal)) {
        PrintErrors({refusal});
        return status;
    }
    const RemoveTempFilesOnInterrupt cleanup;
    const bool saved = SaveLogFile(StandardOutputFor(out), *load.list);
    // A warning names what the saved file does not hold.
    const std::vector<wxString> saveMessages = log.Take();
    PrintErrors(saveMessages);
    if (!saved)
        return 2;
    // The file is written in either case; 1 tells a script that the load or the save had something
    // to report.
    return load.messages.empty() && saveMessages.empty() ? 0 : 1;
}
