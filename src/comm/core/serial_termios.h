#pragma once

#include "comm/core/serial_line_settings.h"

#include <wx/string.h>

#include <termios.h>

/// Why line settings cannot be put on a terminal.
enum class LineSettingsProblem
{
    None,
    BaudRate,   ///< not a positive rate
    WordLength, ///< not 5 to 8 bits
};

/// Whether the system names `baudRate` by a speed constant; any other rate
/// needs SetCustomSpeed() once the other settings are on the line.
bool HasSpeedConstant(int32_t baudRate);

/// Puts `settings` on `t`: raw bytes, the speed, word length, parity (odd or
/// even; mark, space and unknown codes mean none), stop bits and flow control.
/// A rate without a speed constant leaves the speed as it was. Read
/// time-outs are left alone. `t` is unchanged unless None is returned.
LineSettingsProblem ApplyLineSettings(const SerialLineSettings& settings, termios& t);

/// What the driver made of `wanted`, read back from the line as `got` with
/// `gotRate` bits per second (0: it cannot tell), in words for the user;
/// empty when it took everything. `noWire`: a pseudo-terminal, which keeps
/// neither parity nor word length and so changes them without harm.
wxString LineSettingsChanges(const SerialLineSettings& wanted, const termios& got, int32_t gotRate,
                             bool noWire);
