#include "comm/core/serial_custom_speed.h"
#include "comm/core/serial_open_error_posix.h"
#include "comm/core/serial_port.h"
#include "comm/core/serial_termios.h"
#include "fake_instrument.h"
#include "temp_dir.h"
#include "unprivileged.h"

#include <atomic>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

/// Only a fault makes the kernel take this long to move a few bytes across.
constexpr auto kKernelLimit = std::chrono::seconds(30);

/// A pseudo-terminal whose far end the test works by hand: it can hold back
/// what the port writes, and hang up.
class Pty
{
public:
    Pty()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        m_path = ptsname(m_master);
        m_keep = ::open(m_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios t{};
        tcgetattr(m_keep, &t);
        cfmakeraw(&t);
        tcsetattr(m_keep, TCSANOW, &t);
    }
    ~Pty()
    {
        HangUp();
        if (m_keep >= 0)
            ::close(m_keep);
    }

    const std::string& Path() const { return m_path; }

    /// The terminal's settings, seen through the end opened before the port
    /// (the port's exclusive mode keeps later opens out).
    termios Settings() const
    {
        termios t{};
        EXPECT_EQ(tcgetattr(m_keep, &t), 0);
        return t;
    }
    /// The rate the kernel holds for the terminal, as a number.
    int32_t Speed() const { return CurrentSpeed(m_keep); }

    /// The line takes nothing more from the port until ResumeOutput(), as a
    /// line held back by flow control.
    void StopOutput() { ASSERT_EQ(tcflow(m_keep, TCOOFF), 0); }
    void ResumeOutput() { ASSERT_EQ(tcflow(m_keep, TCOON), 0); }

    /// Waits until `count` bytes can be read at the port's end.
    void WaitReadable(int count) const
    {
        const auto deadline = Clock::now() + kKernelLimit;
        int queued = 0;
        while (Clock::now() < deadline) {
            // poll() first waits for bytes on their way to this end.
            pollfd p{m_keep, POLLIN, 0};
            ::poll(&p, 1, 0);
            if (ioctl(m_keep, FIONREAD, &queued) == 0 && queued >= count)
                return;
            std::this_thread::yield();
        }
        FAIL() << queued << " of " << count << " bytes arrived";
    }

    /// Everything the far end has received: a read that finds nothing first
    /// waits for bytes still on their way, so nothing written before the call
    /// is missed.
    std::string TakeAll()
    {
        std::string got;
        char buf[4096];
        for (ssize_t n; (n = ::read(m_master, buf, sizeof buf)) > 0;)
            got.append(buf, static_cast<std::size_t>(n));
        return got;
    }

    /// What the far end receives until `want` bytes came; `push` lets the
    /// port hand on what it still holds.
    std::string Take(std::size_t want, SerialPort* push = nullptr)
    {
        std::string got;
        const auto deadline = Clock::now() + kKernelLimit;
        while (got.size() < want && Clock::now() < deadline) {
            if (push) {
                char ignored[16];
                push->Read(ignored, sizeof ignored);
            }
            const std::string now = TakeAll();
            got += now;
            if (now.empty()) {
                pollfd p{m_master, POLLIN, 0};
                ::poll(&p, 1, 10);
            }
        }
        return got;
    }

