#include "logfile/interrupt_signals.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <iterator>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler may run between any two instructions of a writer, so the
// paths live in storage allocated before, and a slot is marked ready only
// once its path is complete.
constexpr int kSlots = 8;
enum SlotState : int
{
    kFree,
    kFilling,
    kReady
};
char g_paths[kSlots][PATH_MAX];
std::atomic<int> g_state[kSlots];

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots");

extern "C" void RemoveTempFilesAndEnd(int sig)
{
    for (int i = 0; i < kSlots; ++i)
        if (g_state[i].load() == kReady)
            ::unlink(g_paths[i]);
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
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!g_state[i].compare_exchange_strong(expected, kFilling))
            continue;
        std::memcpy(g_paths[i], path.c_str(), path.size() + 1);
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
