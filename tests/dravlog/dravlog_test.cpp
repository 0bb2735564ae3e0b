// The command-line tool, run as a process from the build tree, the way scripts use it.

#include "json_parser.h"
#include "system_errors.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

#ifdef _WIN32
// Runs the built tool in a temporary folder and compares exit status, standard output, standard
// error and the files left behind with what scripts may rely on. Tests build a log from a list of
// lines, write it under a short name and pass that name to the tool, which runs inside the same
// folder. Status 0 stands for a clean run, 1 for one that finished with messages or left data out,
// and 2 for a refusal, a file that cannot be opened or created, or a wrong command line. Dumps are
// compared as text or read back through the strict JSON parser.
const std::string kTool = std::string(DRAV_BUILD_BIN_DIR) + "/dravlog.exe";
#else
const std::string kTool = std::string(DRAV_BUILD_BIN_DIR) + "/dravlog";
#endif

// Callers edit this list by index, so a line added or removed here shifts their targets: 8 is the
// fluid, 16 is START, 17 the column headings, 18 the numeric row and 19 the "---," row. START and
// STOP lie 10 s apart at an interval of 10 s, so both ends counted, exactly two rows are due.
std::vector<std::string> ExampleLines()
{
    return {"#HEADER",
            "T01, Site 7, 05/03/09, 14:20:00",
            "Product, A100, 12345",
            "HW, 1.00, 2.00, SW, 3.10, 1.02",
            "#PARAMETER",
            "CH1",
            "OUTSIDE DIAMETER, 114.3, mm",
            "WALL THICKNESS, 6.02, mm",
            "FLUID, Water,",
            "SENSOR, A1-1234,",
            "UNITS, m3/h,",
            "#PARAMETER",
            "COMMON",
            "INTERVAL, 10, s",
            "DATE FORMAT, dd/mm/yy,",
            "#Data",
            "START, 05/03/09, 14:20:00",
            "CH1:FLOW[m3/h], CH1:TOT[m3]",
            "12.5, 100.2",
            "---,",
            "STOP, 05/03/09, 14:20:10"};
}

// Three data sets; the second has a row too few.
std::vector<std::string> ThreeDataSetsSecondBroken()
{
    std::vector<std::string> lines;
    for (int set = 0; set < 3; ++set) {
        auto part = ExampleLines();
        if (set == 1)
            part.erase(part.begin() + 19); // "---," row
        lines.insert(lines.end(), part.begin(), part.end());
    }
    return lines;
}

class DravlogTest : public ::testing::Test
{
protected:
    // The temporary folder is the working directory of the tool, so tests pass bare file names,
    // and messages quote those names without a path that changes from run to run.
    ToolResult Run(const std::vector<std::string>& args)
    {
        return RunProgram(kTool, args, dir.Path().string());
    }
    // googletest constructs a new fixture for each test, so each test has its own TempDir object
    // and no test relies on files another one wrote.
    TempDir dir;
};