    void Send(const std::string& bytes)
    {
        ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    void HangUp()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    int m_keep = -1;
    std::string m_path;
};

SerialLineSettings Line8N1(int32_t baud = 115200)
{
    SerialLineSettings s;
    s.baudRate = baud;
    s.parity = 0;
    return s;
}

std::unique_ptr<SerialPort> OpenPort(const std::string& path,
                                     const SerialLineSettings& settings = Line8N1())
{
    auto port = std::make_unique<SerialPort>();
    const int rc = port->Open(path, settings);
    EXPECT_EQ(rc, 0) << port->LastError();
    return port;
}

std::string Pattern(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(i % 251);
    return s;
}

TEST(SerialPortTest, ReadReturnsAtOnceWithWhatHasArrived)
{
    Pty pty;
    auto port = OpenPort(pty.Path());
    char buf[64];
    // A read that waited for bytes would never come back: none are sent.
    EXPECT_EQ(port->Read(buf, sizeof buf), 0);

    pty.Send("abc\r\n");
    pty.WaitReadable(5);
    ASSERT_EQ(port->Read(buf, sizeof buf), 5);
    EXPECT_EQ(std::string(buf, 5), "abc\r\n"); // raw: no line-end translation
}

TEST(SerialPortTest, WriteWhileThePreviousIsPendingAcceptsNothing)
{
    Pty pty;
    auto port = OpenPort(pty.Path());
    pty.StopOutput();

    EXPECT_EQ(port->Write("first", 5), 5); // accepted although the kernel took nothing
    EXPECT_EQ(port->Write("second", 6), 0);
    EXPECT_EQ(port->Write("", 0), 0);
    EXPECT_EQ(pty.TakeAll(), "");

    pty.ResumeOutput();
    EXPECT_EQ(pty.Take(5, port.get()), "first");
    char ignored[16];
    port->Read(ignored, sizeof ignored); // the port's chance to send anything it still held
    EXPECT_EQ(pty.TakeAll(), "") << "the refused write must not go out later";

    // Once the line is free again, writes are accepted.
    EXPECT_EQ(port->Write("third", 5), 5);
    EXPECT_EQ(pty.Take(5), "third");
}

TEST(SerialPortTest, LongWriteIsCutToTheStagingBuffer)
{
    Pty pty;
    auto port = OpenPort(pty.Path());
    const std::string data = Pattern(5000);
    ASSERT_EQ(port->Write(data.data(), data.size()), 4096);
    EXPECT_EQ(pty.Take(4096, port.get()), data.substr(0, 4096));
    char ignored[16];
    port->Read(ignored, sizeof ignored);
    EXPECT_EQ(pty.TakeAll(), "") << "nothing beyond the staging buffer goes out";
}

TEST(SerialPortTest, HangUpSurfacesAsFailureOfTheNextCall)
{
    struct Case
    {
        const char* why;
        bool writePending; // a write was accepted before the line died
        bool nextIsRead;
    };
    const Case cases[] = {
        {"accepted write fails later, seen by read", true, true},
        {"accepted write fails later, seen by write", true, false},
        {"idle line hangs up, seen by read", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Pty pty;
        auto port = OpenPort(pty.Path());
        if (c.writePending) {
            pty.StopOutput();
            ASSERT_EQ(port->Write("#LD\r\n", 5), 5);
        }
        pty.HangUp();
        char buf[16];
        if (c.nextIsRead)
            EXPECT_EQ(port->Read(buf, sizeof buf), -1);
        else
            EXPECT_EQ(port->Write("#LH\r\n", 5), -1);
    }
}

TEST(SerialPortTest, LineSettingsOnTheTerminal)
{
    // Mark and space have no place in the line settings: they mean no parity.
    struct Case
    {
        int32_t parity;
        tcflag_t expected;
    };
    const Case cases[] = {{0, 0}, {1, PARENB | PARODD}, {2, PARENB}, {3, 0}, {4, 0}, {7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parity);
        SerialLineSettings s = Line8N1();
        s.parity = c.parity;
        termios t{};
        t.c_cflag = PARENB | PARODD | CMSPAR; // left over from an earlier user
        t.c_iflag = INPCK | PARMRK;
        ASSERT_EQ(ApplyLineSettings(s, t), LineSettingsProblem::None);
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.expected);
        EXPECT_EQ(t.c_iflag & (INPCK | PARMRK), 0u) << "received parity is never checked";
        // A pseudo-terminal keeps no parity; asking for it must not fail the open.
        Pty pty;
        OpenPort(pty.Path(), s);
    }

    // What the pseudo-terminal keeps of the settings is seen on the opened
    // descriptor (it drops parity and word length, so those are checked above).
    Pty pty;
    SerialLineSettings s = Line8N1(9600);
    s.parity = 3;
    s.stopBits = 2;
    s.rtscts = true;
    s.xonxoff = true;
    auto port = OpenPort(pty.Path(), s);
    const termios t = pty.Settings();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
    EXPECT_EQ(cfgetispeed(&t), speed_t(B9600));
    EXPECT_EQ(t.c_cflag & PARENB, 0u);
    EXPECT_EQ(t.c_iflag & INPCK, 0u);
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));
    EXPECT_EQ(t.c_cc[VSTART], 0x11);
    EXPECT_EQ(t.c_cc[VSTOP], 0x13);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
}

