/*
 * Swaps the process's console for a new one, carrying the standard handles across the change.
 */
#include "own_console.h"

#include <windows.h>

bool AttachOwnConsole()
{
    // Runs once; a failure is kept too, not retried.
    static const bool attached = [] {
        const DWORD kinds[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
        HANDLE kept[3];
        for (int i = 0; i < 3; ++i)
            kept[i] = ::GetStdHandle(kinds[i]);
        ::FreeConsole();
        const bool made = ::AllocConsole() != 0;
        // AllocConsole can point these at the new console, which would divert redirected output.
        for (int i = 0; i < 3; ++i)
            ::SetStdHandle(kinds[i], kept[i]);
        // Ctrl+C is not ignored here, whatever the starter asked.
        ::SetConsoleCtrlHandler(nullptr, FALSE);
        return made;
    }();
    return attached;
}
