#include "logfile/interrupt_signals.h"

#include "logfile/file_name_conv.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include <windows.h>

namespace {

// The console runs its handlers on a thread of their own, while the job goes
// on. One routine stays registered while any InterruptSignals lives; it
// calls the innermost handler.
std::atomic<void (*)(int)> g_handler{nullptr};

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    void (*handler)(int) = g_handler.load();
    if (!handler)
        return FALSE;
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        handler(SIGINT);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        handler(SIGTERM);
        // The system ends the process as soon as this returns, whatever it
        // says; waiting here gives the job the few seconds the system allows
        // to finish as it would after Ctrl+C. Its own end ends this thread.
        ::Sleep(INFINITE);
        return TRUE;
    default:
        return FALSE;
    }
}

// The handler thread may run while a writer notes a file, so a slot is
// marked ready only once its path is complete. Paths are kept in the form
// the system's calls take, made while noting, so that removing them
// converts nothing.
constexpr int kSlots = 8;
constexpr size_t kMaxPath = 4096;
enum SlotState : int
{
    kFree,
    kFilling,
    kReady
};
wchar_t g_paths[kSlots][kMaxPath];
std::atomic<int> g_state[kSlots];

// What the default handler does, after the temporary files are gone. A file
// still open goes when the process has closed it: the writer opened it
// letting others delete it.
void RemoveTempFilesAndEnd(int)
{
    for (int i = 0; i < kSlots; ++i)
        if (g_state[i].load() == kReady)
            ::DeleteFileW(g_paths[i]);
    ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

} // namespace

struct InterruptSignals::Saved
{
    void (*previous)(int) = nullptr;
};

// A process started with Ctrl+C ignored (a detached or background job) is
// never told of it, so an ignored interruption stays ignored.
InterruptSignals::InterruptSignals(void (*handler)(int)) : m_saved(std::make_unique<Saved>())
{
    m_saved->previous = g_handler.exchange(handler);
    if (!m_saved->previous)
        ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

InterruptSignals::~InterruptSignals()
{
    g_handler.store(m_saved->previous);
    if (!m_saved->previous)
        ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

RemoveTempFilesOnInterrupt::RemoveTempFilesOnInterrupt() : m_signals(RemoveTempFilesAndEnd) {}

int NoteTempFile(const std::string& path)
{
    const std::wstring wide = FileNameWide(path);
    if (wide.empty() || wide.size() >= kMaxPath)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!g_state[i].compare_exchange_strong(expected, kFilling))
            continue;
        std::memcpy(g_paths[i], wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
        g_state[i].store(kReady);
        return i;
    }
    return -1;
}

void ForgetTempFile(int slot)
{
    if (slot >= 0 && slot < kSlots)
        g_state[slot].store(kFree);
}