TEST(SerialPortTest, SettingsTheSystemCannotSetAreRejected)
{
    struct Case
    {
        const char* why;
        int32_t baud;
        uint8_t wordLength;
        const char* mentions;
    };
    const Case cases[] = {
        {"no rate at all", 0, 8, "0 baud is not a line speed"},
        {"nine data bits", 9600, 9, "9 data bits"},
        {"four data bits", 9600, 4, "4 data bits"},
    };
    Pty pty;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        SerialLineSettings s = Line8N1(c.baud);
        s.wordLength = c.wordLength;
        SerialPort port;
        EXPECT_EQ(port.Open(pty.Path(), s), SerialDevice::kSettingsRejected);
        EXPECT_FALSE(port.IsOpen());
        EXPECT_NE(port.LastError().Find(c.mentions), wxNOT_FOUND) << port.LastError();
    }
    // A rejected attempt leaves the port free for the next.
    OpenPort(pty.Path());
}

TEST(SerialPortTest, RatesWithoutATermiosConstantRunAtTheirNumber)
{
    // Constant and odd rates alike arrive on the line as asked, never rounded
    // to a neighbouring constant.
    for (const int32_t baud : {250000, 12345, 9600, 115200}) {
        SCOPED_TRACE(baud);
        Pty pty;
        auto port = OpenPort(pty.Path(), Line8N1(baud));
        EXPECT_TRUE(port->IsOpen());
        EXPECT_EQ(pty.Speed(), baud);
    }
}

TEST(SerialPortTest, SettingsTheDriverChangedAreNamed)
{
    // What a driver may make of 8E1 250000 with RTS/CTS, and what the user is told.
    SerialLineSettings wanted = Line8N1(250000);
    wanted.parity = 2;
    wanted.rtscts = true;
    const tcflag_t asked = CS8 | PARENB | CRTSCTS;
    struct Case
    {
        tcflag_t cflag;
        int32_t rate;
        bool noWire;
        const char* changes;
        const char* why;
    } const cases[] = {
        {asked, 250000, false, "", "all taken"},
        {asked, 249600, false, "", "a UART's nearest divisor is close enough"},
        {asked, 0, false, "", "a driver that cannot tell its rate is not blamed"},
        {asked, 38400, false, "38400 baud instead of 250000",
         "an odd rate fallen back to the driver's default"},
        {CS7 | PARENB | CRTSCTS, 250000, false, "7 data bits instead of 8", "word length"},
        {CS8 | CRTSCTS, 250000, false, "no parity instead of even parity", "parity dropped"},
        {CS8 | PARENB | PARODD | CRTSCTS, 250000, false, "odd parity instead of even parity",
         "parity turned round"},
        {CS8 | CRTSCTS, 250000, true, "", "a pseudo-terminal keeps no parity, without harm"},
        {asked | CSTOPB, 250000, false, "2 stop bits instead of 1", "stop bits"},
        {CS8 | PARENB, 19200, false, "19200 baud instead of 250000, no RTS/CTS flow control",
         "several at once, each named"},
    };
    for (const Case& c : cases) {
        termios got{};
        got.c_cflag = c.cflag;
        EXPECT_EQ(LineSettingsChanges(wanted, got, c.rate, c.noWire), c.changes) << c.why;
    }
}

TEST(SerialPortTest, OpenIsExclusiveAndTheEndOfAUserFreesThePort)
{
    Pty pty;
    auto first = OpenPort(pty.Path());
    SerialPort second;
    EXPECT_EQ(second.Open(pty.Path(), Line8N1()), SerialDevice::kCannotOpen);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_NE(second.LastError().Find("in use by another program"), wxNOT_FOUND)
        << second.LastError();

    first.reset();
    EXPECT_EQ(second.Open(pty.Path(), Line8N1()), 0) << second.LastError();
}

