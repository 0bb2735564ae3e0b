#include "fake_instrument.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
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
// The program reads the line dry before the fake goes on after a drain step;
// a program that stopped reading must not keep the fake from finishing.
constexpr auto kDrainLimit = std::chrono::seconds(20);
constexpr auto kDrainQuiet = milliseconds(20);

/// One thing the instrument does, in order.
struct Step
{
    enum Kind { Send, Pause, Drain, HangUp, Done } kind;
    std::string bytes;                 // Send
    Clock::duration pause{};           // Pause
    std::size_t sent = 0;
    bool begun = false;
    Clock::time_point start{};
    Clock::time_point quietSince{};    // Drain: when the line was first seen empty
    bool quiet = false;
};

Step MakeSend(std::string bytes) { return Step{Step::Send, std::move(bytes)}; }
Step MakePause(Clock::duration d)
{
    Step s{Step::Pause, {}};
    s.pause = d;
    return s;
}
Step MakeStep(Step::Kind kind) { return Step{kind, {}}; }

void MakeRaw(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        throw std::runtime_error(std::string("fake instrument: tcgetattr: ") + std::strerror(errno));
    cfmakeraw(&t);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &t) != 0)
        throw std::runtime_error(std::string("fake instrument: tcsetattr: ") + std::strerror(errno));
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

    std::string path;
    int master = -1;
    int slave = -1; // kept open so that the program closing its end hangs nothing up
    int wake = -1;

    mutable std::mutex mutex;
    std::string received;  // guarded by mutex
    std::atomic<bool> finished{false};

    // Owned by the thread.
    std::string pendingLine;
    std::deque<Step> steps;
    double credit = 0;     // bytes the line could have carried since the last send
    Clock::time_point lastRefill{};

    std::thread thread;

    Line(std::string logBytes, InstrumentVariant v, int b) : log(std::move(logBytes)), variant(v), baud(b)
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
        for (int fd : {master, slave, wake})
            if (fd >= 0)
                ::close(fd);
    }

    void Open()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            throw std::runtime_error(std::string("fake instrument: no pseudo-terminal: ") + std::strerror(errno));
        char name[128];
        if (ptsname_r(master, name, sizeof name) != 0)
            throw std::runtime_error("fake instrument: ptsname failed");
        path = name;
        // Opened before the program opens its end, so the program's exclusive
        // mode does not lock the fake out, and the fake's open does not count
        // as a competitor for the program's advisory lock (it takes none).
        slave = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (slave < 0)
            throw std::runtime_error("fake instrument: cannot open " + path + ": " + std::strerror(errno));
        MakeRaw(slave);
        MakeRaw(master);
        wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake < 0)
            throw std::runtime_error("fake instrument: eventfd failed");
    }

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
            steps.push_back(MakeStep(Step::Drain));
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
            steps.push_back(MakeStep(Step::Drain));
            steps.push_back(MakeStep(Step::HangUp));
            return;
        default:
            steps.push_back(MakeSend(log));
        }
        steps.push_back(MakeStep(Step::Done));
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
    }

    void ReadInput()
    {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) {
                TakeInput(buf, static_cast<std::size_t>(n));
                continue;
            }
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

    /// Runs the steps that are due; returns how long to wait before the next
    /// is due (negative: nothing to do) and whether writing must wait for room.
    Clock::duration Advance(bool& wantRoom)
    {
        wantRoom = false;
        while (!steps.empty()) {
            const auto now = Clock::now();
            Step& s = steps.front();
            if (!s.begun) {
                s.begun = true;
                s.start = now;
                credit = 0;
                lastRefill = now;
            }
            switch (s.kind) {
            case Step::Pause:
                if (now < s.start + s.pause)
                    return s.start + s.pause - now;
                break;
            case Step::Drain: {
                int queued = 0;
                if (ioctl(slave, FIONREAD, &queued) != 0)
                    queued = 0;
                if (queued > 0 && now - s.start < kDrainLimit) {
                    s.quiet = false;
                    return milliseconds(10);
                }
                if (queued == 0 && now - s.start < kDrainLimit) {
                    // The kernel may still be moving bytes into the queue.
                    if (!s.quiet) {
                        s.quiet = true;
                        s.quietSince = now;
                    }
                    if (now - s.quietSince < kDrainQuiet)
                        return kDrainQuiet;
                }
                break;
            }
            case Step::HangUp:
                HangUp();
                return Clock::duration(-1);
            case Step::Done:
                finished = true;
                break;
            case Step::Send: {
                std::size_t allowed = s.bytes.size() - s.sent;
                if (baud > 0) {
                    const double perByte = 10.0 / baud;
                    credit += std::chrono::duration<double>(now - lastRefill).count() / perByte;
                    lastRefill = now;
                    // A line cannot catch up on time lost: cap what may go at once.
                    credit = std::min(credit, std::max(64.0, baud / 10.0 * 0.02));
                    const auto whole = static_cast<std::size_t>(credit);
                    if (whole == 0) {
                        const double wantBytes = std::min<double>(allowed, 32.0);
                        return std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>((wantBytes - credit) * perByte));
                    }
                    allowed = std::min(allowed, whole);
                }
                const ssize_t n = ::write(master, s.bytes.data() + s.sent, std::min<std::size_t>(allowed, 4096));
                if (n < 0) {
                    if (errno == EAGAIN || errno == EINTR) {
                        wantRoom = true;
                        return milliseconds(50);
                    }
                    HangUp();
                    return Clock::duration(-1);
                }
                s.sent += static_cast<std::size_t>(n);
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

    void Run()
    {
        for (;;) {
            bool wantRoom = false;
            const auto wait = master >= 0 ? Advance(wantRoom) : Clock::duration(-1);
            pollfd fds[2] = {{wake, POLLIN, 0}, {master, static_cast<short>(POLLIN | (wantRoom ? POLLOUT : 0)), 0}};
            timespec ts{};
            timespec* timeout = nullptr;
            if (wait >= Clock::duration::zero()) {
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
                ts.tv_sec = static_cast<time_t>(ns / 1000000000);
                ts.tv_nsec = static_cast<long>(ns % 1000000000);
                timeout = &ts;
            }
            const nfds_t count = master >= 0 ? 2 : 1;
            if (ppoll(fds, count, timeout, nullptr) < 0 && errno != EINTR)
                return;
            if (fds[0].revents & POLLIN)
                return;
            if (count == 2 && (fds[1].revents & POLLIN))
                ReadInput();
        }
    }
};

FakeInstrument::FakeInstrument(std::string logBytes, InstrumentVariant variant, int baud)
    : m_line(std::make_unique<Line>(std::move(logBytes), variant, baud))
{
    m_line->Open();
    m_line->thread = std::thread([line = m_line.get()] { line->Run(); });
}

FakeInstrument::~FakeInstrument()
{
    const uint64_t one = 1;
    if (::write(m_line->wake, &one, sizeof one) < 0) {
        // An eventfd write only fails on overflow, which one write cannot cause.
    }
    m_line->thread.join();
}

const std::string& FakeInstrument::DevicePath() const { return m_line->path; }

std::string FakeInstrument::Received() const
{
    std::lock_guard<std::mutex> lock(m_line->mutex);
    return m_line->received;
}

bool FakeInstrument::Finished() const { return m_line->finished; }
