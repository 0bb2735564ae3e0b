#include "comm/core/serial_device.h"

#include "comm/core/serial_custom_speed.h"
#include "comm/core/serial_open_error_posix.h"
#include "comm/core/serial_termios.h"
#include "logfile/translate.h"

#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

// The return codes come from a service with asynchronous handles, time-out
// records and driver queue sizes. On a terminal the counterparts are:
//   -1  open(), the advisory lock or the terminal check failed
//   -2  the rate or word length is impossible, the driver refused them, or
//       it changed them (read back after setting)
//   -5  tcsetattr refused VMIN = VTIME = 0 (reads that return at once)
//   -6  the driver's queues could not be flushed (their sizes are fixed)
// -3 (no read event) cannot happen: the descriptor itself is polled.

namespace {

bool Retry(int result)
{
    return result < 0 && errno == EINTR;
}

// A pseudo-terminal has no wire, so it keeps neither parity nor word length;
// the C library notices the change and reports EINVAL although the kernel
// took everything else.
bool IsPseudoTerminal(int fd)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned m = major(st.st_rdev);
    return m >= 136 && m <= 143; // the kernel's range for pseudo-terminal ends
}

/// Whether the far end of `fd` has gone: with VMIN = VTIME = 0 an empty
/// line and a hung-up line both read as nothing; only poll tells them apart.
bool HungUp(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    return static_cast<int>(std::clamp<long long>(left, 0, 50));
}

} // namespace

// No thread: whatever the kernel does not take of a write at once stays in
// the caller's buffer and is pushed on by the next PollWrite(), which the
// download's poll timer brings about every 100 ms. A five-byte command never
// waits there on a real line.
struct SerialDevice::Line
{
    int fd = -1;
    termios saved{}; ///< the settings found at opening
    const char* writeData = nullptr;
    std::size_t writeCount = 0; ///< bytes of the write in progress
    std::size_t writeSent = 0;  ///< of which the kernel has taken

    bool Writing() const { return writeSent < writeCount; }
    /// Hands the kernel what it takes now of the write in progress; false
    /// (with errno) when that write has failed.
    bool Push()
    {
        while (Writing()) {
            const ssize_t n = ::write(fd, writeData + writeSent, writeCount - writeSent);
            if (n > 0) {
                writeSent += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN) {
                writeSent = writeCount = 0;
                return false;
            }
            return true;
        }
        writeSent = writeCount = 0;
        return true;
    }
};

SerialDevice::SerialDevice() : m_line(std::make_unique<Line>()) {}

SerialDevice::~SerialDevice()
{
    Close();
}

bool SerialDevice::IsOpen() const
{
    return m_line->fd >= 0;
}

int SerialDevice::Open(const std::string& device, const SerialLineSettings& settings)
{
    Close();
    m_lastError.clear();

    int fd;
    do
        fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    while (Retry(fd));
    if (fd < 0) {
        const int error = errno;
        struct stat node
        {
        };
        const bool known = ::stat(device.c_str(), &node) == 0;
        m_lastError = OpenFailureText(device, error, known ? &node : nullptr);
        return kCannotOpen;
    }

    // The lock is what keeps a second program out when running as root, which
    // TIOCEXCL does not stop; terminal programs take the same lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        m_lastError = OpenFailureText(device, EBUSY, nullptr);
        ::close(fd);
        return kCannotOpen;
    }
    termios saved{};
    if (::tcgetattr(fd, &saved) != 0) {
        m_lastError = OpenFailureText(device, errno, nullptr);
        ::close(fd);
        return kCannotOpen;
    }
    ::ioctl(fd, TIOCEXCL);
    m_line->fd = fd;
    m_line->saved = saved;
    m_device = device;
    m_settings = settings;

    const wxString name = wxString::FromUTF8(device.c_str());
    termios line = saved;
    if (ApplyLineSettings(settings, line) != LineSettingsProblem::None) {
        m_lastError = ImpossibleSettingsText(settings, name);
        if (m_lastError.empty())
            m_lastError = wxString::Format(Tr("%d baud is not a line speed."), settings.baudRate);
        Close();
        return kSettingsRejected;
    }
    if (::tcsetattr(fd, TCSANOW, &line) != 0 && !(errno == EINVAL && IsPseudoTerminal(fd))) {
        m_lastError = wxString::Format(Tr("The serial port %s rejected the line settings: %s"),
                                       name, wxSysErrorMsgStr(errno));
        Close();
        return kSettingsRejected;
    }
    // Instruments run at odd rates too (250000 for some); most USB adapters
    // take any rate through the kernel's numeric speed.
    if (!HasSpeedConstant(settings.baudRate) && !SetCustomSpeed(fd, settings.baudRate)) {
        m_lastError = wxString::Format(Tr("%d baud is not supported by the driver of %s."),
                                       settings.baudRate, name);
        Close();
        return kSettingsRejected;
    }
    // Further changes start from what the terminal holds, so that the parity
    // a pseudo-terminal dropped is not reported as refused once more.
    if (::tcgetattr(fd, &line) != 0) {
        m_lastError = OpenFailureText(device, errno, nullptr);
        Close();
        return kCannotOpen;
    }
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &line) != 0) {
        m_lastError = wxString::Format(Tr("The serial port %s could not be prepared for use: %s"),
                                       name, wxSysErrorMsgStr(errno));
        Close();
        return kTimeoutsRejected;
    }
    // A driver may take the call and still round the speed or drop a setting
    // it lacks; a line at another speed or parity only yields garbage.
    if (::tcgetattr(fd, &line) == 0) {
        const wxString changes =
            LineSettingsChanges(settings, line, CurrentSpeed(fd), IsPseudoTerminal(fd));
        if (!changes.empty()) {
            m_lastError =
                wxString::Format(Tr("The driver of %s did not take the line settings %s: %s."),
                                 name, SettingsText(settings), changes);
            Close();
            return kSettingsRejected;
        }
    }
    // Bytes left over from an earlier conversation would be taken for answers.
    if (::tcflush(fd, TCIOFLUSH) != 0) {
        m_lastError = wxString::Format(Tr("The serial port %s could not be prepared for use: %s"),
                                       name, wxSysErrorMsgStr(errno));
        Close();
        return kQueuesRejected;
    }
    // Modem lines: DTR for as long as the port is open, RTS unless the driver
    // uses it for handshake. Pseudo-terminals and some adapters have no modem
    // lines; their refusal does not stop the download.
    int lines = TIOCM_DTR;
    if (!settings.rtscts)
        lines |= TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &lines);
    return kOpened;
}

