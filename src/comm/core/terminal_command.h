#pragma once

// The terminal command's text: the placeholders that put the instrument's
// port and line settings into it, and the programs it needs.

#include "comm/core/serial_line_settings.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

/// Whether the command names the port, so that a port must be chosen.
bool NamesThePort(const wxString& command);

/// `command` with {port}, {bps}, {databits}, {parity} (n, o or e),
/// {stopbits} and {flow} (h RTS/CTS, x XON/XOFF, n none) replaced by the
/// chosen port and line settings, in the letters terminal programs take.
/// A port name with blanks or quotes is quoted as one word.
wxString ExpandTerminalCommand(const wxString& command, const wxString& port,
                               const SerialLineSettings& line);

/// The programs the command line starts: its first word, and the word after
/// a terminal emulator's "-e" or "-x".
std::vector<wxString> ProgramsOf(const wxString& commandLine);

// The system's command-line rules; one source file per system.

/// `text` as one word of a command line: unchanged when it needs no
/// quoting, else quoted by the system's rules (a POSIX shell's, or the ones
/// Windows programs split their command line by).
wxString QuoteCommandWord(const wxString& text);

/// The words of a command line by the same rules.
wxArrayString SplitCommandLine(const wxString& commandLine);

/// Whether `program` can be started: an executable file where a path is
/// given, else one found where the system looks for programs (PATH; on
/// Windows also the program's own and the system folders, with ".exe"
/// implied).
bool ProgramExists(const wxString& program);

/// The package that brings `program` on this system (Debian's), or empty
/// when it is not known or the system installs programs otherwise.
wxString PackageFor(const wxString& program);
