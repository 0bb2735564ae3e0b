// The tool's inputs as a shell hands them over: file names in any bytes,
// pipes, standard input and the special files that must not hang it.

#include "tool_runner.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <set>

namespace {

const std::string kTool = std::string(DRAV_BUILD_BIN_DIR) + "/dravlog";

// A small valid log file, as the tool saves it, whose one data set carries
// `tag`, so that a test sees which file was read.
std::string LogTagged(const std::string& tag)
{
    return MakeLogFile(
        {"#HEADER", tag + ",Site 7,05/03/09,14:20:00", "Product,A100,12345",
         "HW,1.00,2.00,SW,3.10,1.02", "#PARAMETER", "CH1", "OUTSIDE DIAMETER,114.3,mm",
         "UNITS,m3/h,", "#PARAMETER", "COMMON", "INTERVAL,10,s", "DATE FORMAT,dd/mm/yy,", "#Data",
         "START,05/03/09,14:20:00", "CH1:FLOW[m3/h]", "12.5", "STOP,05/03/09,14:20:00"});
}

// The names in the folder as the system holds them, byte for byte.
std::set<std::string> NamesOnDisk(const std::string& dir)
{
    std::set<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return names;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.insert(name);
    }
    closedir(d);
    return names;
}

class DravlogInputTest : public ::testing::Test
{
protected:
    ToolResult Run(const std::vector<std::string>& args, const RunOptions& options = {})
    {
        return RunProgram(kTool, args, Dir(), options);
    }
    // A shell line, for what only a shell makes: pipes and <(...).
    ToolResult Shell(const std::string& line)
    {
        return RunProgram("/bin/bash", {"-c", line}, Dir());
    }
    std::string Dir() const { return dir.Path().string(); }
    TempDir dir;
};

// Each name is read and written as exactly its bytes: not UTF-8, and the
// names a converter that is not one-to-one would merge with those.
TEST_F(DravlogInputTest, FileNamesReachTheSystemByteForByte)
{
    const std::vector<std::string> names = {
        "bad\xff.dlg",             // a stray byte
        "bad\xc3\xbf.dlg",         // what the stray byte reads as in Latin-1, in UTF-8
        "bad\xf4\x80\x83\xbf.dlg", // UTF-8 of the private-use character the byte maps to
        "lat\xe9in.dlg",           // Latin-1
        "half\xc3.dlg",            // a character cut short
        "sur\xed\xb2\x80.dlg",     // an encoded surrogate
        "big\xf4\x90\x80\x80.dlg", // beyond the last character
        "\xc0\xaf.dlg",            // an overlong '/'
        "ok-\xc3\xa4.dlg",         // plain UTF-8
    };
    std::set<std::string> expected;
    for (size_t i = 0; i < names.size(); ++i) {
        WriteFile(dir.Path() / names[i], LogTagged("T" + std::to_string(10 + i)));
        expected.insert(names[i]);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE("name " + std::to_string(i));
        const std::string tag = "\"tagNo\":\"T" + std::to_string(10 + i) + "\"";
        const ToolResult check = Run({"check", names[i]});
        EXPECT_EQ(check.status, 0) << check.out;

        const ToolResult dump = Run({"dump", "--summary", names[i]});
        EXPECT_EQ(dump.status, 0) << dump.out;
        EXPECT_NE(dump.out.find(tag), std::string::npos) << dump.out;

        const std::string out = "out-" + names[i];
        const ToolResult save = Run({"save", names[i], out});
        EXPECT_EQ(save.status, 0) << save.err;
        expected.insert(out);
        const ToolResult again = Run({"dump", "--summary", out});
        EXPECT_NE(again.out.find(tag), std::string::npos) << again.out;
    }
    // Nothing was written under another name, and every input is as it was.
    EXPECT_EQ(NamesOnDisk(Dir()), expected);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(ReadFile(dir.Path() / names[i]), LogTagged("T" + std::to_string(10 + i)));
}

