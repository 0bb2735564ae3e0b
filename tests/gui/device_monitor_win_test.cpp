// Device changes on Windows: the messages Windows sends to every top-level
// window when serial devices come or go reach the monitor's handler on this
// thread, once per burst.

#include "comm/device_monitor.h"

#include <gtest/gtest.h>

#include <wx/app.h>

// clang-format off
#include <windows.h>
#include <dbt.h>
// clang-format on

#include "comm/core/com_port_class_win.h"

#include <chrono>
#include <functional>

namespace {

struct Message
{
    WPARAM event;
    LPARAM data;
};

BOOL CALLBACK SendToWindow(HWND window, LPARAM message)
{
    const auto* m = reinterpret_cast<const Message*>(message);
    SendMessageW(window, WM_DEVICECHANGE, m->event, m->data);
    return TRUE;
}

// As Windows does: to every top-level window, here those of this thread.
void Broadcast(WPARAM event, LPARAM data = 0)
{
    Message message{event, data};
    EnumThreadWindows(GetCurrentThreadId(), &SendToWindow, reinterpret_cast<LPARAM>(&message));
}

// Everything waiting, as the program's event loops do; the toolkit's
// yielding leaves timer messages in the queue under Wine.
void DispatchWaiting()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    wxTheApp->ProcessPendingEvents();
}

bool PumpUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        DispatchWaiting();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

DEV_BROADCAST_DEVICEINTERFACE_W Interface(const GUID& guid)
{
    DEV_BROADCAST_DEVICEINTERFACE_W iface = {};
    iface.dbcc_size = sizeof iface;
    iface.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    iface.dbcc_classguid = guid;
    return iface;
}

TEST(DeviceMonitor, DeviceChangeMessagesRefreshOncePerBurst)
{
    int calls = 0;
    DeviceMonitor monitor([&calls] { ++calls; });
    ASSERT_TRUE(monitor.IsWatching());

    // A plug-in: the interface arrives, the device nodes change repeatedly.
    DEV_BROADCAST_DEVICEINTERFACE_W port = Interface(kComPortInterface);
    Broadcast(DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&port));
    for (int i = 0; i < 3; ++i)
        Broadcast(DBT_DEVNODES_CHANGED);
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    DispatchWaiting();
    EXPECT_EQ(calls, 1) << "one refresh for the whole burst";

    // A removal alone is a change too.
    Broadcast(DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&port));
    ASSERT_TRUE(PumpUntil([&] { return calls > 1; }));
    EXPECT_EQ(calls, 2);
}

TEST(DeviceMonitor, AMonitorGoneWithARefreshPendingCallsNothing)
{
    int calls = 0;
    {
        DeviceMonitor gone([&calls] { ++calls; });
        Broadcast(DBT_DEVNODES_CHANGED);
    }
    // A later monitor's refresh, due after the gone one's would have been.
    int later = 0;
    DeviceMonitor monitor([&later] { ++later; });
    Broadcast(DBT_DEVNODES_CHANGED);
    ASSERT_TRUE(PumpUntil([&] { return later > 0; }));
    EXPECT_EQ(calls, 0);
}

} // namespace
