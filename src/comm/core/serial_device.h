#pragma once

#include "comm/core/serial_line_settings.h"

#include <wx/string.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

/// An open serial line. Opening is exclusive. What the system keeps of the
/// line (descriptor, handles, saved settings) stays in the source file of
/// each system, so that the code above this class is the same everywhere.
class SerialDevice
{
public:
    enum OpenResult
    {
        kOpened = 0,
        kCannotOpen = -1, ///< see LastError() for why
        kSettingsRejected = -2,
        kNoReadEvent = -3,
        kTimeoutsRejected = -5,
        kQueuesRejected = -6,
    };

    SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;
    virtual ~SerialDevice();

    /// 0 on success or one of the negative OpenResult codes.
    int Open(const std::string& device, const SerialLineSettings& settings);
    bool IsOpen() const;
    const std::string& DeviceName() const { return m_device; }
    /// Why the last open, read or write failed, for the user. For an open a
    /// sentence naming the port (a missing group membership, a port that
    /// another program holds); for a read or write a short reason such as
    /// "the line was hung up", to follow the caller's own words.
    const wxString& LastError() const { return m_lastError; }

    /// Bytes delivered, 0 when nothing has arrived (it never waits for
    /// more), -1 on failure.
    virtual int Read(void* buffer, std::size_t max);
    /// Bytes the system took at once, possibly 0, or -1 on failure.
    virtual int Write(const void* data, std::size_t count);

protected:
    using Clock = std::chrono::steady_clock;

    enum class WriteState
    {
        Done,
        Pending, ///< still going out; the bytes must stay where they are
        Failed,  ///< LastError() says why
    };

    const SerialLineSettings& Settings() const { return m_settings; }
    /// Restores what the line had before opening and releases it.
    void Close();

    /// Starts sending `count` bytes from `data`, which must stay unchanged
    /// while the write is Pending. At most one write at a time.
    WriteState BeginWrite(const char* data, std::size_t count);
    /// How the write begun last stands now, without waiting.
    WriteState PollWrite();
    /// Bytes the driver holds that have not left yet; 0 when it cannot tell.
    std::size_t QueuedOutput() const;
    /// Lets the write begun last, and what the driver holds, go out until
    /// `deadline`; what is still there then is dropped.
    void FinishWrite(Clock::time_point deadline);

    /// How long `bytes` may take to leave at the line's rate: twice the line
    /// time plus two seconds for the driver and a slow adapter.
    Clock::duration DrainTime(std::size_t bytes) const;

    void SetLastError(const wxString& text) { m_lastError = text; }
    /// "error N: text" for a system error code.
    static wxString SystemErrorText(unsigned long code);
    /// The words for line settings no line can take (no rate, a word length
    /// outside 5 to 8); empty when they are possible.
    static wxString ImpossibleSettingsText(const SerialLineSettings& settings,
                                           const wxString& device);
    /// What a read or write reports once the far end has gone.
    static wxString HangUpText();

private:
    struct Line; ///< the system's side of an open line
    std::unique_ptr<Line> m_line;
    std::string m_device;
    SerialLineSettings m_settings;
    wxString m_lastError;
};
