#pragma once

// The program's arguments as the system gives them. POSIX form in
// command_line_posix.cpp, Windows form in command_line_win.cpp.

#include <string>
#include <vector>

/// Every argument of the command line, the program's name first, each
/// converted as a file name (file_name_conv.h): on POSIX from the bytes of
/// `argv`, on Windows from the wide command line, which `argv` reaches only
/// through a code page that cannot hold every name.
std::vector<std::wstring> SystemArguments(int argc, char** argv);
