/*
 * Lets writes return at once by sending from a staging copy, one write at a time. m_staged is
 * nonzero while that write is pending; Read and Write both poll it first, so a late failure
 * surfaces in whichever comes next.
 */
#include "comm/core/serial_port.h"

#include <algorithm>
#include <cstring>

SerialPort::SerialPort() = default;

SerialPort::~SerialPort()
{
    // A pending write still uses m_staging, so it gets time to finish before the buffer goes.
    if (IsOpen())
        FinishWrite(Clock::now() + DrainTime(m_staged + QueuedOutput()));
    m_staged = 0;
    Close();
}

bool SerialPort::CheckPreviousWrite()
{
    if (m_staged == 0)
        return true;
    switch (PollWrite()) {
    case WriteState::Pending:
        return true;
    case WriteState::Done:
        m_staged = 0;
        return true;
    case WriteState::Failed:
        break;
    }
    m_staged = 0;
    return false;
}

int SerialPort::Read(void* buffer, std::size_t max)
{
    if (!IsOpen() || !CheckPreviousWrite())
        return -1;
    return SerialDevice::Read(buffer, max);
}

int SerialPort::Write(const void* data, std::size_t count)
{
    if (!IsOpen() || !CheckPreviousWrite())
        return -1;
    if (m_staged != 0 || count == 0)
        return 0;
    // Of 5000 bytes, 4096 are accepted; the caller offers the other 904 again.
    const std::size_t accepted = std::min(count, kStagingSize);
    std::memcpy(m_staging.data(), data, accepted);
    switch (BeginWrite(m_staging.data(), accepted)) {
    case WriteState::Pending:
        m_staged = accepted;
        break;
    case WriteState::Done:
        break;
    case WriteState::Failed:
        return -1;
    }
    return static_cast<int>(accepted);
}
