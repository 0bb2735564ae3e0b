#pragma once

// The system's side of the device monitor: one source file per system
// watches its own device events and calls back on the user-interface
// thread.

#include <functional>
#include <memory>

class DeviceWatch
{
public:
    virtual ~DeviceWatch() = default;
    /// Whether the system's events are being received.
    virtual bool IsWatching() const = 0;
};

/// Starts watching for serial devices being added or removed; `onChange`
/// is called once per burst of such events and must outlive the watch.
std::unique_ptr<DeviceWatch> StartDeviceWatch(const std::function<void()>& onChange);
