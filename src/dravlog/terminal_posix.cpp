#include "dravlog/terminal.h"

#include <unistd.h>

bool StandardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

// Bytes pass unchanged already, and the terminal's encoding is the user's.
ToolStreams::ToolStreams() = default;
ToolStreams::~ToolStreams() = default;
