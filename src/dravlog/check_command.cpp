/*
 * Loads each file in turn, prints its messages as UTF-8 on standard output and returns the worst
 * result as the exit status.
 */
#include "dravlog/commands.h"

#include "dravlog/tool_load.h"
#include "logfile/text_codec.h"

#include <cstdio>

namespace {

void Print(const wxString& text)
{
    const std::string utf8 = ToUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

} // namespace

int RunCheck(const wxArrayString& files)
{
    LogCollector log;
    int status = 0;
    for (const wxString& file : files) {
        const ToolLoad load = LoadForTool(file, log);
        // The status only rises: files giving 1, 2, 1 end with 2, because a mere message never
        // replaces it.
        if (!load.opened)
            status = 2;
        else if (!load.messages.empty() && status == 0)
            status = 1;

        if (load.messages.empty()) {
            Print(file + ": ok\n");
            continue;
        }
        Print(wxString::Format("%s: %zu message%s\n", file, load.messages.size(),
                               load.messages.size() == 1 ? "" : "s"));
        for (const wxString& message : load.messages) {
            wxString indented = message;
            // Keeps the further lines of a message indented under its bullet.
            indented.Replace("\n", "\n    ");
            Print("  - " + indented + "\n");
        }
    }
    std::fflush(stdout);
    return status;
}
