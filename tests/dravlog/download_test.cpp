// `dravlog download` and `dravlog ports`, run as processes against the fake
// instrument on a pseudo-terminal: what only a process shows (the exit
// status, what reaches the disk, the command line). How each kind of
// instrument is handled, in time the test drives, is in
// tool_commands_test.cpp.

#include "fake_instrument.h"
#include "gzip_text.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

const std::string kTool = std::string(DRAV_BUILD_BIN_DIR) + "/dravlog";
const std::string kCommands = "#LH\r\n#LD\r\n";

std::string SampleBytes()
{
    return ReadFile(std::string(DRAV_SOURCE_DIR) + "/resources/samples/sample.log");
}

class DownloadToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tool reads the desktop program's settings; these are the test's own.
        setenv("XDG_CONFIG_HOME", (dir.Path() / "config").c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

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
    std::filesystem::path Work(const std::string& name) const { return dir.Path() / "work" / name; }
    void WriteSettings(const std::string& lines)
    {
        std::filesystem::create_directories(dir.Path() / "config" / "DravData");
        WriteFile(dir.Path() / "config" / "DravData" / "dravdata.conf", lines);
    }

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
    WriteSettings("port=" + fake.DevicePath() + "\nbps=19200\n");
    const ToolResult r = Run({"download", "--out", "down.log", "--timeout", "20"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ReadFile(Work("down.log")) == log);

    // A remembered device that is not present is not guessed at.
    WriteSettings(
        "port=/dev/ttyUSB9\ndevdesc=Gone Adapter\ndevinst=usb-gone-0\ndev=usb:v9999p9999\n");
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

TEST_F(DownloadToolTest, FileThatCannotBeWrittenIsReported)
{
    // The bytes are taken in, but the disk refuses them when the file is closed.
    FakeInstrument fake(SampleBytes());
    const ToolResult r = Download(fake, "/dev/full");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("can't write the downloaded data to '/dev/full'"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;

    const ToolResult noFolder = Download(fake, "missing/down.log");
    EXPECT_EQ(noFolder.status, 2);
    EXPECT_NE(noFolder.err.find("can't create 'missing/down.log'"), std::string::npos)
        << noFolder.err;
}

TEST_F(DownloadToolTest, WriteFailureHalfWayKeepsThePartAndNamesIt)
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
