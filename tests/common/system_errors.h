#pragma once

// The system's codes and texts of the failures tests provoke: errno values
// on POSIX, Win32 error codes on Windows, as the program reports them.

#include <string>

/// A file that is not there, in a folder that is.
int MissingFileError();
/// A file in a folder that is not there.
int MissingFolderError();
/// A folder named where a file is read or written.
int FolderNamedError();
/// The system's text of `code`, as the program appends it to a message.
std::string SystemErrorText(int code);
