#include "comm/core/terminal_command.h"

#include <wx/cmdline.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <unistd.h>

namespace {

wxString ShellWord(const wxString& text)
{
    if (!text.empty() && text.find_first_of(" \t'\"\\$`") == wxString::npos)
        return text;
    wxString quoted = text;
    quoted.Replace("'", "'\\''");
    return "'" + quoted + "'";
}

bool IsExecutable(const wxString& path)
{
    const wxCharBuffer name = path.fn_str();
    return name.data() && ::access(name.data(), X_OK) == 0;
}

} // namespace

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
    const char* flow = line.rtscts ? "h" : line.xonxoff ? "x" : "n";
    wxString text = command;
    text.Replace("{port}", ShellWord(port));
    text.Replace("{bps}", wxString::Format("%d", line.baudRate));
    text.Replace("{databits}", wxString::Format("%d", int(line.wordLength)));
    text.Replace("{parity}", parity);
    text.Replace("{stopbits}", wxString::Format("%d", int(line.stopBits)));
    text.Replace("{flow}", flow);
    return text;
}

std::vector<wxString> ProgramsOf(const wxString& commandLine)
{
    const wxArrayString words =
        wxCmdLineParser::ConvertStringToArgs(commandLine, wxCMD_LINE_SPLIT_UNIX);
    std::vector<wxString> programs;
    if (words.empty())
        return programs;
    programs.push_back(words[0]);
    for (size_t i = 1; i + 1 < words.size(); ++i) {
        if (words[i] == "-e" || words[i] == "-x") {
            programs.push_back(words[i + 1]);
            break;
        }
    }
    return programs;
}

bool ProgramExists(const wxString& program)
{
    if (program.empty())
        return false;
    if (program.Find('/') != wxNOT_FOUND)
        return IsExecutable(program);
    wxString path;
    if (!wxGetEnv("PATH", &path))
        path = "/usr/local/bin:/usr/bin:/bin";
    wxStringTokenizer folders(path, ":", wxTOKEN_RET_EMPTY_ALL);
    while (folders.HasMoreTokens()) {
        wxString folder = folders.GetNextToken();
        if (folder.empty())
            folder = ".";
        if (IsExecutable(folder + "/" + program))
            return true;
    }
    return false;
}

wxString PackageFor(const wxString& program)
{
    static const struct
    {
        const char* program;
        const char* package;
    } kPackages[] = {
        {"picocom", "picocom"},
        {"minicom", "minicom"},
        {"tio", "tio"},
        {"microcom", "microcom"},
        {"screen", "screen"},
        {"cu", "cu"},
        {"gtkterm", "gtkterm"},
        {"cutecom", "cutecom"},
        {"putty", "putty"},
        // The system's chosen terminal emulator; xterm is the smallest that
        // provides it.
        {"x-terminal-emulator", "xterm"},
        {"xterm", "xterm"},
        {"gnome-terminal", "gnome-terminal"},
        {"konsole", "konsole"},
        {"xfce4-terminal", "xfce4-terminal"},
        {"mate-terminal", "mate-terminal"},
        {"lxterminal", "lxterminal"},
    };
    const wxString name = program.AfterLast('/');
    for (const auto& entry : kPackages)
        if (name == entry.program)
            return entry.package;
    return wxString();
}
