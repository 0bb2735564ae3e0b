/*
 * Converts the arguments one by one, in order, so that index 0 stays the program's name.
 */
#include "logfile/command_line.h"

#include "logfile/file_name_conv.h"

std::vector<std::wstring> SystemArguments(int argc, char** argv)
{
    std::vector<std::wstring> args;
    args.reserve(size_t(argc));
    for (int i = 0; i < argc; ++i)
        args.push_back(FileNameFromBytes(argv[i]).ToStdWstring());
    return args;
}
