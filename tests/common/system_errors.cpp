/*
 * Gives the platform's error numbers for provoked file failures, with one set for each side of the
 * #ifdef.
 */
#include "system_errors.h"

#include <wx/log.h>

#ifdef _WIN32
#include <windows.h>

int MissingFileError()
{
    return ERROR_FILE_NOT_FOUND;
}

int MissingFolderError()
{
    return ERROR_PATH_NOT_FOUND;
}

int FolderNamedError()
{
    return 336; // ERROR_DIRECTORY_NOT_SUPPORTED, which older headers lack
}
#else
#include <cerrno>

int MissingFileError()
{
    return ENOENT;
}

int MissingFolderError()
{
    // POSIX reports a missing folder with the same code as a missing file.
    return ENOENT;
}

int FolderNamedError()
{
    return EISDIR;
}
#endif

std::string SystemErrorText(int code)
{
    return wxSysErrorMsgStr(static_cast<unsigned long>(code)).utf8_string();
}
