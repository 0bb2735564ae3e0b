#pragma once

// The system's side of the log-file streams: opening, reading and writing
// files, and putting a finished save in the place of its target. The
// streams above keep their buffering, compression and bookkeeping portable.
// POSIX forms in platform_file_posix.cpp and save_target_posix.cpp, Windows
// forms in platform_file_win.cpp and save_target_win.cpp.
//
// Names are in the form FileNameBytes() gives (the exact bytes on POSIX,
// UTF-8 on Windows, where the calls take UTF-16). Error codes are the
// system's own (errno on POSIX, Win32 error codes on Windows), so that
// wxSysErrorMsgStr() explains them, or one of the kOpenIs... values.

#include "logfile/input_kinds.h"

#include <cstddef>
#include <cstdint>
#include <string>

/// An open file: a descriptor on POSIX, a handle on Windows.
using SystemFile = intptr_t;
constexpr SystemFile kNoFile = -1;

/// The error codes the streams tell apart, in the system's numbering.
extern const int kFileExistsError; ///< a name that must be new is taken
extern const int kCancelledError;  ///< the reader's observer stopped it
extern const int kNoFileError;     ///< no such file, or no name at all
extern const int kIoError;         ///< a failure the system gave no code for

/// Opens `path` for reading without ever waiting (a FIFO nobody writes to
/// reads as empty): 0, or an error code. A kind of file that `kinds` does
/// not take is refused before it is opened. `size` is the size of a regular
/// file, else -1.
int OpenForReading(const std::string& path, InputKinds kinds, SystemFile& file, int64_t& size);

/// Standard input as a file of its own, whatever kind of file it is.
int OpenStandardInput(SystemFile& file, int64_t& size);

/// Reads up to `size` bytes: how many (0 at the end), or -1 with `error` set.
int64_t ReadSome(SystemFile file, void* buffer, size_t size, int& error);

/// Reads exactly `size` bytes at `offset` without moving the file position.
bool ReadAt(SystemFile file, void* buffer, size_t size, int64_t offset);

/// Writes all `size` bytes: 0, or an error code.
int WriteAll(SystemFile file, const void* data, size_t size);

/// Hands what the system holds of the file to the disk: 0, or an error code.
int SyncFile(SystemFile file);

void CloseFile(SystemFile file);

/// Removes the file; what is already gone is no failure.
void RemoveFile(const std::string& path);

/// Renames `from` to `to` only if nothing is there: 0, or an error code
/// (kFileExistsError when `to` is taken; `from` is then untouched).
int RenameWithoutReplacing(const std::string& from, const std::string& to);

/// Makes a rename or a new name in the folder of `path` last across a crash,
/// where the system needs to be told.
void SyncFolderOf(const std::string& path);

/// What a save writes to: a temporary file beside the target that takes its
/// place when complete, or the target itself where it cannot be replaced (a
/// device, a pipe, a descriptor the process holds).
struct SaveFile
{
    SystemFile file = kNoFile;
    bool direct = false;
    std::string target; ///< the name finally replaced or created
    std::string temp;   ///< empty when writing directly
    /// What of the replaced file's identity is given back at the end (the
    /// set-id bits on POSIX, the attributes on Windows).
    unsigned keep = 0;
};

/// Opens what a save of `name` writes. `tempTag` goes into the temporary
/// file's name (".NAME.<tag>XXXXXX") so that a kind of writer can find what
/// a killed run of it left; the file is marked as in use while it is open.
/// A target the user may not write (read-only) is refused here, before
/// anything is written. 0, or an error code; on failure nothing is left.
int OpenSaveFile(const std::string& name, const std::string& tempTag, SaveFile& save);

/// Ends a save whose bytes have all been written: the file is synced and
/// closed and, when it is a temporary file, put in the place of the target
/// in one step, with the target's identity. 0, or an error code; the
/// temporary file then stays for the caller to remove, the target untouched.
int CommitSaveFile(SaveFile& save);
