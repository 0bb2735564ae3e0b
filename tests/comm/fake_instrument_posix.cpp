#include "fake_instrument.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto kHeaderPause = milliseconds(150);
constexpr auto kEndSplitPause = milliseconds(250);
constexpr auto kTricklePause = milliseconds(200);
constexpr auto kTrickleTime = std::chrono::seconds(3);
// The program reads the line dry before the fake goes on after a drain step;
// a program that stopped reading must not keep the threaded fake from finishing.
constexpr auto kDrainLimit = std::chrono::seconds(20);
// Only a fault makes the kernel take this long to move a few bytes across.
constexpr auto kKernelLimit = std::chrono::seconds(30);

/// One thing the instrument does, in order.
struct Action
{
    enum Kind
    {
        Send,
        Pause,
        Drain,
        HangUp,
        Done
    } kind;
    std::string bytes;       // Send
    Clock::duration pause{}; // Pause
    std::size_t sent = 0;
    bool begun = false;
    Clock::time_point start{};
};

Action MakeSend(std::string bytes)
{
    return Action{Action::Send, std::move(bytes)};
}
Action MakePause(Clock::duration d)
{
    Action s{Action::Pause, {}};
    s.pause = d;
    return s;
}
Action MakeAction(Action::Kind kind)
{
    return Action{kind, {}};
}

void MakeRaw(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        throw std::runtime_error(std::string("fake instrument: tcgetattr: ") +
                                 std::strerror(errno));
    cfmakeraw(&t);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &t) != 0)
        throw std::runtime_error(std::string("fake instrument: tcsetattr: ") +
                                 std::strerror(errno));
}

/// Whether the terminal end has bytes to read. The kernel moves bytes
/// towards a terminal end on a worker thread; poll() on an end with nothing
/// to read first waits for that worker, so "not readable" also means that
/// nothing is on its way.
bool Readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

/// Position of the last end line's "#END" (at the start or after a line feed).
std::string::size_type FindEndLine(const std::string& data)
{
    const std::string upper = Upper(data);
    auto pos = upper.rfind("\n#END");
    if (pos != std::string::npos)
        return pos + 1;
    return upper.compare(0, 4, "#END") == 0 ? 0 : std::string::npos;
}

} // namespace

struct FakeInstrument::Line
{
    std::string log;
    InstrumentVariant variant;
    int baud;
    bool stepped;

    std::string path;
    int master = -1;
    int slave = -1; // kept open so that the program closing its end hangs nothing up
    int wake = -1;  // ends the thread
    int kick = -1;  // asks the thread to take in what the program sent

    mutable std::mutex mutex;
    std::string received;         // guarded by mutex
    std::uint64_t syncsAsked = 0; // guarded by mutex
    std::uint64_t syncsDone = 0;  // guarded by mutex
    bool stopped = false;         // guarded by mutex: the thread has ended
    std::condition_variable synced;
    std::atomic<bool> finished{false};
    std::atomic<bool> answered{true};

    // Owned by the thread, or by the caller of Step() when stepped.
    std::string pendingLine;
    std::deque<Action> steps;
    double credit = 0; // bytes the line could have carried since the last send
    Clock::time_point lastRefill{};
    Clock::time_point steppedNow{}; // the stepped instrument's own time
    std::size_t sentThisStep = 0;

    std::thread thread;

    Line(std::string logBytes, InstrumentVariant v, int b, bool s)
        : log(std::move(logBytes)), variant(v), baud(b), stepped(s)
    {
        if (variant == InstrumentVariant::LowerCaseEnd) {
            const auto pos = FindEndLine(log);
            if (pos != std::string::npos)
                log.replace(pos, 4, "#end");
        }
        finished = variant == InstrumentVariant::Silence;
    }

    ~Line()
    {
        for (int fd : {master, slave, wake, kick})
            if (fd >= 0)
                ::close(fd);
    }

