// The terminal command under the rules Windows programs split their command
// line by, and its programs found where CreateProcess looks for them.

#include "comm/core/terminal_command.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <memory>

wxString QuoteCommandWord(const wxString& text)
{
    if (!text.empty() && text.find_first_of(" \t\"") == wxString::npos)
        return text;
    // Backslashes are literal except before a quote: those before a quote,
    // and before the closing one, are doubled.
    wxString quoted = "\"";
    size_t backslashes = 0;
    for (const wxUniChar c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}

wxArrayString SplitCommandLine(const wxString& commandLine)
{
    // The system's own splitter, the one the started program's runtime
    // follows; given nothing it would name this program instead.
    wxArrayString words;
    if (commandLine.find_first_not_of(" \t") == wxString::npos)
        return words;
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> args(
        CommandLineToArgvW(commandLine.wc_str(), &count), &LocalFree);
    if (!args)
        return words;
    for (int i = 0; i < count; ++i)
        words.push_back(args.get()[i]);
    return words;
}

bool ProgramExists(const wxString& program)
{
    if (program.empty())
        return false;
    if (program.find_first_of("\\/:") != wxString::npos) {
        const DWORD attributes = GetFileAttributesW(program.wc_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    // The search order of CreateProcess: the program's folder, the current
    // one, the system folders, then PATH.
    wchar_t found[MAX_PATH];
    return SearchPathW(nullptr, program.wc_str(), L".exe", MAX_PATH, found, nullptr) != 0;
}

wxString PackageFor(const wxString&)
{
    // Programs come with their own installers here; there is no package
    // name that would help.
    return wxString();
}
