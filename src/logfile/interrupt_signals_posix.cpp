/*
 * Installs one handler for the interrupting signals and puts the earlier actions back when the
 * object dies. Temporary paths sit in one table for the whole process, which NoteTempFile() and
 * ForgetTempFile() maintain and the handler reads.
 */
#include "logfile/interrupt_signals.h"

#include "logfile/temp_file_slots.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <iterator>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

TempFileSlots<char, PATH_MAX> g_temps;

extern "C" void RemoveTempFilesAndEnd(int sig)
{
    g_temps.RemoveAll([](const char* path) { ::unlink(path); });
    // With the default action back, the raised signal ends the process itself, so its parent sees
    // a death by that signal and not a normal exit.
    std::signal(sig, SIG_DFL);
    std::raise(sig); // delivered as the handler returns
}

} // namespace

struct InterruptSignals::Saved
{
    struct sigaction actions[sizeof kSignals / sizeof kSignals[0]] = {};
};

InterruptSignals::InterruptSignals(void (*handler)(int)) : m_saved(std::make_unique<Saved>())
{
    struct sigaction action = {};
    // sa_flags stays 0, without SA_RESTART, so waiting system calls return with EINTR.
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        // An ignored signal stays ignored: nohup, or a shell's background
        // job, asked for the job to survive it.
        sigaction(kSignals[i], nullptr, &m_saved->actions[i]);
        if (m_saved->actions[i].sa_handler != SIG_IGN)
            sigaction(kSignals[i], &action, nullptr);
    }
}

InterruptSignals::~InterruptSignals()
{
    for (size_t i = std::size(kSignals); i-- > 0;)
        sigaction(kSignals[i], &m_saved->actions[i], nullptr);
}

RemoveTempFilesOnInterrupt::RemoveTempFilesOnInterrupt() : m_signals(RemoveTempFilesAndEnd) {}

int NoteTempFile(const std::string& path)
{
    return g_temps.Note(path);
}

void ForgetTempFile(int slot)
{
    g_temps.Forget(slot);
}