    void Open()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            throw std::runtime_error(std::string("fake instrument: no pseudo-terminal: ") +
                                     std::strerror(errno));
        char name[128];
        if (ptsname_r(master, name, sizeof name) != 0)
            throw std::runtime_error("fake instrument: ptsname failed");
        path = name;
        // Opened before the program opens its end, so the program's exclusive
        // mode does not lock the fake out, and the fake's open does not count
        // as a competitor for the program's advisory lock (it takes none).
        slave = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (slave < 0)
            throw std::runtime_error("fake instrument: cannot open " + path + ": " +
                                     std::strerror(errno));
        MakeRaw(slave);
        MakeRaw(master);
        wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        kick = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake < 0 || kick < 0)
            throw std::runtime_error("fake instrument: eventfd failed");
    }

    Clock::time_point Now() const { return stepped ? steppedNow : Clock::now(); }

    std::string HeaderLines(bool withSize, std::size_t size) const
    {
        std::string h = "DRAV FLOWMETER LOGGER\r\n";
        h += "HW , 1.2 , 3.4 , SW , 5.6 , 7.8\r\n";
        h += withSize ? "SIZE , " + std::to_string(size) + "\r\n" : "MODE , LOGGER\r\n";
        h += "MEMORY , 1048576\r\n";
        h += "FREE , " + std::to_string(1048576 - std::min<std::size_t>(size, 1048576)) + "\r\n";
        return h;
    }

    void AnswerHeader()
    {
        switch (variant) {
        case InstrumentVariant::Silence:
            return;
        case InstrumentVariant::NoSizeLine:
            steps.push_back(MakeSend(HeaderLines(false, 0)));
            break;
        case InstrumentVariant::SizeZero:
            steps.push_back(MakeSend(HeaderLines(true, 0)));
            break;
        case InstrumentVariant::HeaderOverSeveralPolls: {
            // Chunks cut inside lines, so that the program must join them; the
            // fourth line completes in the third chunk.
            const std::string h = HeaderLines(true, log.size());
            const auto hw = h.find("HW");
            const auto size = h.find("SIZE");
            const auto number = size + 7;
            const auto fifth = h.find("FREE");
            const std::string chunks[] = {h.substr(0, hw + 10), h.substr(hw + 10, number - hw - 10),
                                          h.substr(number, fifth - number), h.substr(fifth)};
            for (const auto& chunk : chunks) {
                if (&chunk != &chunks[0])
                    steps.push_back(MakePause(kHeaderPause));
                steps.push_back(MakeSend(chunk));
            }
            break;
        }
        default:
            steps.push_back(MakeSend(HeaderLines(true, log.size())));
        }
    }

    void AnswerData()
    {
        switch (variant) {
        case InstrumentVariant::Silence:
            return;
        case InstrumentVariant::EndSplitAcrossPolls: {
            const auto end = FindEndLine(log);
            if (end == std::string::npos || end == 0) {
                steps.push_back(MakeSend(log));
                break;
            }
            // The program must have taken everything up to "\n#E" before "ND"
            // arrives, or the two halves would meet in one poll.
            steps.push_back(MakeSend(log.substr(0, end + 2)));
            steps.push_back(MakeAction(Action::Drain));
            steps.push_back(MakePause(kEndSplitPause));
            steps.push_back(MakeSend(log.substr(end + 2)));
            break;
        }
        case InstrumentVariant::DataAfterEnd:
            steps.push_back(MakeSend(log + "#HEADER\r\nTRAILING DATA 1\r\nTRAILING DATA 2\r\n"));
            break;
        case InstrumentVariant::HangUpInData:
            // The first half reaches the program before the line dies; a pty
            // that hangs up discards whatever its reader has not yet taken.
            steps.push_back(MakeSend(log.substr(0, log.size() / 2)));
            steps.push_back(MakeAction(Action::Drain));
            steps.push_back(MakeAction(Action::HangUp));
            return;
        case InstrumentVariant::StallInData:
            steps.push_back(MakeSend(log.substr(0, log.size() / 2)));
            return;
        case InstrumentVariant::Trickle: {
            // A slow line: never silent for long, though the whole takes far
            // longer than any pause.
            const std::size_t slow =
                std::min<std::size_t>(kTrickleTime / kTricklePause, log.size());
            for (std::size_t i = 0; i < slow; ++i) {
                steps.push_back(MakeSend(log.substr(i, 1)));
                steps.push_back(MakePause(kTricklePause));
            }
            steps.push_back(MakeSend(log.substr(slow)));
            break;
        }
        default:
            steps.push_back(MakeSend(log));
        }
        steps.push_back(MakeAction(Action::Done));
    }

    void TakeInput(const char* data, std::size_t n)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            received.append(data, n);
        }
        pendingLine.append(data, n);
        std::string::size_type lf;
        while ((lf = pendingLine.find('\n')) != std::string::npos) {
            std::string line = pendingLine.substr(0, lf);
            pendingLine.erase(0, lf + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line == "#LH") {
                AnswerHeader();
            } else if (line == "#LD") {
                if (variant != InstrumentVariant::Silence)
                    finished = false;
                AnswerData();
            }
        }
        answered = steps.empty();
    }

    /// Takes in everything the program has written so far: a read that finds
    /// nothing first waits for bytes still on their way, so the loop ends
    /// only when none are left.
    void ReadInput()
    {
        if (master < 0)
            return;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) {
                TakeInput(buf, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            return; // EAGAIN, or no reader on the other side for now
        }
    }

    void HangUp()
    {
        ::close(master);
        ::close(slave);
        master = slave = -1;
        steps.clear();
        finished = true;
    }

    /// How many bytes a send may write now; 0 with `wait` set when it must
    /// wait that long (or for room on the line).
    std::size_t Allowance(const Action& s, Clock::time_point now, Clock::duration& wait)
    {
        const std::size_t left = s.bytes.size() - s.sent;
        if (stepped) {
            // One chunk a step, and only onto an empty line: each step's bytes
            // are then exactly what the program's next poll takes.
            if (sentThisStep > 0 || Readable(slave)) {
                wait = kPollInterval;
                return 0;
            }
            return std::min(left, kStepBytes);
        }
        if (baud <= 0)
            return left;
        const double perByte = 10.0 / baud;
        credit += std::chrono::duration<double>(now - lastRefill).count() / perByte;
        lastRefill = now;
        // A line cannot catch up on time lost: cap what may go at once.
        credit = std::min(credit, std::max(64.0, baud / 10.0 * 0.02));
        const auto whole = static_cast<std::size_t>(credit);
        if (whole == 0) {
            const double wantBytes = std::min<double>(left, 32.0);
            wait = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>((wantBytes - credit) * perByte));
            return 0;
        }
        return std::min(left, whole);
    }

    /// Runs the steps that are due; returns how long to wait before the next
    /// is due (negative: nothing to do) and whether writing must wait for room.
    Clock::duration Advance(bool& wantRoom)
    {
        wantRoom = false;
        while (!steps.empty()) {
            const auto now = Now();
            Action& s = steps.front();
            if (!s.begun) {
                s.begun = true;
                s.start = now;
                credit = 0;
                lastRefill = now;
            }
            switch (s.kind) {
            case Action::Pause:
                if (now < s.start + s.pause)
                    return s.start + s.pause - now;
                break;
            case Action::Drain:
                if (Readable(slave) && (stepped || now - s.start < kDrainLimit))
                    return milliseconds(10);
                break;
            case Action::HangUp:
                HangUp();
                return Clock::duration(-1);
            case Action::Done:
                finished = true;
                break;
            case Action::Send: {
                if (s.sent == s.bytes.size())
                    break;
                Clock::duration wait{};
                const std::size_t allowed = Allowance(s, now, wait);
                if (allowed == 0)
                    return wait;
                const ssize_t n =
                    ::write(master, s.bytes.data() + s.sent, std::min<std::size_t>(allowed, 4096));
                if (n < 0) {
                    if (errno == EAGAIN || errno == EINTR) {
                        wantRoom = true;
                        return milliseconds(50);
                    }
                    HangUp();
                    return Clock::duration(-1);
                }
                s.sent += static_cast<std::size_t>(n);
                sentThisStep += static_cast<std::size_t>(n);
                credit -= static_cast<double>(n);
                if (s.sent < s.bytes.size())
                    continue;
                break;
            }
            }
            steps.pop_front();
        }
        return Clock::duration(-1);
    }

    void TakeStep(Clock::duration elapsed)
    {
        ReadInput();
        steppedNow += elapsed;
        sentThisStep = 0;
        bool wantRoom = false;
        if (master >= 0)
            Advance(wantRoom);
        answered = steps.empty();
        if (sentThisStep == 0 || slave < 0)
            return;
        // The line was empty before this step's bytes, so they have all
        // arrived when that many can be read.
        const auto deadline = Clock::now() + kKernelLimit;
        for (int queued = 0; Clock::now() < deadline; std::this_thread::yield()) {
            Readable(slave);
            if (::ioctl(slave, FIONREAD, &queued) != 0 ||
                static_cast<std::size_t>(queued) >= sentThisStep)
                return;
        }
        throw std::runtime_error("fake instrument: the bytes sent never arrived");
    }

    void Sync()
    {
        if (stepped) {
            ReadInput();
            return;
        }
        std::unique_lock<std::mutex> lock(mutex);
        const std::uint64_t ticket = ++syncsAsked;
        const std::uint64_t one = 1;
        if (::write(kick, &one, sizeof one) < 0)
            throw std::runtime_error("fake instrument: cannot reach its thread");
        if (!synced.wait_for(lock, kKernelLimit, [&] { return syncsDone >= ticket || stopped; }))
            throw std::runtime_error("fake instrument: its thread does not answer");
    }

    void Run()
    {
        for (;;) {
            bool wantRoom = false;
            const auto wait = master >= 0 ? Advance(wantRoom) : Clock::duration(-1);
            answered = steps.empty();
            pollfd fds[3] = {{wake, POLLIN, 0},
                             {kick, POLLIN, 0},
                             {master, static_cast<short>(POLLIN | (wantRoom ? POLLOUT : 0)), 0}};
            timespec ts{};
            timespec* timeout = nullptr;
            if (wait >= Clock::duration::zero()) {
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
                ts.tv_sec = static_cast<time_t>(ns / 1000000000);
                ts.tv_nsec = static_cast<long>(ns % 1000000000);
                timeout = &ts;
            }
            const nfds_t count = master >= 0 ? 3 : 2;
            if (ppoll(fds, count, timeout, nullptr) < 0 && errno != EINTR)
                break;
            if (fds[0].revents & POLLIN)
                break;
            if (count == 3 && (fds[2].revents & POLLIN))
                ReadInput();
            if (fds[1].revents & POLLIN) {
                std::uint64_t asked = 0;
                if (::read(kick, &asked, sizeof asked) < 0) {
                    // Nothing to clear: the counter is read whole or not at all.
                }
                std::uint64_t ticket = 0;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    ticket = syncsAsked;
                }
                ReadInput();
                std::lock_guard<std::mutex> lock(mutex);
                syncsDone = ticket;
                synced.notify_all();
            }
        }
        std::lock_guard<std::mutex> lock(mutex);
        stopped = true;
        synced.notify_all();
    }
};

