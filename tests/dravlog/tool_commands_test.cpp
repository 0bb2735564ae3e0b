// `dravlog download` and `dravlog ports` run inside the test: the download
// with a clock the test moves on, in step with the fake instrument, so that
// what arrives in which poll and how long a silence lasts never depend on the
// machine's speed; the port list with made-up ports. The Windows build runs
// them under Wine, the instrument played for it by the Linux build's server.

#include "app/core/startup.h"
#include "comm/core/port_enumerator.h"
#include "dravlog/commands.h"
#include "dravlog/download_clock.h"
#include "dravlog/terminal.h"
#include "fake_instrument.h"
#include "gzip_text.h"
#include "settings_sandbox.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <stdexcept>

#ifdef _WIN32
#include "own_console.h"

#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

using std::chrono::milliseconds;

#ifdef _WIN32
const char* const kToolName = "/dravlog.exe";
#else
const char* const kToolName = "/dravlog";
#endif

std::string SampleBytes()
{
    return ReadFile(std::string(DRAV_SOURCE_DIR) + "/resources/samples/sample.log");
}

std::string Contents(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file)) > 0;)
        text.append(buf, n);
    return text;
}

/// Runs `command` with its standard output and error going to files, as a
/// script that captures them would see it, and set up as the tool's own
/// start sets them up.
ToolResult Captured(const std::function<int()>& command)
{
    struct Redirect
    {
        TempDir dir;
        std::FILE* file = std::fopen((dir.Path() / "captured").string().c_str(), "w+b");
        int fd;
        int saved;
        explicit Redirect(int target) : fd(target), saved(dup(target))
        {
            if (!file || saved < 0 || dup2(fileno(file), fd) < 0)
                throw std::runtime_error("cannot capture the standard streams");
        }
        ~Redirect()
        {
            dup2(saved, fd);
            close(saved);
            std::fclose(file);
        }
    };
    std::fflush(stdout);
    std::fflush(stderr);
    Redirect out(1);
    Redirect err(2);
    ToolResult result;
    {
        ToolStreams streams;
        result.status = command();
    }
    result.out = Contents(out.file);
    result.err = Contents(err.file);
    return result;
}

/// The tool's time and the instrument's are one: each of the tool's waits
/// moves both on, and the instrument acts before the tool's next poll.
class SteppedClock : public DownloadClock
{
public:
    explicit SteppedClock(FakeInstrument& instrument) : m_instrument(instrument) {}

    TimePoint Now() override { return m_now; }
    void Wait(Duration interval) override
    {
        m_now += interval;
        m_instrument.Step(std::chrono::duration_cast<milliseconds>(interval));
        if (onWait)
            onWait(m_now - TimePoint());
        // A download that never ends fails the test instead of running for ever.
        if (m_now - TimePoint() > std::chrono::minutes(10))
            throw std::runtime_error("the download did not end in ten minutes of its time");
    }
    Duration Elapsed() const { return m_now - TimePoint(); }
    /// Called after each wait with the time passed, once the instrument has acted.
    std::function<void(Duration)> onWait;

private:
    FakeInstrument& m_instrument;
    TimePoint m_now{};
};

#ifdef _WIN32
HANDLE g_handlerThread = nullptr;
HANDLE g_handlerSeen = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);

// Registered after the tool's, it is called first, on the thread the system
// starts for the event, and passes the event on to the tool's.
BOOL WINAPI NoteHandlerThread(DWORD)
{
    g_handlerThread = ::OpenThread(SYNCHRONIZE, FALSE, ::GetCurrentThreadId());
    ::SetEvent(g_handlerSeen);
    return FALSE;
}

/// Ctrl+C at the tool's console. The test goes on once the thread that ran
/// the tool's handler has ended: by then the tool has taken note of it.
void InterruptFromTheConsole()
{
    constexpr DWORD kDeadline = 60000;
    ASSERT_TRUE(AttachOwnConsole()) << "no console";
    ::ResetEvent(g_handlerSeen);
    ASSERT_TRUE(::SetConsoleCtrlHandler(NoteHandlerThread, TRUE));
    ASSERT_TRUE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << ::GetLastError();
    ASSERT_EQ(::WaitForSingleObject(g_handlerSeen, kDeadline), WAIT_OBJECT_0);
    ASSERT_TRUE(g_handlerThread);
    EXPECT_EQ(::WaitForSingleObject(g_handlerThread, kDeadline), WAIT_OBJECT_0);
    ::CloseHandle(g_handlerThread);
    g_handlerThread = nullptr;
    ::SetConsoleCtrlHandler(NoteHandlerThread, FALSE);
}
#else
/// The terminal the tool ran in is closed.
void InterruptFromTheConsole()
{
    std::raise(SIGHUP);
}
#endif

