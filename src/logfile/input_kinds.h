#pragma once

// What a reader of log files accepts as its input. The desktop program reads
// regular files only; the command-line tool also reads pipes, so that a
// script can feed it.

/// The kinds of file an input may be read from.
enum class InputKinds
{
    /// Regular files only: nothing that can block the reader or never end.
    RegularFiles,
    /// Regular files and pipes (also a FIFO, or a shell's /dev/fd/N); "-"
    /// names standard input, whatever it is.
    FilesAndPipes,
};

/// Why a file was not opened when the system would have opened it: it is
/// not of a kind that is read. Negative, so never a system error code.
constexpr int kOpenIsDevice = -1;
constexpr int kOpenIsPipe = -2;
constexpr int kOpenIsNotAFile = -3;
