// The terminal command: its placeholders, the programs it starts and the
// packages that bring them.

#include "comm/core/terminal_command.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// The rows share one line-settings object. Rate, word length and stop bits stay at 19200, 7 and 2,
// while parity and flow control come from the row. The expected text pins both the value put in
// and its quoting, which differs between Windows and POSIX shells.
TEST(TerminalCommand, PlaceholdersTakeThePortAndLineSettings)
{
    SerialLineSettings line;
    line.baudRate = 19200;
    line.wordLength = 7;
    line.stopBits = 2;
    struct Case
    {
        const char* command;
        const char* port;
        // As the rows show, 1 gives the letter o, 2 gives e, and 3 falls back to n.
        int32_t parity;
        bool rtscts;
        bool xonxoff;
        const char* expected;
        const char* why;
    } const cases[] = {
        {"picocom -b {bps} -d {databits} -y {parity} -p {stopbits} -f {flow} {port}",
         "/dev/ttyUSB0", 2, true, false, "picocom -b 19200 -d 7 -y e -p 2 -f h /dev/ttyUSB0",
         "every placeholder, in the letters the program takes"},
        {"t {parity}{flow}", "", 1, false, true, "t ox", "odd parity, XON/XOFF"},
        {"t {parity}{flow}", "", 3, false, false, "t nn", "mark opens the line without parity"},
#ifdef _WIN32
        {"t {port} {port}", "\\\\.\\COM12", 0, false, false, "t \\\\.\\COM12 \\\\.\\COM12",
         "backslashes alone need no quotes"},
        {"t {port}", "My Port\\", 0, false, false, "t \"My Port\\\\\"",
         "a blank quotes the word; a backslash before the closing quote is doubled"},
        {"t {port}", "a\\\"b", 0, false, false, "t \"a\\\\\\\"b\"", "a quote in the name"},
        {"t {port}", "", 0, false, false, "t \"\"", "an empty name is still a word"},
#else
        {"t {port} {port}", "/dev/serial/by-id/usb-My Adapter", 0, false, false,
         "t '/dev/serial/by-id/usb-My Adapter' '/dev/serial/by-id/usb-My Adapter'",
         "a port with a blank stays one word"},
        {"t {port}", "/dev/it's", 0, false, false, "t '/dev/it'\\''s'", "a quote in the name"},
#endif
        {"xterm -e minicom", "/dev/ttyUSB0", 0, false, false, "xterm -e minicom",
         "without placeholders the command is left alone"},
    };
    // Each pass sets all three varying fields, so no row inherits parity or flow control from the
    // one before.
    for (const Case& c : cases) {
        line.parity = c.parity;
        line.rtscts = c.rtscts;
        line.xonxoff = c.xonxoff;
        EXPECT_EQ(ExpandTerminalCommand(c.command, c.port, line), c.expected) << c.why;
    }
    // Only {port} counts here; another placeholder such as {bps} does not.
    EXPECT_TRUE(NamesThePort("x {port}"));
    EXPECT_FALSE(NamesThePort("x {bps}"));
}

#ifdef _WIN32
// Quoting and splitting must be inverses. For a\"b the quoted form is "a\\\"b": the backslash
// before the quote is doubled and the quote gets a backslash of its own.
TEST(TerminalCommand, QuotedWordsSplitBackAsTheyWere)
{
    for (const wxString word : {"\\\\.\\COM3", "My Port", "a\\\"b", "ends\\", "tab\there", ""}) {
        // The plain words on either side show up a quoted word that breaks apart, swallows its
        // neighbour or, when empty, vanishes.
        const wxArrayString words = SplitCommandLine("prog " + QuoteCommandWord(word) + " x");
        // Stops the test before words[1] is read from a list that may be too short.
        ASSERT_EQ(words.size(), 3u) << word;
        EXPECT_EQ(words[1], word);
    }
}

TEST(TerminalCommand, ProgramsAreFoundWhereWindowsStartsThem)
{
    TempDir dir;
    const wxString tool = dir.WriteFile("drav-term.exe", "MZ");
    wxString saved;
    const bool hadPath = wxGetEnv("PATH", &saved);
    // The folder goes in front of the old PATH, which stays searchable. The checks below are
    // EXPECT, not ASSERT, so a failure still reaches the code that restores PATH.
    wxSetEnv("PATH", wxString(dir.Path().string()) + ";" + saved);
    EXPECT_TRUE(ProgramExists("drav-term")) << ".exe implied";
    EXPECT_TRUE(ProgramExists("drav-term.exe"));
    EXPECT_TRUE(ProgramExists("cmd")) << "the system folder";
    EXPECT_FALSE(ProgramExists("vtlink-not-here"));
    EXPECT_TRUE(ProgramExists(tool)) << "a path is taken as it is";
    EXPECT_FALSE(ProgramExists(wxString(dir.Path().string()))) << "a folder is no program";
    EXPECT_FALSE(ProgramExists(""));
    if (hadPath)
        wxSetEnv("PATH", saved);
    else
        wxUnsetEnv("PATH");
    // Windows programs come with their own installers: no package to name.
    EXPECT_EQ(PackageFor("putty"), "");
}
#else
TEST(TerminalCommand, ProgramsAndTheirPackages)
{
    // Both the terminal and the program it is told to run after -e or -x are listed, without their
    // arguments. Quotes are removed, so a path with a blank stays one entry.
    EXPECT_EQ(ProgramsOf("x-terminal-emulator -e picocom --baud 9600 /dev/ttyUSB0"),
              (std::vector<wxString>{"x-terminal-emulator", "picocom"}));
    EXPECT_EQ(ProgramsOf("'/opt/my term/bin/term' -x screen /dev/ttyUSB0 9600"),
              (std::vector<wxString>{"/opt/my term/bin/term", "screen"}));
    EXPECT_EQ(ProgramsOf("gtkterm --port /dev/ttyUSB0"), (std::vector<wxString>{"gtkterm"}));
    EXPECT_TRUE(ProgramsOf("  ").empty());

    EXPECT_EQ(PackageFor("picocom"), "picocom");
    // The folder is ignored when the package is looked up.
    EXPECT_EQ(PackageFor("/usr/bin/minicom"), "minicom");
    EXPECT_EQ(PackageFor("x-terminal-emulator"), "xterm");
    EXPECT_EQ(PackageFor("vtlink-1r2"), "");
}

TEST(TerminalCommand, ProgramsAreLookedUpAlongThePath)
{
    TempDir dir;
    const wxString tool = dir.WriteFile("drav-term", "#!/bin/sh\n");
    ::chmod(tool.fn_str(), 0755);
    // This file lies in the same folder as the tool but gets no chmod, so finding it would mean
    // the execute permission was not checked.
    dir.WriteFile("not-executable", "");
    wxString saved;
    const bool hadPath = wxGetEnv("PATH", &saved);
    // The missing folder comes first to show that the search goes on to the next entry.
    wxSetEnv("PATH", "/nonexistent:" + wxString(dir.Path().string()));
    EXPECT_TRUE(ProgramExists("drav-term"));
    EXPECT_FALSE(ProgramExists("not-executable"));
    EXPECT_FALSE(ProgramExists("picocom-not-here"));
    EXPECT_TRUE(ProgramExists(tool)) << "a path is taken as it is";
    EXPECT_FALSE(ProgramExists(""));
    if (hadPath)
        wxSetEnv("PATH", saved);
    else
        wxUnsetEnv("PATH");
}
#endif

} // namespace