/// What a file holds while a download still has it open.
std::string ReadWhileInUse(const std::filesystem::path& path)
{
#ifdef _WIN32
    // The download lets others read it and delete it, so this open must let
    // it go on writing and deleting.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string bytes;
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    for (DWORD got = 0; ::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0;)
        bytes.append(buffer, got);
    ::CloseHandle(file);
    return bytes;
#else
    return ReadFile(path);
#endif
}

class ToolCommandsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // As the tool's own start finds its installation.
        StartupInfo startup;
        ASSERT_TRUE(
            InitInstallation(wxString(DRAV_BUILD_BIN_DIR) + kToolName, "dravdata", startup));
    }

    /// `dravlog download --out OUT --port <the instrument> --timeout SECONDS`.
    ToolResult Download(FakeInstrument& instrument, const wxString& out, long timeout,
                        std::function<void(DownloadClock::Duration)> onWait = nullptr)
    {
        DownloadOptions options;
        options.out = out;
        options.port = wxString::FromUTF8(instrument.DevicePath().c_str());
        options.timeout = timeout;
        SteppedClock stepped(instrument);
        stepped.onWait = std::move(onWait);
        ToolResult result = Captured([&] { return RunDownload(options, stepped); });
        elapsed = stepped.Elapsed();
        return result;
    }

    SettingsSandbox settings; ///< the tool reads the desktop program's settings: the test's own
    TempDir work;             ///< where the downloads go
    DownloadClock::Duration elapsed{};
};

TEST_F(ToolCommandsTest, EveryInstrumentBehaviourArrivesByteForByte)
{
    const std::string log = SampleBytes();
    std::string lowerEnd = log;
    lowerEnd.replace(lowerEnd.rfind("#END"), 4, "#end");
    std::string damaged = log;
    damaged[damaged.size() / 2] ^= 0x01; // one bit flipped on the line

    struct Case
    {
        InstrumentVariant variant;
        std::string sent;
        std::string expected;
        int status;
        const char* why;
    } const cases[] = {
        {InstrumentVariant::Normal, log, log, 0, "ends on the end line and the size"},
        {InstrumentVariant::NoSizeLine, log, log, 0, "only the end line can end it"},
        {InstrumentVariant::SizeZero, log, log, 0, "size 0 counts as unknown"},
        {InstrumentVariant::LowerCaseEnd, log, lowerEnd, 0,
         "#end is found; the file keeps it lower-case"},
        {InstrumentVariant::EndSplitAcrossPolls, log, log, 0, "\\n#E in one poll, ND in the next"},
        {InstrumentVariant::DataAfterEnd, log,
         log + "#HEADER\r\nTRAILING DATA 1\r\nTRAILING DATA 2\r\n", 0,
         "what follows the end line is kept; loading stops at the end line"},
        {InstrumentVariant::HeaderOverSeveralPolls, log, log, 0,
         "header joined from chunks; a pause shorter than the quiet wait does not end it"},
        {InstrumentVariant::Trickle, log, log, 0,
         "a byte every 200 ms for 3 s is no silence, though it outlasts the time-out"},
        {InstrumentVariant::Normal, damaged, damaged, 1, "the checksum tells the damage"},
    };
    const wxString out = work.File("down.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FakeInstrument instrument(c.sent, c.variant, FakeInstrument::Stepped{});
        std::filesystem::remove(work.Path() / "down.log");
        // One second: longer than any pause of a working instrument, shorter
        // than the slowest whole answer.
        const ToolResult r = Download(instrument, out, 1);
        EXPECT_EQ(r.status, c.status) << r.err << r.out;
        EXPECT_EQ(instrument.Received(), "#LH\r\n#LD\r\n");
        EXPECT_TRUE(ReadFile(work.Path() / "down.log") == c.expected)
            << "file differs from what was sent";
        if (c.status == 1)
            EXPECT_NE(r.out.find("Checksum failed"), std::string::npos) << r.out;
        else
            EXPECT_EQ(r.out, out + ": ok\n");
        EXPECT_EQ(r.err, "") << "no progress lines when stderr is not a terminal";
    }
}

