#include "comm/core/serial_port.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// No thread: whatever the kernel does not take of a write at once stays in the
// staging buffer and is pushed on by the next read or write, which the
// download's poll timer calls every 100 ms. A five-byte command never waits
// there on a real line.

namespace {

using Clock = std::chrono::steady_clock;

/// How long closing may wait for `bytes` to leave at `baud`: twice the line
/// time plus two seconds for the driver and a slow adapter.
Clock::duration DrainBound(std::size_t bytes, int baud)
{
    const double seconds = 2.0 + 2.0 * static_cast<double>(bytes) * 10.0 / std::max(baud, 50);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

int MillisecondsUntil(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 50));
}

} // namespace

SerialPort::SerialPort() = default;

SerialPort::~SerialPort()
{
    FinishPendingWrite();
    Close();
}

bool SerialPort::PushPending()
{
    while (Pending()) {
        const ssize_t n = ::write(Fd(), m_staging.data() + m_sent, m_staged - m_sent);
        if (n > 0) {
            m_sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            m_sent = m_staged = 0;
            return false;
        }
        return true;
    }
    m_sent = m_staged = 0;
    return true;
}

int SerialPort::Read(void* buffer, std::size_t max)
{
    if (!IsOpen() || !PushPending())
        return -1;
    return SerialDevice::Read(buffer, max);
}

int SerialPort::Write(const void* data, std::size_t count)
{
    if (!IsOpen() || !PushPending())
        return -1;
    if (Pending() || count == 0)
        return 0;
    const std::size_t accepted = std::min(count, kStagingSize);
    std::memcpy(m_staging.data(), data, accepted);
    m_staged = accepted;
    m_sent = 0;
    if (!PushPending())
        return -1;
    return static_cast<int>(accepted);
}

void SerialPort::FinishPendingWrite()
{
    if (!IsOpen())
        return;
    int queued = 0;
    if (::ioctl(Fd(), TIOCOUTQ, &queued) != 0)
        queued = 0;
    const auto deadline =
        Clock::now() + DrainBound(m_staged - m_sent + static_cast<std::size_t>(std::max(queued, 0)),
                                  Settings().baudRate);
    while (Pending() && Clock::now() < deadline) {
        pollfd p{Fd(), POLLOUT, 0};
        if (::poll(&p, 1, MillisecondsUntil(deadline)) < 0 && errno != EINTR)
            break;
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL))
            break;
        if (!PushPending())
            break;
    }
    // tcdrain() would wait without end for a line held back by flow control,
    // so the driver's queue is watched against the same deadline instead.
    while (Clock::now() < deadline) {
        if (::ioctl(Fd(), TIOCOUTQ, &queued) != 0 || queued <= 0)
            break;
        ::poll(nullptr, 0, MillisecondsUntil(deadline));
    }
    if (Pending() || queued > 0) {
        // Closing would otherwise wait for the driver's own closing delay.
        ::tcflush(Fd(), TCOFLUSH);
    }
    m_sent = m_staged = 0;
}
