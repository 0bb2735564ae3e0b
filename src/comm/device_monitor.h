#pragma once

// Tells the user-interface thread when serial devices come or go.

#include <functional>
#include <memory>

/// Watches udev for tty devices being added or removed and calls `onChange`
/// on the user-interface thread, once per burst of such events. Without
/// udev events (no udev daemon, e.g. in a container) it simply never calls.
class DeviceMonitor
{
public:
    explicit DeviceMonitor(std::function<void()> onChange);
    ~DeviceMonitor();
    DeviceMonitor(const DeviceMonitor&) = delete;
    DeviceMonitor& operator=(const DeviceMonitor&) = delete;

    /// Whether udev events are being received.
    bool IsWatching() const;
    /// Calls the handler as an arrival or removal would (tests).
    void NotifyChange() const;

private:
    class Watch;
    std::function<void()> m_onChange;
    std::unique_ptr<Watch> m_watch;
};
