#pragma once

// Tells the user-interface thread when serial devices come or go.

#include <functional>
#include <memory>

class DeviceWatch;

/// Watches for serial devices being added or removed (udev's tty devices;
/// on Windows the device-change messages of COM ports) and calls `onChange`
/// on the user-interface thread, once per burst of such events. Without
/// such events (no udev daemon, e.g. in a container) it simply never calls.
class DeviceMonitor
{
public:
    explicit DeviceMonitor(std::function<void()> onChange);
    ~DeviceMonitor();
    DeviceMonitor(const DeviceMonitor&) = delete;
    DeviceMonitor& operator=(const DeviceMonitor&) = delete;

    /// Whether the system's device events are being received.
    bool IsWatching() const;
    /// Calls the handler as an arrival or removal would (tests).
    void NotifyChange() const;

private:
    std::function<void()> m_onChange;
    std::unique_ptr<DeviceWatch> m_watch;
};