TEST_F(ToolCommandsTest, SilenceEndsTheDownloadAfterTheTimeOut)
{
    FakeInstrument instrument(SampleBytes(), InstrumentVariant::Silence, FakeInstrument::Stepped{});
    const ToolResult r = Download(instrument, work.File("silent.log"), 2);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no answer from the instrument on '" + instrument.DevicePath() +
                         "' for 2 seconds"),
              std::string::npos)
        << r.err;
    // Counted from the command, to the next poll after it.
    EXPECT_GE(elapsed, std::chrono::seconds(2));
    EXPECT_LE(elapsed, std::chrono::milliseconds(2100));
    EXPECT_EQ(instrument.Received(), "#LH\r\n");
    EXPECT_TRUE(work.Entries().empty()) << "no file and no temporary file";
}

TEST_F(ToolCommandsTest, WhatArrivesIsOnDiskAtEveryPollAndAHangUpKeepsIt)
{
    // One byte every 200 ms: at 9600 baud a 64 KiB buffer would hold a minute.
    const std::string log = SampleBytes();
    FakeInstrument instrument(log, InstrumentVariant::Trickle, FakeInstrument::Stepped{});
    std::size_t onDisk = 0;
    bool prefix = true;
    const ToolResult r = Download(instrument, work.File("slow.log"), 20, [&](auto elapsed) {
        // What a kill at this moment would leave: the hidden temporary file.
        for (const std::string& name : work.Entries()) {
            if (name.rfind(".slow.log.download-", 0) != 0)
                continue;
            const std::string bytes = ReadWhileInUse(work.Path() / name);
            onDisk = std::max(onDisk, bytes.size());
            prefix = prefix && log.compare(0, bytes.size(), bytes) == 0;
        }
        if (elapsed == std::chrono::milliseconds(2000))
            InterruptFromTheConsole();
    });
    EXPECT_GT(onDisk, 0u) << "the bytes waited in a buffer";
    EXPECT_TRUE(prefix);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("The download was cancelled."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("kept in '" + work.File("slow.part-1.log") + "'"), std::string::npos)
        << r.err;
    const std::string part = ReadFile(work.Path() / "slow.part-1.log");
    EXPECT_GE(part.size(), onDisk);
    EXPECT_TRUE(log.compare(0, part.size(), part) == 0);
    EXPECT_EQ(work.Entries(), std::vector<std::string>{"slow.part-1.log"});
}

/// Holds a file open as a download still writing it holds its temporary file.
class HeldAsInUse
{
public:
    explicit HeldAsInUse(const wxString& path)
    {
#ifdef _WIN32
        m_file = ::CreateFileW(path.wc_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                               FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
#else
        m_fd = ::open(path.fn_str(), O_RDONLY);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
#endif
    }
    ~HeldAsInUse()
    {
#ifdef _WIN32
        if (m_file != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_file);
#else
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    HeldAsInUse(const HeldAsInUse&) = delete;
    HeldAsInUse& operator=(const HeldAsInUse&) = delete;

#ifdef _WIN32
    bool Holds() const
    {
        return m_file != INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
#else
    bool Holds() const
    {
        return m_fd >= 0;
    }

private:
    int m_fd = -1;
#endif
};

/// Gzip data as a killed download leaves it: ended at a sync point, without
/// the end of the compressed data and its trailer.
std::string CutOffGzip(const std::string& text)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY),
              Z_OK);
    std::string out(text.size() + 1024, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_SYNC_FLUSH), Z_OK);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

