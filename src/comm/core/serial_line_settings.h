#pragma once

#include <wx/string.h>

#include <cstdint>

/// Line parameters applied when a serial port is opened.
struct SerialLineSettings
{
    int32_t baudRate = 9600;
    int32_t parity = 2; ///< 0 none, 1 odd, 2 even, 3 mark, 4 space
    uint8_t wordLength = 8;
    uint8_t stopBits = 1;
    bool rtscts = false;
    bool xonxoff = false;

    /// The six line settings as stored ("bps", "parity", "databits",
    /// "stopbits", "rtscts", "xonxoff"), optionally without the user's layer.
    static SerialLineSettings FromSettings(bool skipUser = false);
};

/// "8E1 9600": word length, parity letter, stop bits and baud rate, at most
/// 15 characters.
wxString SettingsText(const SerialLineSettings& settings);
