// Runs the tool through CreateProcessW, its output going to files.

#include "tool_runner.h"

#include <stdexcept>

#include <windows.h>

namespace {

// One argument as the C library of the child splits the command line:
// quoted when it holds blanks or quotes, backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

std::wstring Wide(const std::string& utf8)
{
    return std::filesystem::u8path(utf8).wstring();
}

// A file the child inherits as one of its standard handles.
HANDLE Inheritable(const std::wstring& path, bool write)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

struct Handle
{
    HANDLE h;
    ~Handle()
    {
        if (h && h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    }
};

} // namespace

ToolResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workDir, const RunOptions& options)
{
    TempDir capture;
    const std::filesystem::path outPath = capture.Path() / "out";
    const std::filesystem::path errPath = capture.Path() / "err";
    ToolResult result;
    {
        Handle out{Inheritable(outPath.wstring(), true)};
        Handle err{Inheritable(errPath.wstring(), true)};
        // Without a file of its own the child reads the test's input.
        Handle in{options.input.empty() ? nullptr : Inheritable(Wide(options.input), false)};
        if (out.h == INVALID_HANDLE_VALUE || err.h == INVALID_HANDLE_VALUE ||
            in.h == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot open the child's standard files");

        std::wstring line = Quoted(Wide(program));
        for (const std::string& a : args)
            line += L" " + Quoted(Wide(a));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in.h ? in.h : ::GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out.h;
        startup.hStdError = err.h;
        PROCESS_INFORMATION child{};
        const std::wstring dir = Wide(workDir);
        if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(),
                              &startup, &child))
            throw std::runtime_error("cannot start " + program);
        Handle process{child.hProcess};
        Handle thread{child.hThread};
        const auto milliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(options.deadline).count();
        // A hung child is killed at the deadline.
        if (::WaitForSingleObject(child.hProcess, DWORD(milliseconds)) == WAIT_TIMEOUT) {
            ::TerminateProcess(child.hProcess, 1);
            ::WaitForSingleObject(child.hProcess, INFINITE);
            result.status = kTimedOut;
        } else {
            DWORD code = 0;
            ::GetExitCodeProcess(child.hProcess, &code);
            result.status = int(code);
        }
    }
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}
