/*
 * Fills the chosen port and line settings into a terminal command by plain text replacement, and
 * picks out the programs a command line starts. Quoting and word splitting are left to the
 * system's own source file.
 */
#include "comm/core/terminal_command.h"

bool NamesThePort(const wxString& command)
{
    return command.Find("{port}") != wxNOT_FOUND;
}

wxString ExpandTerminalCommand(const wxString& command, const wxString& port,
                               const SerialLineSettings& line)
{
    // Mark and space have no letter in terminal programs; the download opens
    // the line without parity for them too.
    const char* parity = line.parity == 1 ? "o" : line.parity == 2 ? "e" : "n";
    // RTS/CTS wins when both kinds of flow control are set, as only one letter can be given.
    const char* flow = line.rtscts ? "h" : line.xonxoff ? "x" : "n";
    wxString text = command;
    text.Replace("{port}", QuoteCommandWord(port));
    text.Replace("{bps}", wxString::Format("%d", line.baudRate));
    text.Replace("{databits}", wxString::Format("%d", int(line.wordLength)));
    text.Replace("{parity}", parity);
    text.Replace("{stopbits}", wxString::Format("%d", int(line.stopBits)));
    text.Replace("{flow}", flow);
    return text;
}

std::vector<wxString> ProgramsOf(const wxString& commandLine)
{
    const wxArrayString words = SplitCommandLine(commandLine);
    std::vector<wxString> programs;
    if (words.empty())
        return programs;
    programs.push_back(words[0]);
    // Stopping one word early keeps words[i + 1] in range when "-e" comes last. "xterm -e picocom"
    // gives xterm and picocom.
    for (size_t i = 1; i + 1 < words.size(); ++i) {
        if (words[i] == "-e" || words[i] == "-x") {
            programs.push_back(words[i + 1]);
            break;
        }
    }
    return programs;
}
