#include "logfile/command_line.h"

#include "logfile/file_name_conv.h"

#include <windows.h>

#include <shellapi.h>

std::vector<std::wstring> SystemArguments(int argc, char** argv)
{
    std::vector<std::wstring> args;
    int count = 0;
    if (LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            args.emplace_back(wide[i]);
        ::LocalFree(wide);
        return args;
    }
    // Without the wide line, what the code page kept is better than nothing.
    for (int i = 0; i < argc; ++i)
        args.push_back(FileNameFromBytes(argv[i]).ToStdWstring());
    return args;
}
