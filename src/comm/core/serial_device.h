#pragma once

#include "comm/core/serial_line_settings.h"

#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <string>

struct termios;

/// An open serial line (POSIX termios). Opening is exclusive.
class SerialDevice
{
public:
    enum OpenResult
    {
        kOpened = 0,
        kCannotOpen = -1, ///< see LastError() for why
        kSettingsRejected = -2,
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
    /// Why the last open failed, for the user: it names a missing group
    /// membership or a port that another program holds.
    const wxString& LastError() const { return m_lastError; }

    virtual int Read(void* buffer, std::size_t max);
    virtual int Write(const void* data, std::size_t count);

protected:
    int Fd() const { return m_fd; }
    const SerialLineSettings& Settings() const { return m_settings; }
    /// Restores the terminal's earlier settings and releases it.
    void Close();

private:
    int m_fd = -1;
    std::string m_device;
    SerialLineSettings m_settings;
    std::unique_ptr<termios> m_saved; ///< the settings found at opening
    wxString m_lastError;
};
