#pragma once

// The terminal command's text: the placeholders that put the instrument's
// port and line settings into it, and the programs it needs.

#include "comm/core/serial_line_settings.h"

#include <wx/string.h>

#include <vector>

/// Whether the command names the port, so that a port must be chosen.
bool NamesThePort(const wxString& command);

/// `command` with {port}, {bps}, {databits}, {parity} (n, o or e),
/// {stopbits} and {flow} (h RTS/CTS, x XON/XOFF, n none) replaced by the
/// chosen port and line settings, in the letters terminal programs take.
/// A port name with blanks or quotes is quoted for the shell's word rules.
wxString ExpandTerminalCommand(const wxString& command, const wxString& port,
                               const SerialLineSettings& line);

/// The programs the command line starts: its first word, and the word after
/// a terminal emulator's "-e" or "-x".
std::vector<wxString> ProgramsOf(const wxString& commandLine);

/// Whether `program` can be started: an executable file where a path is
/// given, else one in a folder of PATH.
bool ProgramExists(const wxString& program);

/// The Debian package that brings `program`, or empty when it is not known.
wxString PackageFor(const wxString& program);
