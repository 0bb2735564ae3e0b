// `dravlog download` and `dravlog ports`, run as processes against the fake
// instrument on a pseudo-terminal (under Wine, the Linux build's, on COM8):
// what only a process shows (the exit status, what reaches the disk, the
// command line). How each kind of instrument is handled, in time the test
// drives, is in tool_commands_test.cpp.

#include "environment.h"
#include "fake_instrument.h"
#include "gzip_text.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#ifdef _WIN32
#include "own_console.h"
#include "settings_sandbox.h"

#include <windows.h>
#endif

namespace {

#ifdef _WIN32
const std::string kTool = std::string(DRAV_BUILD_BIN_DIR) + "/dravlog.exe";
// Not one of the ports the layer maps.
const std::string kAbsentPort = "COM19";
#else
const std::string kTool = std::string(DRAV_BUILD_BIN_DIR) + "/dravlog";
const std::string kAbsentPort = "/dev/ttyUSB9";
#endif

using Settings = std::vector<std::pair<std::string, std::string>>;
const std::string kCommands = "#LH\r\n#LD\r\n";

std::string SampleBytes()
{
    return ReadFile(std::string(DRAV_SOURCE_DIR) + "/resources/samples/sample.log");
}

class DownloadToolTest : public ::testing::Test
{
protected:
    // The tool reads the desktop program's settings; these are the test's
    // own, in a folder or a registry key the tool is pointed at.
#ifdef _WIN32
    void SetUp() override
    {
        SetEnvironment("DRAVDATA_SETTINGS_KEY", sandbox.Place().utf8_str());
    }
    void TearDown() override
    {
        UnsetEnvironment("DRAVDATA_SETTINGS_KEY");
    }
#else
    void SetUp() override
    {
        SetEnvironment("XDG_CONFIG_HOME", (dir.Path() / "config").c_str());
    }
    void TearDown() override
    {
        UnsetEnvironment("XDG_CONFIG_HOME");
    }
#endif

    ToolResult Run(const std::vector<std::string>& args)
    {
        return RunProgram(kTool, args, (dir.Path() / "work").string());
    }
    ToolResult Download(const FakeInstrument& fake, const std::string& out,
                        const std::string& timeout = "20")
    {
        return Run({"download", "--out", out, "--port", fake.DevicePath(), "--timeout", timeout});
    }
    /// What the folder holds besides the settings: also hidden temporary files.
    std::vector<std::string> WorkFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "work"))
            names.push_back(entry.path().filename().string());
        return names;
    }
    std::filesystem::path Work(const std::string& name) const
    {
        return dir.Path() / "work" / name;
    }
    /// The desktop program's settings, replacing any written before; a value
    /// of digits is a number.
    void WriteSettings(const Settings& values)
    {
#ifdef _WIN32
        const std::wstring path =
            (L"Software\\" + sandbox.Place() + L"\\DravData\\dravdata").ToStdWstring();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                    nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        for (const auto& [name, value] : values) {
            const std::wstring wideName = wxString::FromUTF8(name).ToStdWstring();
            if (value.find_first_not_of("0123456789") == std::string::npos) {
                const DWORD number = DWORD(std::stoul(value));
                ::RegSetValueExW(key, wideName.c_str(), 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&number), sizeof number);
            } else {
                const std::wstring text = wxString::FromUTF8(value).ToStdWstring();
                ::RegSetValueExW(key, wideName.c_str(), 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(text.c_str()),
                                 DWORD((text.size() + 1) * sizeof(wchar_t)));
            }
        }
        ::RegCloseKey(key);
#else
        std::string lines;
        for (const auto& [name, value] : values)
            lines += name + "=" + value + "\n";
        std::filesystem::create_directories(dir.Path() / "config" / "DravData");
        WriteFile(dir.Path() / "config" / "DravData" / "dravdata.conf", lines);
#endif
    }

#ifdef _WIN32
    SettingsSandbox sandbox;
#endif
    TempDir dir;
    const bool madeWork = std::filesystem::create_directories(dir.Path() / "work");
};

TEST_F(DownloadToolTest, CompressedNameWritesGzip)
{
    const std::string log = SampleBytes();
    FakeInstrument fake(log);
    const ToolResult r = Download(fake, "down.dlog");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "down.dlog: ok\n");
    EXPECT_EQ(fake.Received(), kCommands);
    const std::string bytes = ReadFile(Work("down.dlog"));
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\x1f\x8b");
    EXPECT_TRUE(Gunzip(bytes) == log);
}

