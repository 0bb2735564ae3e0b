#include "dravlog/terminal.h"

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
