/*
 * Ties one change handler to the system's device watch; m_onChange must stay declared before
 * m_watch, which keeps a reference to it.
 */
#include "comm/device_monitor.h"

#include "comm/device_watch.h"

DeviceMonitor::DeviceMonitor(std::function<void()> onChange)
    : m_onChange(std::move(onChange)), m_watch(StartDeviceWatch(m_onChange))
{
}

DeviceMonitor::~DeviceMonitor() = default;

bool DeviceMonitor::IsWatching() const
{
    return m_watch && m_watch->IsWatching();
}

void DeviceMonitor::NotifyChange() const
{
    if (m_onChange)
        m_onChange();
}
