#include "dravlog/terminal.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

#include <windows.h>

bool StandardErrorIsTerminal()
{
    // A console that does not take escape sequences would print them: the
    // status line is then left out, as for a file or a pipe.
    HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (err == INVALID_HANDLE_VALUE || !err || !::GetConsoleMode(err, &mode))
        return false;
    if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING)
        return true;
    return ::SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

// The C library's text mode would put a carriage return before every line
// feed of a dump or a message; the console's code page is the console's,
// not the process's, so it is put back at the end.
ToolStreams::ToolStreams()
{
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    const UINT old = ::GetConsoleOutputCP();
    if (old != 0 && old != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
        m_oldCodePage = old;
}

ToolStreams::~ToolStreams()
{
    std::fflush(stdout);
    std::fflush(stderr);
    if (m_oldCodePage != 0)
        ::SetConsoleOutputCP(m_oldCodePage);
}