TEST_F(DravlogInputTest, SavingToAStrayByteNameLeavesItsLatin1TwinAlone)
{
    WriteFile(dir.Path() / "in.log", LogTagged("T01"));
    WriteFile(dir.Path() / "bad\xc3\xbf.dlg", "precious");
    const ToolResult save = Run({"save", "in.log", "bad\xff.dlg"});
    EXPECT_EQ(save.status, 0) << save.err;
    EXPECT_EQ(ReadFile(dir.Path() / "bad\xc3\xbf.dlg"), "precious");
    EXPECT_EQ(NamesOnDisk(Dir()),
              (std::set<std::string>{"in.log", "bad\xc3\xbf.dlg", "bad\xff.dlg"}));

    // A name that does not exist is not read as its twin.
    WriteFile(dir.Path() / "a\xc3\xbf.dlg", LogTagged("T02"));
    const ToolResult twin = Run({"check", "a\xff.dlg"});
    EXPECT_EQ(twin.status, 2) << twin.out;
    EXPECT_NE(twin.out.find("No such file or directory"), std::string::npos) << twin.out;
    EXPECT_EQ(twin.err, "");
}

// Pipes and standard input are read like files, compressed or not; what is
// not a file or a pipe is refused at once, and nothing waits for a writer.
TEST_F(DravlogInputTest, PipesAndStandardInputAreReadDevicesRefused)
{
    WriteFile(dir.Path() / "in.log", LogTagged("T01"));
    ASSERT_EQ(Shell("gzip -c in.log > in.gz").status, 0);
    ASSERT_EQ(mkfifo((dir.Path() / "fifo").c_str(), 0600), 0);
    const std::string stdinFile = (dir.Path() / "in.gz").string();

    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        std::string input; // standard input
        int status;
        std::string output;
    };
    const std::vector<Case> cases = {
        {"standard input", {"check", "-"}, (dir.Path() / "in.log").string(), 0, "-: ok\n"},
        {"compressed standard input", {"check", "-"}, stdinFile, 0, "-: ok\n"},
        {"/dev/stdin, a device",
         {"check", "/dev/stdin"},
         "/dev/null",
         1,
         "file truncated at line 1"},
        {"dump of standard input", {"dump", "--summary", "-"}, stdinFile, 0, "\"tagNo\":\"T01\""},
        {"save from standard input", {"save", "-", "copy.log"}, stdinFile, 0, ""},
        {"a FIFO nobody writes to", {"check", "fifo"}, "", 1, "file truncated at line 1"},
        {"an endless device",
         {"check", "/dev/zero"},
         "",
         2,
         "Cannot open '/dev/zero': it is a device, not a file"},
        {"a random device", {"dump", "/dev/urandom"}, "", 2, "it is a device, not a file"},
        {"a directory", {"check", "."}, "", 2, "Cannot open '.': Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunOptions options;
        options.input = c.input;
        options.deadline = std::chrono::seconds(20);
        const ToolResult r = Run(c.args, options);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_NE(r.out.find(c.output), std::string::npos) << r.out;
    }
    EXPECT_EQ(ReadFile(dir.Path() / "copy.log"), ReadFile(dir.Path() / "in.log"));

    // Pipes made by the shell: a pipeline, and a process substitution
    // (/dev/fd/N) as given when a compressed file is unpacked on the fly.
    const ToolResult piped = Shell("cat in.log | '" + kTool + "' check -");
    EXPECT_EQ(piped.status, 0) << piped.out << piped.err;
    const ToolResult substituted = Shell("'" + kTool + "' dump --summary <(gzip -dc in.gz)");
    EXPECT_EQ(substituted.status, 0) << substituted.out << substituted.err;
    EXPECT_NE(substituted.out.find("\"tagNo\":\"T01\""), std::string::npos);
}

} // namespace
