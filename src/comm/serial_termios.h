#pragma once

#include "serial_line_settings.h"

#include <termios.h>

/// Why line settings cannot be put on a terminal.
enum class LineSettingsProblem
{
    None,
    BaudRate,   ///< the system has no speed constant for the rate
    WordLength, ///< not 5 to 8 bits
};

/// Puts `settings` on `t`: raw bytes, the speed, word length, parity (odd or
/// even; mark, space and unknown codes mean none), stop bits and flow control.
/// Read time-outs are left alone. `t` is unchanged unless None is returned.
LineSettingsProblem ApplyLineSettings(const SerialLineSettings& settings, termios& t);
