#pragma once

// The tool's standard streams and the terminal they may show on. POSIX form
// in terminal_posix.cpp, Windows form in terminal_win.cpp.

/// Whether standard error is a terminal that rewrites a line on carriage
/// return and clears its rest on the escape sequence "ESC [ K".
bool StandardErrorIsTerminal();

/// While it lives, standard output and standard error carry the tool's
/// bytes unchanged (no line ends added), and a console shows them as UTF-8,
/// so that scripts get the same output everywhere.
class ToolStreams
{
public:
    ToolStreams();
    ~ToolStreams();
    ToolStreams(const ToolStreams&) = delete;
    ToolStreams& operator=(const ToolStreams&) = delete;

private:
    unsigned m_oldCodePage = 0;
};
