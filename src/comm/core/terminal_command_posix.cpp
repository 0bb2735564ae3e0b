// The terminal command under a POSIX shell's word rules, and its programs
// looked up as the shell does.

#include "comm/core/terminal_command.h"

#include <wx/cmdline.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <unistd.h>

namespace {

bool IsExecutable(const wxString& path)
{
    // The data is null when the path cannot be converted to the file system's encoding; such a
    // program counts as not found.
    const wxCharBuffer name = path.fn_str();
    return name.data() && ::access(name.data(), X_OK) == 0;
}

} // namespace

wxString QuoteCommandWord(const wxString& text)
{
    // Empty text is quoted too: as '' it remains a word, where nothing at all would vanish from
    // the command line.
    if (!text.empty() && text.find_first_of(" \t'\"\\$`") == wxString::npos)
        return text;
    wxString quoted = text;
    // No escape works inside single quotes, so each quote in the text closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    quoted.Replace("'", "'\\''");
    return "'" + quoted + "'";
}

wxArrayString SplitCommandLine(const wxString& commandLine)
{
    return wxCmdLineParser::ConvertStringToArgs(commandLine, wxCMD_LINE_SPLIT_UNIX);
}

bool ProgramExists(const wxString& program)
{
    if (program.empty())
        return false;
    // A name with a slash is a path and is not looked up in PATH, as in the shell.
    if (program.Find('/') != wxNOT_FOUND)
        return IsExecutable(program);
    wxString path;
    if (!wxGetEnv("PATH", &path))
        path = "/usr/local/bin:/usr/bin:/bin";
    // Empty entries must be kept, since an empty one means the current folder: "/usr/bin::/bin"
    // has three entries, the middle one becoming "." below.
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
    // A full path is reduced to its last part, and a name without a slash stays whole. It must
    // then match an entry exactly.
    const wxString name = program.AfterLast('/');
    for (const auto& entry : kPackages)
        if (name == entry.program)
            return entry.package;
    return wxString();
}
