/*
 * Translates between the user's line settings and termios flags, in both directions.
 * ApplyLineSettings builds the flags to put on the line; LineSettingsChanges takes what was read
 * back and words each difference it finds. Both read the parity and stop bit codes alike, so a
 * code that falls back to a default is not reported as a change by the driver.
 */
#include "comm/core/serial_termios.h"

#include "logfile/translate.h"

#include <cstdlib>
#include <utility>

#include <wx/arrstr.h>

namespace {

// The rates termios can name; any other rate goes through the kernel's
// numeric speed or is refused, never rounded, so the line never runs at a
// speed the user did not choose.
bool SpeedFor(int32_t baudRate, speed_t& speed)
{
    static const std::pair<int32_t, speed_t> kRates[] = {
        {50, B50},           {75, B75},           {110, B110},         {134, B134},
        {150, B150},         {200, B200},         {300, B300},         {600, B600},
        {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
        {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
        {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
        {3500000, B3500000}, {4000000, B4000000},
    };
    for (const auto& [rate, constant] : kRates) {
        if (rate == baudRate) {
            // Written only on a match, so the caller's speed keeps its value for an unlisted rate.
            speed = constant;
            return true;
        }
    }
    return false;
}

wxString ParityWords(tcflag_t cflag)
{
    // PARENB is tested first because the other parity bits mean nothing without it; leftovers of
    // them must not count as a difference.
    if (!(cflag & PARENB))
        return Tr("no parity");
    if (cflag & CMSPAR)
        return Tr("mark or space parity");
    return (cflag & PARODD) ? Tr("odd parity") : Tr("even parity");
}

int WordLength(tcflag_t cflag)
{
    switch (cflag & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

} // namespace

bool HasSpeedConstant(int32_t baudRate)
{
    // Only the lookup's result matters here. Zero and negative rates are not in the table and give
    // false.
    speed_t unused;
    return SpeedFor(baudRate, unused);
}

LineSettingsProblem ApplyLineSettings(const SerialLineSettings& settings, termios& t)
{
    if (settings.baudRate <= 0)
        return LineSettingsProblem::BaudRate;
    tcflag_t size = 0;
    switch (settings.wordLength) {
    case 5:
        size = CS5;
        break;
    case 6:
        size = CS6;
        break;
    case 7:
        size = CS7;
        break;
    case 8:
        size = CS8;
        break;
    default:
        return LineSettingsProblem::WordLength;
    }

    // The work is done on a copy, so that a failure further down leaves t untouched.
    termios n = t;
    cfmakeraw(&n);
    // A rate missing from the table, such as 250000, skips both speed calls below, and the copy
    // keeps the speed it had in t.
    speed_t speed = B0;
    if (SpeedFor(settings.baudRate, speed) &&
        (cfsetispeed(&n, speed) != 0 || cfsetospeed(&n, speed) != 0))
        return LineSettingsProblem::BaudRate;
    // Received parity is not checked: a byte with a parity error reaches the
    // log file as it came, and the file's checksum judges the transfer.
    n.c_iflag &= ~(INPCK | PARMRK | IGNPAR | ISTRIP | IXON | IXOFF | IXANY);
    // CLOCAL: the instrument does not drive carrier detect.
    n.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // The old size bits had to be cleared first: OR can only add bits, and the size is a field of
    // several bits, not a flag.
    n.c_cflag |= size | CREAD | CLOCAL;
    // PARENB alone means even parity; PARODD turns it into odd.
    if (settings.parity == 1)
        n.c_cflag |= PARENB | PARODD;
    else if (settings.parity == 2)
        n.c_cflag |= PARENB;
    // Every value but 2 gives one stop bit, and LineSettingsChanges compares by the same rule.
    if (settings.stopBits == 2)
        n.c_cflag |= CSTOPB;
    if (settings.rtscts)
        n.c_cflag |= CRTSCTS;
    if (settings.xonxoff) {
        // With these flags on, the two bytes set below act as start and stop signals in the
        // incoming stream and are not delivered as data.
        n.c_iflag |= IXON | IXOFF;
        n.c_cc[VSTART] = 0x11;
        n.c_cc[VSTOP] = 0x13;
    }
    t = n;
    return LineSettingsProblem::None;
}

wxString LineSettingsChanges(const SerialLineSettings& wanted, const termios& got, int32_t gotRate,
                             bool noWire)
{
    // For 115200 wanted, 117000 passes (1800 * 50 = 90000) while 118000 is reported (2800 * 50 =
    // 140000). The difference is taken in long long because the product could overflow 32 bits.
    wxArrayString changes;
    // A UART divides its clock and lands near odd rates; within 2 % both
    // ends still read each other's bytes.
    if (gotRate > 0 &&
        std::llabs(static_cast<long long>(gotRate) - wanted.baudRate) * 50 > wanted.baudRate)
        changes.push_back(wxString::Format(Tr("%d baud instead of %d"), gotRate, wanted.baudRate));
    if (!noWire) {
        if (WordLength(got.c_cflag) != wanted.wordLength)
            changes.push_back(wxString::Format(Tr("%d data bits instead of %d"),
                                               WordLength(got.c_cflag), int(wanted.wordLength)));
        // The wanted parity becomes flags first, so that both sides go through ParityWords and are
        // compared as the user would read them. A code other than 1 or 2 becomes no parity, as in
        // ApplyLineSettings.
        termios asked{};
        asked.c_cflag = wanted.parity == 1 ? (PARENB | PARODD) : wanted.parity == 2 ? PARENB : 0;
        if (ParityWords(got.c_cflag) != ParityWords(asked.c_cflag))
            changes.push_back(wxString::Format(Tr("%s instead of %s"), ParityWords(got.c_cflag),
                                               ParityWords(asked.c_cflag)));
    }
    const int stopBits = (got.c_cflag & CSTOPB) ? 2 : 1;
    if (stopBits != (wanted.stopBits == 2 ? 2 : 1))
        changes.push_back(wxString::Format(Tr("%d stop bits instead of %d"), stopBits,
                                           wanted.stopBits == 2 ? 2 : 1));
    if (bool(got.c_cflag & CRTSCTS) != wanted.rtscts)
        changes.push_back(wanted.rtscts ? Tr("no RTS/CTS flow control")
                                        : Tr("RTS/CTS flow control switched on"));
    wxString text;
    for (const wxString& change : changes)
        text << (text.empty() ? "" : ", ") << change;
    return text;
}
