#pragma once

#include "comm/core/serial_device.h"

#include <array>
#include <cstddef>

/// A serial device whose reads and writes never wait: a read returns what
/// has arrived, a write hands its bytes to the staging buffer and returns
/// while they go out.
class SerialPort : public SerialDevice
{
public:
    static constexpr std::size_t kStagingSize = 4096;

    SerialPort();
    ~SerialPort() override;

    /// Bytes delivered, 0 when nothing has arrived, -1 on failure (see
    /// LastError()), including a failure of an earlier write discovered now.
    int Read(void* buffer, std::size_t max) override;
    /// Bytes accepted (at most kStagingSize), 0 while the previous write is
    /// still going out, -1 on failure, including a failure of an earlier
    /// write discovered now.
    int Write(const void* data, std::size_t count) override;

private:
    /// False when the write in progress has ended in failure; a write that
    /// has ended frees the staging buffer.
    bool CheckPreviousWrite();

    std::array<char, kStagingSize> m_staging{};
    std::size_t m_staged = 0; ///< bytes of the write in progress; 0 when none
};