void SerialDevice::Close()
{
    const int fd = m_line->fd;
    if (fd < 0)
        return;
    ::tcsetattr(fd, TCSANOW, &m_line->saved);
    // The exclusive mode outlives the descriptor while anyone else keeps the
    // terminal open; leaving it set would lock out the next open.
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    m_line->fd = -1;
    m_line->writeSent = m_line->writeCount = 0;
}

int SerialDevice::Read(void* buffer, std::size_t max)
{
    const int fd = m_line->fd;
    if (fd < 0)
        return -1;
    if (max == 0)
        return 0;
    ssize_t n;
    do
        n = ::read(fd, buffer, std::min<std::size_t>(max, INT_MAX));
    while (Retry(static_cast<int>(n)));
    if (n > 0)
        return static_cast<int>(n);
    if (n < 0 && errno != EAGAIN) {
        m_lastError = errno == EIO && HungUp(fd) ? HangUpText() : SystemErrorText(errno);
        return -1;
    }
    if (HungUp(fd)) {
        m_lastError = HangUpText();
        return -1;
    }
    return 0;
}

int SerialDevice::Write(const void* data, std::size_t count)
{
    const int fd = m_line->fd;
    if (fd < 0)
        return -1;
    if (count == 0)
        return 0;
    ssize_t n;
    do
        n = ::write(fd, data, std::min<std::size_t>(count, INT_MAX));
    while (Retry(static_cast<int>(n)));
    if (n >= 0)
        return static_cast<int>(n);
    if (errno == EAGAIN)
        return 0;
    m_lastError = HungUp(fd) ? HangUpText() : SystemErrorText(errno);
    return -1;
}

SerialDevice::WriteState SerialDevice::BeginWrite(const char* data, std::size_t count)
{
    m_line->writeData = data;
    m_line->writeCount = count;
    m_line->writeSent = 0;
    return PollWrite();
}

SerialDevice::WriteState SerialDevice::PollWrite()
{
    if (m_line->Push())
        return m_line->Writing() ? WriteState::Pending : WriteState::Done;
    const int error = errno;
    m_lastError = HungUp(m_line->fd) ? HangUpText() : SystemErrorText(error);
    return WriteState::Failed;
}

std::size_t SerialDevice::QueuedOutput() const
{
    int queued = 0;
    if (m_line->fd < 0 || ::ioctl(m_line->fd, TIOCOUTQ, &queued) != 0)
        return 0;
    return static_cast<std::size_t>(std::max(queued, 0));
}

void SerialDevice::FinishWrite(Clock::time_point deadline)
{
    const int fd = m_line->fd;
    if (fd < 0)
        return;
    while (m_line->Writing() && Clock::now() < deadline) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, MillisecondsUntil(deadline)) < 0 && errno != EINTR)
            break;
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL))
            break;
        if (!m_line->Push())
            break;
    }
    // tcdrain() would wait without end for a line held back by flow control,
    // so the driver's queue is watched against the same deadline instead.
    std::size_t queued = QueuedOutput();
    while (queued > 0 && Clock::now() < deadline) {
        ::poll(nullptr, 0, MillisecondsUntil(deadline));
        queued = QueuedOutput();
    }
    if (m_line->Writing() || queued > 0) {
        // Closing would otherwise wait for the driver's own closing delay.
        ::tcflush(fd, TCOFLUSH);
    }
    m_line->writeSent = m_line->writeCount = 0;
}
