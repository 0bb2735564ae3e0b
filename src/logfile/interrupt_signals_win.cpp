#include "logfile/interrupt_signals.h"

#include "logfile/file_name_conv.h"
#include "logfile/temp_file_slots.h"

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

// Paths are kept in the form the system's calls take, made while noting,
// so that removing them converts nothing.
TempFileSlots<wchar_t, 4096> g_temps;

// What the default handler does, after the temporary files are gone. A file
// still open goes when the process has closed it: the writer opened it
// letting others delete it.
void RemoveTempFilesAndEnd(int)
{
    g_temps.RemoveAll([](const wchar_t* path) { ::DeleteFileW(path); });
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
    return wide.empty() ? -1 : g_temps.Note(wide);
}

void ForgetTempFile(int slot)
{
    g_temps.Forget(slot);
}