TEST_F(DravlogTest, DumpOfTheAnnotatedExampleIsExact)
{
    WriteFile(dir.Path() / "ex.log", MakeLogFile(ExampleLines()));
    const ToolResult r = Run({"dump", "ex.log"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The comparison is byte for byte, so key order and number format count too. The date 05/03/09
    // must follow the file's own dd/mm/yy and come out as 2009-03-05, not 2009-05-03. "A1-1234" is
    // split into sensor type and serial. The "---," row gives null in both columns, with the mark
    // kept only where there was text, and min and max pass over the nulls.
    const std::string expected =
        R"({"file":"ex.log","opened":true,"messages":[],"pairs":[{"number":1,"header":{"tagNo":"T01","identifier":"Site 7","dateTime":"2009-03-05T14:20:00.000","model":"A100","serial":"12345","hwRev":["1.00","2.00"],"swRev":["3.10","1.02"],"extraLines":[]},)"
        R"("param":{"channel":"CH1","sensorType":"A1","sensorSerial":"1234","outsideDiameter":["OUTSIDE DIAMETER","114.3","mm"],"wallThickness":["WALL THICKNESS","6.02","mm"],"fluid":["FLUID","Water",""],"units":["UNITS","m3/h",""],"entries":[["OUTSIDE DIAMETER","114.3","mm"],["WALL THICKNESS","6.02","mm"],["FLUID","Water",""],["SENSOR","A1-1234",""],["UNITS","m3/h",""]],"extraLines":[]},)"
        R"("common":{"dateFormat":"%d/%m/%y","interval":["INTERVAL","10","s"],"entries":[["INTERVAL","10","s"],["DATE FORMAT","dd/mm/yy",""]],"extraLines":[]},)"
        R"("data":{"start":"2009-03-05T14:20:00.000","stop":"2009-03-05T14:20:10.000","interval":10,"rows":2,"extraLines":[],"columns":[)"
        R"({"heading":"CH1:FLOW[m3/h]","unit":"m3/h","channel":"CH1","min":12.5,"max":12.5,"values":[12.5,null],"marks":["","---"]},)"
        R"({"heading":"CH1:TOT[m3]","unit":"m3","channel":"CH1","min":100.2,"max":100.2,"values":[100.2,null],"marks":["",""]}]}}]})"
        "\n";
    EXPECT_EQ(r.out, expected);

    // The summary drops the values but must still report how many rows there were.
    const ToolResult summary = Run({"dump", "--summary", "ex.log"});
    EXPECT_EQ(summary.out.find("\"values\""), std::string::npos);
    EXPECT_NE(summary.out.find("\"rows\":2"), std::string::npos);
}

// Texts that JSON must escape or carry as UTF-8, in every kind of place the
// dump writes a text: they must come back exactly from a strict reader.
TEST_F(DravlogTest, DumpTextsReadBackExactly)
{
    const std::string identifier = "Site \"7\" C:\\new\tend \x01\x1f Stra\u00dfe \u00b5";
    const std::string fluid = "Wa\"ter\\";
    const std::string unit = "\U0001d11e/\x7f";
    // The text is a backslash followed by u0041, not an escape. If the dump failed to double the
    // backslash, the reader would return "A" in its place.
    const std::string extra = "\\u0041 \"q\" \\";
    const std::string mark = "n/\"a\"\\";
    std::vector<std::string> lines = ExampleLines();
    lines[1] = "T01, " + identifier + ", 05/03/09, 14:20:00";
    // This line is in Windows-1252 while the identifier and the unit are UTF-8, so one file
    // carries both encodings, and each text must still reach the dump as UTF-8.
    lines[2] = "Product, Me\xdfger\xe4t, 12345"; // Windows-1252
    // Placed after the HW line and before #PARAMETER, the text belongs to no known header line and
    // must turn up in the header's extraLines. From here on each index is one higher than in
    // ExampleLines(): the fluid moves from 8 to 9 and the "---," row from 19 to 20.
    lines.insert(lines.begin() + 4, extra);
    lines[9] = "FLUID, " + fluid + ", " + unit;
    lines[20] = mark + ",";
    // Guards the shifted indices: if the numeric row is at 19, the line replaced at 20 was the row
    // after it. This stops the test with a clear reason when ExampleLines() changes.
    ASSERT_EQ(lines[19], "12.5, 100.2") << "the example's lines moved";
#ifdef _WIN32
    // Windows names hold neither quotes nor backslashes.
    const std::string file = "Site '7' \u00df.log";
#else
    const std::string file = "Site \"7\" \u00df\\.log";
#endif
    WriteFile(dir.Path() / std::filesystem::u8path(file), MakeLogFile(lines));

    const ToolResult r = Run({"dump", file});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    JsonValue json;
    try {
        json = ParseJson(r.out);
    } catch (const std::exception& e) {
        FAIL() << e.what() << " in\n" << r.out;
    }
    // Looking up a missing key or index throws, so a dump of the wrong shape ends up in the
    // handler below, which prints the whole output along with the error.
    try {
        EXPECT_EQ(json["file"].text, file);
        const JsonValue& set = json["pairs"][0];
        EXPECT_EQ(set["header"]["identifier"].text, identifier);
        EXPECT_EQ(set["header"]["model"].text, "Me\u00dfger\u00e4t");
        EXPECT_EQ(set["header"]["extraLines"][0].text, extra);
        const JsonValue& fluidEntry = set["param"]["fluid"];
        EXPECT_EQ(fluidEntry[1].text, fluid);
        EXPECT_EQ(fluidEntry[2].text, unit);
        const JsonValue& flow = set["data"]["columns"][0];
        EXPECT_EQ(flow["marks"][1].text, mark);
        EXPECT_EQ(flow["values"][0].number, 12.5);
        // A cell that is not a number has two halves in the dump: null among the values and its
        // text at the same position in marks.
        EXPECT_EQ(flow["values"][1].type, JsonValue::Type::Null);
    } catch (const std::exception& e) {
        FAIL() << e.what() << " in\n" << r.out;
    }
}

TEST_F(DravlogTest, CheckStatusFollowsTheWorstFile)
{
    WriteFile(dir.Path() / "good.log", MakeLogFile(ExampleLines()));
    WriteFile(dir.Path() / "broken.log", MakeLogFile(ThreeDataSetsSecondBroken()));

    ToolResult r = Run({"check", "good.log"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "good.log: ok\n");

    // One damaged file is enough to raise the status, although the file before it was fine.
    r = Run({"check", "good.log", "broken.log"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("broken.log: 2 messages\n"), std::string::npos) << r.out;
    // Of the two rows due between START and STOP, the second set has only "12.5, 100.2" left,
    // hence 1 found and 2 expected.
    EXPECT_NE(r.out.find("  - 1 data rows found in #Data section line 37, 2 expected"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("The valid data sets\n    have been recovered."), std::string::npos)
        << r.out;

    // The missing file stands in the middle, so status 2 must survive the milder result of
    // broken.log after it. Neither the last file nor the first decides.
    r = Run({"check", "good.log", "missing.log", "broken.log"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("missing.log: 1 message\n  - Cannot open 'missing.log': " +
                         SystemErrorText(MissingFileError())),
              std::string::npos)
        << r.out;
}

TEST_F(DravlogTest, DumpOfADamagedFileKeepsTheIntactDataSets)
{
    WriteFile(dir.Path() / "broken.log", MakeLogFile(ThreeDataSetsSecondBroken()));
    const ToolResult r = Run({"dump", "--summary", "broken.log"});
    EXPECT_EQ(r.status, 1);
    // Data sets 1 and 3 survive as numbers 1 and 2.
    EXPECT_NE(r.out.find("\"number\":1,"), std::string::npos);
    // Numbers are given to the sets that loaded, not to their places in the file. The comma in the
    // search text keeps a longer number such as 20 from matching.
    EXPECT_NE(r.out.find("\"number\":2,"), std::string::npos);
    EXPECT_EQ(r.out.find("\"number\":3,"), std::string::npos);
}

TEST_F(DravlogTest, SaveRoundTripsPlainAndCompressed)
{
    WriteFile(dir.Path() / "in.log", MakeLogFile(ExampleLines()));
    // The loop variable is a std::string, not a const char*, so that the comparison with "out.log"
    // below compares text and not pointers.
    for (const std::string out : {"out.log", "out.log.gz", "out.dlog"}) {
        SCOPED_TRACE(out);
        const ToolResult saved = Run({"save", "in.log", out});
        ASSERT_EQ(saved.status, 0) << saved.err;
        const std::string bytes = ReadFile(dir.Path() / out);
        // 1f 8b are the two bytes that every gzip stream begins with. Only the name of the output
        // asks for compression here: ".gz" and ".dlog" give gzip, plain ".log" does not.
        const bool gzip = bytes.size() > 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b';
        EXPECT_EQ(gzip, out != "out.log");
        const ToolResult again = Run({"dump", out});
        EXPECT_EQ(again.status, 0) << again.out;
        // The dumps differ in the "file" value, which comes first, so both are compared from
        // "opened" onward.
        const ToolResult original = Run({"dump", "in.log"});
        // Everything but the file name is the same.
        EXPECT_EQ(again.out.substr(again.out.find("\"opened\"")),
                  original.out.substr(original.out.find("\"opened\"")));
    }
}

TEST_F(DravlogTest, FailedSaveKeepsTheOldFile)
{
    WriteFile(dir.Path() / "in.log", MakeLogFile(ExampleLines()));
    ToolResult r = Run({"save", "in.log", "no/such/folder/out.log"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Cannot create 'no/such/folder/out.log'"), std::string::npos) << r.err;

    // The old content is no log at all, so any write to the target, even one that only empties it,
    // would show. The input is missing, so the save has to fail before it touches the target.
    WriteFile(dir.Path() / "target.log", "precious");
    r = Run({"save", "missing.log", "target.log"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(ReadFile(dir.Path() / "target.log"), "precious");
}

// Export options given in full, so that no settings are read.
const std::vector<std::string> kFullDialect = {"--sep",   ";",    "--decimal", "point",
                                               "--dates", "file", "--texts",   "raw"};

// Appends the dialect after the file names and only for an export, so one table of cases can drive
// both commands.
std::vector<std::string> Command(std::vector<std::string> args, bool exportDialect)
{
    if (exportDialect)
        args.insert(args.end(), kFullDialect.begin(), kFullDialect.end());
    return args;
}

// A file without one intact data set: writing "what loaded" would leave an
// empty file in OUT's place, the damaged input's own place included.
TEST_F(DravlogTest, NothingLoadedNothingWritten)
{
    auto lines = ExampleLines();
    lines.erase(lines.begin() + 19); // a row too few
    const std::string damaged = MakeLogFile(lines);
    for (const char* command : {"save", "export"}) {
        for (const char* out : {"in.log", "out.log"}) {
            SCOPED_TRACE(std::string(command) + " to " + out);
            // Written anew in each round, so that a round which damaged the input cannot affect
            // the next.
            WriteFile(dir.Path() / "in.log", damaged);
            const ToolResult r =
                Run(Command({command, "in.log", out}, std::string(command) == "export"));
            // With in.log as the output, the answer is still status 1 and the "Nothing was
            // written" message, not the refusal that asks for --force: having nothing to write
            // takes precedence over replacing the input.
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find(std::string("Nothing was written to '") + out +
                                 "': no data set was loaded."),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(ReadFile(dir.Path() / "in.log"), damaged);
            EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.log"));
        }
    }
}

// Saving over the file that was read is a repair only when asked for: what
// did not load is lost from it. An export in its place is never wanted
// unasked.
TEST_F(DravlogTest, ReplacingTheFileReadNeedsForce)
{
    const std::string clean = MakeLogFile(ExampleLines());
    const std::string damaged = MakeLogFile(ThreeDataSetsSecondBroken());
#ifndef _WIN32
    // Links need a privilege on Windows; another spelling stands in there.
    std::filesystem::create_symlink("in.log", dir.Path() / "link.log");
#endif
    const struct
    {
        const char* command;
        // A reference to one of the two strings above, which outlive the table.
        const std::string& input;
        const char* out;
        bool force;
        int status;
        bool replaced;
    } cases[] = {
        {"save", damaged, "in.log", false, 2, false},
        {"save", damaged, "./in.log", false, 2, false}, // another spelling
        {"save", damaged, "link.log", false, 2, false}, // through a link
        {"save", damaged, "in.log", true, 1, true},
        {"save", clean, "in.log", false, 0, true}, // loses nothing
        {"export", clean, "in.log", false, 2, false},
        {"export", clean, "link.log", false, 2, false},
        {"export", clean, "in.log", true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " to " + c.out + (c.force ? " --force" : ""));
#ifdef _WIN32
        if (std::string(c.out) == "link.log")
            continue;
#endif
        WriteFile(dir.Path() / "in.log", c.input);
        std::vector<std::string> args{c.command};
        if (c.force)
            args.push_back("--force");
        args.insert(args.end(), {"in.log", c.out});
        const ToolResult r = Run(Command(args, std::string(c.command) == "export"));
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err.find("Give --force to replace it anyway.") != std::string::npos,
                  c.status == 2)
            << r.err;
        // Replacement is seen by a change of bytes. This works for the clean input too, because
        // the tool writes its fields without the blank after each comma that ExampleLines() has.
        EXPECT_EQ(ReadFile(dir.Path() / "in.log") != c.input, c.replaced);
        if (c.replaced && std::string(c.command) == "save") {
            // After the forced save only the intact sets remain, so the file that gave messages
            // before now checks without any.
            EXPECT_EQ(Run({"check", "in.log"}).status, 0);
        }
    }
}

// A save that cannot keep a data set says which, and its status says so.
TEST_F(DravlogTest, SaveThatLeavesOutADataSetExitsWithItsWarning)
{
    // The line after START is the heading whatever it holds: here the end
    // line, followed by one more line so that the file is not cut short.
    auto upToStart = ExampleLines();
    // Keeps indices 0 to 16, so START is the last line and whatever follows it is taken as the
    // heading.
    upToStart.resize(17);
    auto both = ExampleLines();
    both.insert(both.end(), upToStart.begin(), upToStart.end());
    WriteFile(dir.Path() / "in.log", MakeLogFile(both) + "after the end\r\n");
    // The odd set loads without a message, so the status 1 below can come only from the save.
    ASSERT_EQ(Run({"check", "in.log"}).status, 0);

    const ToolResult r = Run({"save", "in.log", "out.log"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Data set 2 (tag 'T01') was left out of 'out.log'"), std::string::npos)
        << r.err;
    EXPECT_EQ(Run({"check", "out.log"}).status, 0);

    // Alone in its file, it leaves nothing to write.
    WriteFile(dir.Path() / "alone.log", MakeLogFile(upToStart) + "after the end\r\n");
    ASSERT_EQ(Run({"check", "alone.log"}).status, 0);
    const ToolResult alone = Run({"save", "alone.log", "none.log"});
    EXPECT_EQ(alone.status, 1);
    EXPECT_NE(alone.err.find("Data set 1 (tag 'T01') was left out of 'none.log'"),
              std::string::npos)
        << alone.err;
    EXPECT_NE(alone.err.find("Nothing was written to 'none.log'"), std::string::npos) << alone.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "none.log"));
}

TEST_F(DravlogTest, CommandLineMistakesShowTheUsage)
{
    // In order: no command, an unknown one, commands with too few or too many files, an unknown
    // option, and an option that belongs to another command.
    const std::vector<std::vector<std::string>> cases = {{},
                                                         {"frobnicate"},
                                                         {"check"},
                                                         {"dump"},
                                                         {"dump", "a", "b"},
                                                         {"save", "a"},
                                                         {"check", "--bogus", "a"},
                                                         {"save", "--summary", "a", "b"}};
    for (const auto& args : cases) {
        const ToolResult r = Run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Usage: dravlog"), std::string::npos);
    }
    // Help that was asked for is a normal result: it goes to standard output with status 0, while
    // the mistakes above put the same usage on standard error.
    const ToolResult help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: dravlog"), std::string::npos);
}

#ifndef _WIN32
// A script's own output around the tool's, to a file it appends to or
// truncates once: the tool writes on where the descriptor stands.
TEST_F(DravlogTest, StandardOutputIsWrittenInOrderPosix)
{
    WriteFile(dir.Path() / "in.log", MakeLogFile(ExampleLines()));
    ASSERT_EQ(Run({"save", "in.log", "plain.log"}).status, 0);
    // Ordinary saves and exports supply the expected bytes, so the cases below test only where the
    // output goes.
    const std::string saved = ReadFile(dir.Path() / "plain.log");
    ASSERT_EQ(Run({"export", "in.log", "export.txt", "--sep", ";"}).status, 0);
    const std::string exported = ReadFile(dir.Path() / "export.txt");

    struct Case
    {
        const char* command;
        const std::string& bytes;
    } const cases[] = {
        {"save in.log /dev/stdout", saved},
        {"save in.log -", saved},
        {"export in.log /dev/stdout --sep ';'", exported},
        {"export in.log - --sep ';'", exported},
        {"save in.log /dev/stderr", saved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        WriteFile(dir.Path() / "journal.txt", "journal\n");
        // The quotes keep a build path with blanks in one piece for the shell.
        const std::string tool = "'" + kTool + "' " + c.command;
        // The first group appends to a journal that already has a line, the second writes between
        // two echoes into a file truncated once. Standard error goes to the same file, so a stray
        // message would break the comparison, and /dev/stderr can be tested like the rest. A
        // failure of the first run skips the second group and shows in the status; the second run
        // is judged by the content of out.txt.
        const ToolResult r =
            RunProgram("/bin/sh",
                       {"-c", "{ " + tool + "; } >> journal.txt 2>&1 && { echo before; " + tool +
                                  "; echo after; } > out.txt 2>&1"},
                       dir.Path().string());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadFile(dir.Path() / "journal.txt"), "journal\n" + c.bytes);
        EXPECT_EQ(ReadFile(dir.Path() / "out.txt"), "before\n" + c.bytes + "after\n");
    }
    // "-" must mean standard output and not create a file of that name.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "-"));
}

TEST(DravlogInstallation, MissingArchiveEndsWithTheInstallationMessagesPosix)
{
    // A copy of the tool in a folder without the resource archive beside it.
    TempDir dir;
    const std::string bin = (dir.Path() / "bin").string();
    mkdir(bin.c_str(), 0755);
    WriteFile(bin + "/dravlog", ReadFile(kTool));
    // Copying the bytes does not carry over the permission to execute, so it is set here.
    chmod((bin + "/dravlog").c_str(), 0755);
    WriteFile(dir.Path() / "ex.log", MakeLogFile(ExampleLines()));

    const ToolResult r = RunProgram(bin + "/dravlog", {"check", "ex.log"}, dir.Path().string());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Resource file missing or invalid\n"
                     "Some components of the application are missing,\n"
                     "please check the installation.\n");
    // The tool gives up before it checks the log, which is valid, so no result line may appear.
    EXPECT_EQ(r.out, "");
}
#endif

#ifdef _WIN32
// Names outside any code page reach the tool through the wide command line,
// and another spelling of the file read (case, separators) is still that file.
TEST_F(DravlogTest, NonAsciiNamesAndOtherSpellingsWindows)
{
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "f" of "fstand" would become part of \xbc.
    const std::string folder = "Pr\xc3\xbc"
                               "fstand";
    std::filesystem::create_directory(dir.Path() / std::filesystem::u8path(folder));
    WriteFile(dir.Path() / std::filesystem::u8path(folder) / "in.log", MakeLogFile(ExampleLines()));
    const std::string in = folder + "\\in.log";
    const std::string out = folder + "\\out.dlog";
    ToolResult r = Run({"save", in, out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / std::filesystem::u8path(folder) / "out.dlog"));
    r = Run({"check", out});
    EXPECT_EQ(r.status, 0) << r.out << r.err;

    const std::string damaged = MakeLogFile(ThreeDataSetsSecondBroken());
    for (const std::string& spelling :
         {folder + "\\IN.LOG", folder + "/in.log", ".\\" + folder + "\\in.log"}) {
        SCOPED_TRACE(spelling);
        // The damaged input makes a save lose data, so the refusal must come for each spelling. A
        // spelling not recognised as the input would overwrite it.
        WriteFile(dir.Path() / std::filesystem::u8path(folder) / "in.log", damaged);
        r = Run({"save", in, spelling});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("Give --force to replace it anyway."), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(dir.Path() / std::filesystem::u8path(folder) / "in.log"), damaged);
    }
}
#endif

} // namespace
