#include "dravlog/commands.h"

#include "app/core/app_locale.h"
#include "app/core/config_keys.h"
#include "comm/core/download_session.h"
#include "comm/core/serial_config.h"
#include "comm/core/serial_line_settings.h"
#include "dravlog/download_clock.h"
#include "dravlog/settings_closer.h"
#include "dravlog/terminal.h"
#include "logfile/interrupt_signals.h"
#include "logfile/text_codec.h"
#include "logfile/translate.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>

namespace {

// Set from a signal handler (POSIX) or the console's handler thread
// (Windows): lock-free, so safe for both.
std::atomic<int> g_interrupted{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

extern "C" void OnInterrupt(int)
{
    g_interrupted.store(1);
}

/// Ctrl-C, termination and a hung-up session (a closed terminal or SSH
/// connection, a closed console window) end the download like the dialog's
/// Cancel, so that what arrived is kept under a part name and no hidden
/// temporary file is left.
class InterruptScope
{
public:
    InterruptScope() : m_signals(OnInterrupt) {}

private:
    // Cleared before the handler is in place, so that no signal is missed.
    struct Reset
    {
        Reset() { g_interrupted.store(0); }
    } m_reset;
    InterruptSignals m_signals;
};

void PrintError(const wxString& message)
{
    const std::string utf8 = ToUtf8("dravlog: " + message + "\n");
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

/// The status line, rewritten in place; only for a person watching.
class Progress
{
public:
    Progress() : m_enabled(StandardErrorIsTerminal()) {}
    ~Progress() { End(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Show(const wxString& status)
    {
        if (!m_enabled || status == m_last)
            return;
        m_last = status;
        const std::string utf8 = ToUtf8("\r" + status + "\033[K");
        std::fwrite(utf8.data(), 1, utf8.size(), stderr);
        std::fflush(stderr);
    }
    /// Ends the status line, so that messages start on a line of their own.
    void End()
    {
        if (m_enabled && !m_last.empty())
            std::fputs("\n", stderr);
        m_last.clear();
    }

private:
    bool m_enabled;
    wxString m_last;
};

/// Ends an unfinished download for `why`, keeping what arrived as
/// DownloadSession::Abandon() does, and returns the tool's exit status.
int GiveUp(Progress& progress, DownloadSession& session, const wxString& why)
{
    progress.End();
    PrintError(why);
    const wxString note = session.Abandon();
    if (!note.empty())
        PrintError(note);
    return 2;
}

class SteadyClock : public DownloadClock
{
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    void Wait(Duration interval) override { std::this_thread::sleep_for(interval); }
};

} // namespace

DownloadClock& SystemDownloadClock()
{
    static SteadyClock clock;
    return clock;
}

bool DownloadOptions::Set(const std::string& option, const wxString& value)
{
    if (option == "--out") {
        out = value;
        return !value.empty();
    }
    if (option == "--port") {
        port = value;
        return !value.empty();
    }
    long number = 0;
    if (!value.ToLong(&number))
        return false;
    if (option == "--bps" && number > 0 && number <= INT_MAX) {
        bps = number;
        return true;
    }
    if (option == "--timeout" && number >= 0 && number <= kMaxTimeout) {
        timeout = number;
        return true;
    }
    return false;
}

std::string DownloadOptions::Expected(const std::string& option)
{
    if (option == "--bps")
        return "a baud rate such as 9600";
    if (option == "--timeout")
        return "seconds from 0 to " + std::to_string(kMaxTimeout);
    return "a name";
}

int RunDownload(const DownloadOptions& options)
{
    return RunDownload(options, SystemDownloadClock());
}

int RunDownload(const DownloadOptions& options, DownloadClock& clock)
{
    Locale locale;
    locale.Start(ProgramDomain());
    SettingsCloser closer;

    wxString port;
    if (options.port) {
        port = *options.port;
    } else {
        SerialConfig config;
        const wxString display = config.LoadSelection();
        if (config.NoneChosen()) {
            PrintError(Tr("No USB serial adapter was found. Plug in the instrument's cable, or "
                          "name the port with --port DEVICE."));
            return 2;
        }
        if (!config.Found()) {
            PrintError(wxString::Format(Tr("selected serial port not detected '%s'"), display));
            return 2;
        }
        port = config.Port();
    }
    SerialLineSettings line = SerialLineSettings::FromSettings();
    if (options.bps)
        line.baudRate = static_cast<int32_t>(*options.bps);

    InterruptScope interrupts;
    DownloadSession session;
    if (!session.OpenPort(port, line)) {
        PrintError(session.Error());
        return 2;
    }
    // The command line refuses a download without --out; a caller that
    // gives none fails to open the nameless file like any unusable name.
    const wxString out = options.out.value_or(wxString());
    const bool opened = session.OpenOutput(out);
    if (!session.Recovered().empty())
        PrintError(session.RecoveredNote());
    if (!opened || !session.Begin()) {
        PrintError(session.Error());
        return 2;
    }

    Progress progress;
    // Silence is counted from the last byte or the last command sent.
    DownloadClock::TimePoint lastByte = clock.Now();
    DownloadProtocol::Command lastCommand = session.Protocol().LastCommand();
    for (;;) {
        clock.Wait(DownloadSession::kPollInterval);
        if (g_interrupted.load())
            return GiveUp(progress, session, Tr("The download was cancelled."));
        const DownloadSession::State state = session.Poll();
        if (state == DownloadSession::State::Failed)
            return GiveUp(progress, session, session.Error());
        if (state == DownloadSession::State::Complete)
            break;

        if (session.LastPollCount() > 0 || session.Protocol().LastCommand() != lastCommand) {
            lastByte = clock.Now();
            lastCommand = session.Protocol().LastCommand();
            if (session.LastPollCount() > 0 &&
                session.Protocol().LastCommand() == DownloadProtocol::Command::Data)
                progress.Show(session.Protocol().StatusText());
        } else if (options.timeout > 0 &&
                   clock.Now() - lastByte >= std::chrono::seconds(options.timeout)) {
            const wxString why = wxString::Format(
                Tr("no answer from the instrument on '%s' for %ld seconds"), port, options.timeout);
            return GiveUp(progress, session, why);
        }
    }
    progress.End();

    // The byte count and checksum of the end line are the only check of the
    // transfer, as when the desktop program opens the downloaded file.
    wxArrayString files;
    files.Add(out);
    return RunCheck(files);
}