TEST_F(ToolCommandsTest, WhatAKilledDownloadLeftIsNamedOnTheNext)
{
    // Compressed, it is written again whole, so that it opens.
    const std::string cut = SampleBytes().substr(0, 1500);
    work.WriteFile(".site.dlog.download-Mn90Op", CutOffGzip(cut));

    // What a killed run leaves: its hidden temporary file. One that is still
    // being written (locked) and one without data are not parts.
    work.WriteFile(".down.log.download-Xy12Zq", "the first half of a logger");
    work.WriteFile(".down.log.download-Ab34Cd", "");
    const wxString busy = work.WriteFile(".other.log.download-Ef56Gh", "still coming");
    auto held = std::make_unique<HeldAsInUse>(busy);
    ASSERT_TRUE(held->Holds());
    work.WriteFile(".saved.log.Ij78Kl", "a save's temporary file");

    const std::string log = SampleBytes();
    FakeInstrument instrument(log, InstrumentVariant::Normal, FakeInstrument::Stepped{});
    const ToolResult r = Download(instrument, work.File("down.log"), 20);
    held.reset();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("A download that was cut off earlier left its data in '" +
                         work.File("down.part-1.log") + "'"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFile(work.Path() / "down.part-1.log"), "the first half of a logger");
    EXPECT_TRUE(ReadFile(work.Path() / "down.log") == log);
    EXPECT_NE(r.err.find("left its data in '" + work.File("site.part-1.dlog") + "'"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(Gunzip(ReadFile(work.Path() / "site.part-1.dlog")) == cut);
    EXPECT_EQ(work.Entries(),
              (std::vector<std::string>{".other.log.download-Ef56Gh", ".saved.log.Ij78Kl",
                                        "down.log", "down.part-1.log", "site.part-1.dlog"}));
}

TEST(DownloadOptionsTest, TimeoutIsBoundedToADay)
{
    struct Case
    {
        const char* value;
        bool taken;
        const char* why;
    } const cases[] = {
        {"0", true, "waits for ever"},
        {"86400", true, "the longest wait"},
        {"86401", false, "longer than anyone waits"},
        {"9999999999", false, "overflowed the clock's nanoseconds into a time-out at once"},
        {"-1", false, "no negative silence"},
    };
    for (const Case& c : cases) {
        DownloadOptions options;
        EXPECT_EQ(options.Set("--timeout", c.value), c.taken) << c.why;
        EXPECT_EQ(options.timeout, c.taken ? std::stol(c.value) : 0) << c.why;
    }
}

/// A fixed list of ports instead of the system's.
class MadeUpPorts : public PortEnumerator
{
public:
    explicit MadeUpPorts(std::vector<DiscoveredDevice> devices) : m_devices(std::move(devices)) {}
    std::vector<DiscoveredDevice> Enumerate() override { return m_devices; }

private:
    std::vector<DiscoveredDevice> m_devices;
};

TEST_F(ToolCommandsTest, PortsListsNameTabDevice)
{
    struct Case
    {
        std::vector<DiscoveredDevice> devices;
        const char* out;
        const char* why;
    } const cases[] = {
        {{}, "", "a machine without serial ports lists nothing"},
#ifdef _WIN32
        {{{"COM10",
           "USB Serial Port",
           "FTDIBUS\\VID_0403+PID_6001+A1\\0000",
           {"FTDIBUS\\COMPORT&VID_0403&PID_6001"},
           true},
          {"COM1", "Communications Port", "ACPI\\PNP0501\\0", {"ACPI\\PNP0501"}}},
         "Communications Port (COM1)\tCOM1\nUSB Serial Port (COM10)\tCOM10\n",
         "a line each, in port order, named as the options dialog names them"},
#else
        {{{"/dev/ttyUSB0",
           "FT232R USB UART",
           "/dev/serial/by-id/usb-FTDI_A1-if00-port0",
           {"usb:v0403p6001"}},
          {"/dev/ttyS0", "Serial port", "/sys/devices/pnp0/tty/ttyS0", {"pnp:PNP0501"}}},
         "Serial port (ttyS0)\t/dev/ttyS0\nFT232R USB UART (ttyUSB0)\t/dev/ttyUSB0\n",
         "a line each, in port order, named as the options dialog names them"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetSystemPortEnumerator(std::make_shared<MadeUpPorts>(c.devices));
        const ToolResult r = Captured(RunPorts);
        SetSystemPortEnumerator(nullptr);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(ToolCommandsTest, WithoutAPortAndWithoutAnAdapterNothingIsWrittenTo)
{
    // A PC's first port is often the console: it never receives "#LH" unasked.
    SetSystemPortEnumerator(std::make_shared<MadeUpPorts>(std::vector<DiscoveredDevice>{
#ifdef _WIN32
        {"COM1", "Communications Port", "ACPI\\PNP0501\\0", {"ACPI\\PNP0501"}}
#else
        {"/dev/ttyS0", "Serial port", "/sys/devices/pnp0/00:00", {"pnp:PNP0501"}}
#endif
    }));
    DownloadOptions options;
    options.out = work.File("down.log");
    const ToolResult r = Captured([&] { return RunDownload(options); });
    SetSystemPortEnumerator(nullptr);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("No USB serial adapter was found. Plug in the instrument's cable, or "
                         "name the port with --port DEVICE."),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(work.Entries().empty());
}

} // namespace
