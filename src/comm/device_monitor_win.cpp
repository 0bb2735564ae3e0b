// Device changes on Windows: a hidden top-level window of our own receives
// the device-change messages, both the broadcast that the set of devices
// changed and the arrivals and removals of COM port interfaces it registers
// for. The toolkit's event loops (also a modal dialog's) dispatch its
// messages, so the handler runs on the user-interface thread.

#include "comm/core/com_port_class_win.h"
#include "comm/device_watch.h"

#include <wx/timer.h>

// clang-format off
#include <windows.h>
#include <dbt.h>
// clang-format on

namespace {

const wchar_t kWindowClass[] = L"DravDataDeviceWatch";
// One plug-in brings several messages (the interface, the device nodes,
// once per driver layer) within a moment; the list is refreshed once they
// have settled.
const int kSettleMs = 250;

bool IsComPortInterface(LPARAM data)
{
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
        return false;
    const auto* iface = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(data);
    return IsEqualGUID(iface->dbcc_classguid, kComPortInterface) != 0;
}

class WindowsWatch : public DeviceWatch
{
public:
    explicit WindowsWatch(const std::function<void()>& onChange) : m_onChange(onChange)
    {
        m_settle.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (m_onChange)
                m_onChange();
        });
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &WindowsWatch::Procedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kWindowClass;
        // A second monitor finds the class registered already.
        if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return;
        // Top-level and never shown: a message-only window would miss the
        // broadcast, which goes to top-level windows only.
        m_window = CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0,
                                   nullptr, nullptr, instance, this);
        if (!m_window)
            return;
        DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
        filter.dbcc_size = sizeof filter;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = kComPortInterface;
        m_registration =
            RegisterDeviceNotificationW(m_window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    }

    ~WindowsWatch() override
    {
        if (m_registration)
            UnregisterDeviceNotification(m_registration);
        m_settle.Stop();
        if (m_window) {
            // No message may reach a half-destroyed watch.
            SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
            DestroyWindow(m_window);
        }
    }

    WindowsWatch(const WindowsWatch&) = delete;
    WindowsWatch& operator=(const WindowsWatch&) = delete;

    bool IsWatching() const override { return m_window != nullptr; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* watch = reinterpret_cast<WindowsWatch*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (watch && message == WM_DEVICECHANGE) {
            if (wParam == DBT_DEVNODES_CHANGED ||
                ((wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) &&
                 IsComPortInterface(lParam)))
                watch->m_settle.StartOnce(kSettleMs); // restarts a running one
            return TRUE;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    const std::function<void()>& m_onChange;
    HWND m_window = nullptr;
    HDEVNOTIFY m_registration = nullptr;
    // The toolkit's timer, so that every event loop of the toolkit (also
    // its yielding) delivers the refresh.
    wxTimer m_settle;
};

} // namespace

std::unique_ptr<DeviceWatch> StartDeviceWatch(const std::function<void()>& onChange)
{
    return std::make_unique<WindowsWatch>(onChange);
}