TEST_F(DownloadToolTest, PortComesFromTheSettings)
{
    const std::string log = SampleBytes();
    FakeInstrument fake(log);
    WriteSettings({{"port", fake.DevicePath()}, {"bps", "19200"}});
    const ToolResult r = Run({"download", "--out", "down.log", "--timeout", "20"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ReadFile(Work("down.log")) == log);

    // A remembered device that is not present is not guessed at.
    WriteSettings({{"port", kAbsentPort},
                   {"devdesc", "Gone Adapter"},
                   {"devinst", "usb-gone-0"},
                   {"dev", "usb:v9999p9999"}});
    const ToolResult absent = Run({"download", "--out", "other.log"});
    EXPECT_EQ(absent.status, 2);
    EXPECT_NE(absent.err.find("selected serial port not detected 'Gone Adapter (\?\?\?)'"),
              std::string::npos)
        << absent.err;
    EXPECT_FALSE(std::filesystem::exists(Work("other.log")));
}

TEST_F(DownloadToolTest, HangUpReportsTheFailureAndKeepsWhatArrived)
{
    // An earlier complete download of the same name, and an earlier part:
    // the new part goes beside them, over neither.
    WriteFile(Work("down.log"), "complete earlier download");
    WriteFile(Work("down.part-1.log"), "earlier part");
    const std::string log = SampleBytes();
    FakeInstrument fake(log, InstrumentVariant::HangUpInData);
    const ToolResult r = Download(fake, "down.log");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("serial error on '" + fake.DevicePath() + "'"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("kept in 'down.part-2.log'"), std::string::npos) << r.err;
    EXPECT_TRUE(ReadFile(Work("down.part-2.log")) == log.substr(0, log.size() / 2));
    EXPECT_EQ(ReadFile(Work("down.log")), "complete earlier download");
    EXPECT_EQ(ReadFile(Work("down.part-1.log")), "earlier part");
}

TEST_F(DownloadToolTest, FileThatCannotBeCreatedIsReported)
{
    FakeInstrument fake(SampleBytes());
    const ToolResult noFolder = Download(fake, "missing/down.log");
    EXPECT_EQ(noFolder.status, 2);
    EXPECT_NE(noFolder.err.find("can't create 'missing/down.log'"), std::string::npos)
        << noFolder.err;
    EXPECT_TRUE(WorkFiles().empty());
}

// A full device and a file-size limit given to the child are POSIX matters;
// a save that fails at every byte count is in the hardening suite on both.
#ifndef _WIN32
TEST_F(DownloadToolTest, FullDeviceIsReportedPosix)
{
    // The bytes are taken in, but the disk refuses them when the file is closed.
    FakeInstrument fake(SampleBytes());
    const ToolResult r = Download(fake, "/dev/full");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("can't write the downloaded data to '/dev/full'"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
}

TEST_F(DownloadToolTest, WriteFailureHalfWayKeepsThePartAndNamesItPosix)
{
    // The data logger cannot be asked twice for free: when the disk refuses
    // the rest, what arrived is kept as a part.
    std::string log = SampleBytes();
    while (log.size() < 12000)
        log += log;
    FakeInstrument fake(log);
    const std::string limited = "trap '' XFSZ; ulimit -f 4; exec \"$0\" \"$@\"";
    const ToolResult r = RunProgram("/bin/bash",
                                    {"-c", limited, kTool, "download", "--out", "down.log",
                                     "--port", fake.DevicePath(), "--timeout", "20"},
                                    (dir.Path() / "work").string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("can't write the downloaded data to 'down.log'"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("kept in 'down.part-1.log'"), std::string::npos) << r.err;
    const std::string kept = ReadFile(Work("down.part-1.log"));
    EXPECT_EQ(kept.size(), 4096u);
    EXPECT_TRUE(log.compare(0, kept.size(), kept) == 0) << "the beginning, unchanged";
    EXPECT_EQ(WorkFiles(), std::vector<std::string>{"down.part-1.log"}) << "no temporary file left";
}
#endif

#ifdef _WIN32
// Takes the console's events in the test itself, which shares the console
// with the tool it started.
BOOL WINAPI IgnoredByTheTest(DWORD)
{
    return TRUE;
}

// The size of a file the tool still holds open.
long long SizeOnDisk(const std::filesystem::path& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Ctrl+C in the console the tool runs in ends the download as the dialog's
// Cancel does: what arrived is kept under a part name, and no hidden
// temporary file stays.
TEST_F(DownloadToolTest, CtrlCAtTheConsoleKeepsWhatArrivedWindows)
{
    // A console of the test's own, which the tool shares.
    ASSERT_TRUE(AttachOwnConsole());

    // Half the log, then silence; without a time-out only Ctrl+C ends it.
    const std::string log = SampleBytes();
    const std::string half = log.substr(0, log.size() / 2);
    FakeInstrument fake(log, InstrumentVariant::StallInData);
    TempDir capture;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    auto output = [&](const char* name) {
        return ::CreateFileW((capture.Path() / name).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                             &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE out = output("out");
    HANDLE err = output("err");
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    ASSERT_NE(err, INVALID_HANDLE_VALUE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::wstring line = L"\"" + std::filesystem::u8path(kTool).wstring() +
                        L"\" download --out down.log --timeout 0 --port " +
                        wxString::FromUTF8(fake.DevicePath()).ToStdWstring();
    const std::wstring folder = (dir.Path() / "work").wstring();
    PROCESS_INFORMATION child{};
    const bool started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                          folder.c_str(), &startup, &child);
    ::CloseHandle(out);
    ::CloseHandle(err);
    ASSERT_TRUE(started) << ::GetLastError();
    ::CloseHandle(child.hThread);

    // Waits for the half in the temporary file, up to a deadline.
    bool arrived = false;
    for (int i = 0; i < 3000 && !arrived; ++i) {
        for (const std::string& name : WorkFiles())
            arrived = arrived || (name.rfind(".down.log.download-", 0) == 0 &&
                                  SizeOnDisk(Work(name)) == static_cast<long long>(half.size()));
        if (!arrived && ::WaitForSingleObject(child.hProcess, 20) == WAIT_OBJECT_0)
            break;
    }
    EXPECT_TRUE(arrived) << "the half did not arrive";
    ASSERT_TRUE(::SetConsoleCtrlHandler(IgnoredByTheTest, TRUE));
    EXPECT_TRUE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << ::GetLastError();
    const DWORD waited = ::WaitForSingleObject(child.hProcess, 60000);
    if (waited != WAIT_OBJECT_0)
        ::TerminateProcess(child.hProcess, 1);
    DWORD status = 0;
    ::GetExitCodeProcess(child.hProcess, &status);
    ::CloseHandle(child.hProcess);
    ::SetConsoleCtrlHandler(IgnoredByTheTest, FALSE);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "Ctrl+C did not end the download";

    const std::string messages = ReadFile(capture.Path() / "err");
    EXPECT_EQ(status, 2u) << messages;
    EXPECT_NE(messages.find("The download was cancelled."), std::string::npos) << messages;
    EXPECT_NE(messages.find("kept in 'down.part-1.log'"), std::string::npos) << messages;
    EXPECT_TRUE(ReadFile(Work("down.part-1.log")) == half) << "what arrived, unchanged";
    EXPECT_EQ(WorkFiles(), std::vector<std::string>{"down.part-1.log"});
}
#endif

TEST_F(DownloadToolTest, PortThatCannotBeOpenedIsExplained)
{
    const ToolResult r =
        Run({"download", "--out", "down.log", "--port", (dir.Path() / "no-such-tty").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("can't open serial port"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("not present"), std::string::npos) << r.err;
    EXPECT_TRUE(WorkFiles().empty());
}

TEST_F(DownloadToolTest, CommandLineMistakes)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"download"},
          {"download", "--out"},
          {"download", "--out", "a", "b"},
          {"download", "--out", "a", "--bps", "fast"},
          {"download", "--out", "a", "--timeout", "-1"},
          // Seconds past the clock's range once gave
          // up at the first quiet poll.
          {"download", "--out", "a", "--timeout", "9999999999"},
          {"download", "--out", "a", "--timeout", "86401"},
          {"ports", "extra"}}) {
        const ToolResult r = Run(args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_NE(r.err.find("Usage: dravlog"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(WorkFiles().empty());
}

} // namespace
