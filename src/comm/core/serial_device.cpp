/*
 * Supplies the system-independent side of the serial line: a time allowance for draining output,
 * and the error wording that the POSIX and Windows sources share.
 */
#include "comm/core/serial_device.h"

#include "logfile/translate.h"

#include <wx/log.h>

#include <algorithm>

SerialDevice::Clock::duration SerialDevice::DrainTime(std::size_t bytes) const
{
    // Ten bits are counted per byte, so 960 bytes at 9600 baud give 2 + 2 * 1 = 4 seconds; the
    // floor of 50 keeps a zero or negative rate out of the division.
    const double seconds =
        2.0 + 2.0 * static_cast<double>(bytes) * 10.0 / std::max(m_settings.baudRate, 50);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

wxString SerialDevice::SystemErrorText(unsigned long code)
{
    return wxString::Format("error %lu: %s", code, wxSysErrorMsgStr(code));
}

wxString SerialDevice::ImpossibleSettingsText(const SerialLineSettings& settings,
                                              const wxString& device)
{
    if (settings.baudRate <= 0)
        return wxString::Format(Tr("%d baud is not a line speed."), settings.baudRate);
    if (settings.wordLength < 5 || settings.wordLength > 8)
        return wxString::Format(Tr("The serial port %s cannot use %d data bits."), device,
                                static_cast<int>(settings.wordLength));
    return wxString();
}

wxString SerialDevice::HangUpText()
{
    return Tr("the line was hung up");
}
