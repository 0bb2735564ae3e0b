#pragma once

// Whether a person watches the tool's messages. POSIX form in
// terminal_posix.cpp, Windows form in terminal_win.cpp.

/// Whether standard error is a terminal that rewrites a line on carriage
/// return and clears its rest on the escape sequence "ESC [ K".
bool StandardErrorIsTerminal();
