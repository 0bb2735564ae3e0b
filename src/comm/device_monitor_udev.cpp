#include "comm/device_watch.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/timer.h>

#include <libudev.h>

#include <cstring>

namespace {

struct UdevUnref
{
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_monitor* m) const { udev_monitor_unref(m); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};

// The monitor's descriptor is watched by the event loops (all of them, so
// also while a modal dialog runs its own); where the toolkit offers no such
// watch, a timer looks at the non-blocking descriptor now and then.
class UdevWatch : public DeviceWatch, public wxEventLoopSourceHandler
{
public:
    explicit UdevWatch(const std::function<void()>& onChange) : m_onChange(onChange)
    {
        m_udev.reset(udev_new());
        if (!m_udev)
            return;
        m_monitor.reset(udev_monitor_new_from_netlink(m_udev.get(), "udev"));
        if (!m_monitor ||
            udev_monitor_filter_add_match_subsystem_devtype(m_monitor.get(), "tty", nullptr) < 0 ||
            udev_monitor_enable_receiving(m_monitor.get()) < 0) {
            m_monitor.reset();
            return;
        }
        const int fd = udev_monitor_get_fd(m_monitor.get());
        m_source.reset(wxEventLoopBase::AddSourceForFD(fd, this, wxEVENT_SOURCE_INPUT));
        if (!m_source) {
            m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnReadWaiting(); });
            m_timer.Start(500);
        }
    }

    ~UdevWatch() override
    {
        // The source goes first: it must not call a half-destroyed handler.
        m_source.reset();
        m_timer.Stop();
    }

    bool IsWatching() const override { return m_monitor != nullptr; }

    void OnReadWaiting() override
    {
        // Everything waiting is read, so that one plug-in (several events)
        // refreshes once.
        bool changed = false;
        while (std::unique_ptr<udev_device, UdevUnref> device{
            udev_monitor_receive_device(m_monitor.get())}) {
            const char* action = udev_device_get_action(device.get());
            if (action && (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0))
                changed = true;
        }
        if (changed && m_onChange)
            m_onChange();
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    const std::function<void()>& m_onChange;
    std::unique_ptr<udev, UdevUnref> m_udev;
    std::unique_ptr<udev_monitor, UdevUnref> m_monitor;
    std::unique_ptr<wxEventLoopSource> m_source;
    wxTimer m_timer;
};

} // namespace

std::unique_ptr<DeviceWatch> StartDeviceWatch(const std::function<void()>& onChange)
{
    return std::make_unique<UdevWatch>(onChange);
}