TEST(SerialPortTest, OpenFailuresSayWhyInWords)
{
    TempDir dir;
    const std::string plainFile = dir.WriteFile("not-a-tty", "x").ToStdString();
    struct Case
    {
        const char* why;
        std::string device;
        const char* mentions;
    };
    const Case cases[] = {
        {"node missing (adapter unplugged)", (dir.Path() / "ttyUSB7").string(), "is not present"},
        {"a file that is no terminal", plainFile, "is not a serial port"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        SerialPort port;
        EXPECT_EQ(port.Open(c.device, Line8N1()), SerialDevice::kCannotOpen);
        EXPECT_NE(port.LastError().Find(c.mentions), wxNOT_FOUND) << port.LastError();
        EXPECT_NE(port.LastError().Find(wxString(c.device)), wxNOT_FOUND) << port.LastError();
    }
}

TEST(SerialPortTest, PermissionFailureNamesTheGroupThatMayOpen)
{
    // Root opens every node, so the message is checked on made-up node status.
    struct stat node
    {
    };
    node.st_mode = S_IFCHR | 0660;
    node.st_gid = 54321; // no such group here: the number has to do
    ASSERT_EQ(getgrgid(54321), nullptr);
    EXPECT_EQ(
        OpenFailureText("/dev/ttyUSB0", EACCES, &node),
        "Permission denied for /dev/ttyUSB0: add your user to the group '54321' and log in again.");

    if (const group* dialout = getgrnam("dialout")) {
        node.st_gid = dialout->gr_gid;
        EXPECT_EQ(OpenFailureText("/dev/ttyUSB0", EACCES, &node),
                  "Permission denied for /dev/ttyUSB0: add your user to the group 'dialout' and "
                  "log in again.");
    }

    // Membership cannot help when the group may not write, nor is the
    // superuser's group advice to give; without node status there is no group.
    node.st_mode = S_IFCHR | 0640;
    EXPECT_EQ(OpenFailureText("/dev/ttyS0", EACCES, &node).Find("group"), wxNOT_FOUND);
    node.st_mode = S_IFCHR | 0660;
    node.st_gid = 0;
    EXPECT_EQ(OpenFailureText("/dev/ttyS0", EACCES, &node).Find("group"), wxNOT_FOUND);
    EXPECT_NE(
        OpenFailureText("/dev/ttyS0", EPERM, nullptr).Find("Permission denied for /dev/ttyS0"),
        wxNOT_FOUND);
}

TEST(SerialPortTest, NodeTheUserMayNotOpenNamesItsGroup)
{
    // A real refusal: as root the open runs as nobody, on a node of a group
    // that may read and write, as udev leaves USB adapters.
    Pty pty;
    const bool root = geteuid() == 0;
    if (root) {
        const group* dialout = getgrnam("dialout");
        ASSERT_EQ(chown(pty.Path().c_str(), 0, dialout ? dialout->gr_gid : 54321), 0);
    }
    // A user who owns the node is shut out by taking away the owner's bits.
    ASSERT_EQ(chmod(pty.Path().c_str(), root ? 0660 : 0060), 0);
    struct stat node
    {
    };
    ASSERT_EQ(stat(pty.Path().c_str(), &node), 0);
    const group* owner = getgrgid(node.st_gid);
    const std::string groupName = owner ? owner->gr_name : std::to_string(node.st_gid);
    RunAsUnprivileged([&] {
        SerialPort port;
        EXPECT_EQ(port.Open(pty.Path(), Line8N1()), SerialDevice::kCannotOpen);
        EXPECT_EQ(port.LastError(), "Permission denied for " + pty.Path() +
                                        ": add your user to the group '" + groupName +
                                        "' and log in again.");
    });
}

/// Whether thread `tid` of this process is asleep, waiting in a system call.
bool Asleep(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    const std::string text{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
    const auto paren = text.rfind(')'); // the command name may hold anything
    return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'S';
}

TEST(SerialPortTest, DestructionWaitsForTheWriteInFlight)
{
    Pty pty;
    auto port = OpenPort(pty.Path());
    pty.StopOutput();
    const std::string data = Pattern(4096);
    ASSERT_EQ(port->Write(data.data(), data.size()), 4096);

    // The line is freed only once this thread waits inside the destruction;
    // a destruction that let the bytes go leaves the far end without them.
    // A destruction that does not wait ends the watch too, so the test fails
    // instead of hanging; the deadline only bounds a thread that never sleeps.
    const auto self = static_cast<pid_t>(syscall(SYS_gettid));
    std::atomic<bool> destroyed{false};
    std::thread freer([&] {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!Asleep(self) && !destroyed && Clock::now() < deadline)
            std::this_thread::yield();
        pty.ResumeOutput();
    });
    port.reset();
    destroyed = true;
    freer.join();
    EXPECT_EQ(pty.TakeAll(), data) << "the destruction returns once the bytes have gone out";
}

std::string MakeLog(int rows)
{
    std::string log = "Flowmeter data logger dump\r\n#HEADER\r\nT01,Site 7,05/03/09,14:20:00\r\n";
    for (int i = 0; i < rows; ++i)
        log += std::to_string(i) + ",33.536,1.0017,100.232\r\n";
    log += "#END,4481,a9377517\r\n";
    return log;
}

/// What arrives, poll by poll, the way the download polls: at most 1536
/// bytes each, the instrument's time going on by one poll interval between
/// two polls, until the instrument has answered and the line is empty.
struct Polled
{
    std::vector<std::string> chunks;
    bool failed = false;
    std::string All() const
    {
        std::string s;
        for (const auto& c : chunks)
            s += c;
        return s;
    }
};

Polled Poll(SerialPort& port, FakeInstrument& instrument)
{
    // A bound in polls, so that an instrument that never ends its answer
    // ends the test instead; the longest answer here takes about 30.
    constexpr int kMostPolls = 1000;
    Polled p;
    char buf[1536];
    for (int polls = 0; polls < kMostPolls; ++polls) {
        instrument.Step();
        const int n = port.Read(buf, sizeof buf);
        if (n < 0) {
            p.failed = true;
            break;
        }
        if (n > 0)
            p.chunks.emplace_back(buf, static_cast<std::size_t>(n));
        else if (instrument.Answered())
            break;
    }
    return p;
}

TEST(SerialPortTest, FullExchangeWithTheInstrument)
{
    const std::string log = MakeLog(150);
    FakeInstrument instrument(log, InstrumentVariant::Normal, FakeInstrument::Stepped{});
    auto port = OpenPort(instrument.DevicePath());

    ASSERT_EQ(port->Write("#LH\r\n", 5), 5);
    const std::string header = Poll(*port, instrument).All();
    EXPECT_NE(header.find("HW , 1.2 , 3.4 , SW , 5.6 , 7.8\r\n"), std::string::npos) << header;
    EXPECT_NE(header.find("SIZE , " + std::to_string(log.size()) + "\r\n"), std::string::npos)
        << header;
    EXPECT_FALSE(instrument.Finished());

    ASSERT_EQ(port->Write("#LD\r\n", 5), 5);
    const Polled data = Poll(*port, instrument);
    EXPECT_FALSE(data.failed);
    EXPECT_EQ(data.All(), log);
    EXPECT_TRUE(instrument.Finished());
    EXPECT_EQ(instrument.Received(), "#LH\r\n#LD\r\n");

    // The instrument keeps its end open, so the program may come back.
    port.reset();
    port = OpenPort(instrument.DevicePath());
    ASSERT_EQ(port->Write("#LH\r\n", 5), 5);
    EXPECT_NE(Poll(*port, instrument).All().find("SIZE , "), std::string::npos);
}

TEST(SerialPortTest, InstrumentVariants)
{
    const std::string log = MakeLog(200); // a few polls' worth
    const std::string endLine = "#END,4481,a9377517\r\n";
    struct Case
    {
        const char* why;
        InstrumentVariant variant;
        std::function<void(const Polled& header, const Polled& data)> check;
    };
    const Case cases[] = {
        {"no size line", InstrumentVariant::NoSizeLine,
         [&](const Polled& h, const Polled& d) {
             const std::string text = h.All();
             EXPECT_EQ(text.find("SIZE"), std::string::npos);
             EXPECT_GE(std::count(text.begin(), text.end(), '\n'), 4);
             EXPECT_EQ(d.All(), log);
         }},
        {"size zero", InstrumentVariant::SizeZero,
         [&](const Polled& h, const Polled&) {
             EXPECT_NE(h.All().find("SIZE , 0\r\n"), std::string::npos);
         }},
        {"lower-case end line, nothing else changed", InstrumentVariant::LowerCaseEnd,
         [&](const Polled&, const Polled& d) {
             std::string expected = log;
             expected.replace(expected.size() - endLine.size(), 4, "#end");
             EXPECT_EQ(d.All(), expected);
         }},
        {"end marker split between polls", InstrumentVariant::EndSplitAcrossPolls,
         [&](const Polled&, const Polled& d) {
             EXPECT_EQ(d.All(), log);
             bool split = false;
             for (std::size_t i = 0; i + 1 < d.chunks.size(); ++i) {
                 const auto& a = d.chunks[i];
                 split |= a.size() >= 3 && a.compare(a.size() - 3, 3, "\n#E") == 0 &&
                          d.chunks[i + 1].compare(0, 2, "ND") == 0;
             }
             EXPECT_TRUE(split);
         }},
        {"data after the end line", InstrumentVariant::DataAfterEnd,
         [&](const Polled&, const Polled& d) {
             EXPECT_EQ(d.All().compare(0, log.size(), log), 0);
             EXPECT_GT(d.All().size(), log.size());
         }},
        {"header over several polls, size line among the first four",
         InstrumentVariant::HeaderOverSeveralPolls,
         [&](const Polled& h, const Polled& d) {
             ASSERT_EQ(h.chunks.size(), 4u)
                 << "four chunks 150 ms apart, each in a poll of its own";
             std::string firstFour;
             int lines = 0;
             for (std::size_t i = 0; i < h.chunks.size() && lines < 4; ++i) {
                 firstFour += h.chunks[i];
                 lines = static_cast<int>(std::count(firstFour.begin(), firstFour.end(), '\n'));
             }
             EXPECT_NE(firstFour.find("SIZE , " + std::to_string(log.size())), std::string::npos);
             EXPECT_EQ(d.All(), log);
         }},
        {"silence", InstrumentVariant::Silence,
         [&](const Polled& h, const Polled& d) {
             EXPECT_TRUE(h.chunks.empty());
             EXPECT_TRUE(d.chunks.empty());
         }},
        {"a byte at a time, 200 ms apart, then the rest", InstrumentVariant::Trickle,
         [&](const Polled&, const Polled& d) {
             ASSERT_EQ(d.chunks.size(), 15u + (log.size() - 15 + 1023) / 1024);
             for (std::size_t i = 0; i < 15; ++i)
                 EXPECT_EQ(d.chunks[i], log.substr(i, 1));
             EXPECT_EQ(d.All(), log);
         }},
        {"hang-up half-way through the data", InstrumentVariant::HangUpInData,
         [&](const Polled&, const Polled& d) {
             EXPECT_TRUE(d.failed);
             EXPECT_EQ(d.All(), log.substr(0, log.size() / 2));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        FakeInstrument instrument(log, c.variant, FakeInstrument::Stepped{});
        auto port = OpenPort(instrument.DevicePath());
        ASSERT_EQ(port->Write("#LH\r\n", 5), 5);
        const Polled header = Poll(*port, instrument);
        ASSERT_EQ(port->Write("#LD\r\n", 5), 5);
        const Polled data = Poll(*port, instrument);
        c.check(header, data);
        EXPECT_TRUE(instrument.Finished());
        EXPECT_EQ(instrument.Received(), "#LH\r\n#LD\r\n");
    }
}

} // namespace
