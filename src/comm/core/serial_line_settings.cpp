#include "comm/core/serial_line_settings.h"

#include "app/core/config_keys.h"

#include <algorithm>

namespace {

// A hand-edited store may hold anything; out-of-range numbers are pinned to
// the field's range instead of wrapping into a different valid value.
uint8_t ToByte(long value)
{
    return uint8_t(std::clamp(value, 0L, 255L));
}

int32_t ToInt32(long value)
{
    return int32_t(std::clamp(value, long(INT32_MIN), long(INT32_MAX)));
}

} // namespace

SerialLineSettings SerialLineSettings::FromSettings(bool skipUser)
{
    SerialLineSettings s;
    s.baudRate = ToInt32(cfg::bps.Read(skipUser));
    s.parity = ToInt32(cfg::parity.Read(skipUser));
    s.wordLength = ToByte(cfg::databits.Read(skipUser));
    s.stopBits = ToByte(cfg::stopbits.Read(skipUser));
    s.rtscts = cfg::rtscts.Read(skipUser);
    s.xonxoff = cfg::xonxoff.Read(skipUser);
    return s;
}

wxString SettingsText(const SerialLineSettings& settings)
{
    static const char kParityLetters[] = "NOEMS";
    wxString text;
    text << int(settings.wordLength);
    if (settings.parity >= 0 && settings.parity <= 4)
        text << kParityLetters[settings.parity];
    text << int(settings.stopBits) << ' ' << settings.baudRate;
    return text.Left(15);
}