FakeInstrument::FakeInstrument(std::string logBytes, InstrumentVariant variant, int baud)
    : m_line(std::make_unique<Line>(std::move(logBytes), variant, baud, false))
{
    m_line->Open();
    m_line->thread = std::thread([line = m_line.get()] { line->Run(); });
}

FakeInstrument::FakeInstrument(std::string logBytes, InstrumentVariant variant, Stepped)
    : m_line(std::make_unique<Line>(std::move(logBytes), variant, 0, true))
{
    m_line->Open();
}

FakeInstrument::~FakeInstrument()
{
    if (!m_line->thread.joinable())
        return;
    const uint64_t one = 1;
    if (::write(m_line->wake, &one, sizeof one) < 0) {
        // An eventfd write only fails on overflow, which one write cannot cause.
    }
    m_line->thread.join();
}

const std::string& FakeInstrument::DevicePath() const
{
    return m_line->path;
}

std::string FakeInstrument::Received() const
{
    std::lock_guard<std::mutex> lock(m_line->mutex);
    return m_line->received;
}

bool FakeInstrument::Finished() const
{
    return m_line->finished;
}

bool FakeInstrument::Answered() const
{
    return m_line->answered;
}

void FakeInstrument::Sync()
{
    m_line->Sync();
}

void FakeInstrument::Step(std::chrono::milliseconds elapsed)
{
    if (!m_line->stepped)
        throw std::logic_error("fake instrument: Step() needs the stepped instrument");
    m_line->TakeStep(elapsed);
}
