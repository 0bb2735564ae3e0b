// Writing export files: what each part of the dialect does to a small file,
// compressed output, and targets that cannot be written.

#include "expected_export.h"
#include "export/core/export_file.h"
#include "export/core/export_settings.h"
#include "export_fixture.h"

#include "log_capture.h"
#include "logfile/log_settings.h"
#include "temp_dir.h"
#include "tool_runner.h"
#include "unprivileged.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <filesystem>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

class ExportFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLogFileExt("dlog");
        WriteFile(m_dir.Path() / "in.log", MakeLogFile(TwoDataSetLines()));
    }

    ChanSetList List() const { return LoadList(m_dir.File("in.log")); }

    /// The export's bytes, or the failure.
    std::string Export(const LogWriterOptions& options, const std::string& name = "out.txt")
    {
        LogCapture log;
        EXPECT_TRUE(ExportLogFile(m_dir.File(name), List(), options));
        EXPECT_TRUE(log.messages.empty()) << log.messages.front();
        return ReadFile(m_dir.Path() / name);
    }

    TempDir m_dir;
};

// Each dialect's whole file; the expected files were read through line by
// line. In the file dialect "MODE, 3" is not repeated, the time column has no
// heading, and a whole-second interval gives whole-second stamps. The process
// runs in the C locale, whose date notation is month first, and whose
// "Default" date format stands for it in every DATE FORMAT entry. A field
// holding the separator is quoted, its quotes doubled; a point as separator
// shows what a decimal comma under the comma separator gets.
TEST_F(ExportFile, EachDialectWritesTheWholeExpectedFile)
{
    struct Case
    {
        const char* expected;
        LogWriterOptions options;
    } const cases[] = {
        {"file-dialect.csv", ExportWriterOptions(",", 1, 1, 1)},
        {"locale-dates.csv", ExportWriterOptions(",", 1, 0, 1)},
        {"space-separator.txt", ExportWriterOptions(" ", 1, 1, 1)},
        {"point-separator.txt", ExportWriterOptions(".", 1, 1, 1)},
        {"semicolon-separator.csv", ExportWriterOptions(";", 1, 1, 1)},
    };
    for (const Case& c : cases)
        ExpectExport(c.expected, Export(c.options));
}

TEST_F(ExportFile, TranslatedTextsTakeTheLogTextCatalogue)
{
    ScopedTranslations german({}, {{"Water", "Wasser"},
                                   {"---", "n.v."},
                                   {"FLOW", "DURCHFLUSS"},
                                   {"OUTSIDE DIAMETER", "AUSSENDURCHMESSER"},
                                   {"Default", "Standard"}});
    ExpectExport("translated-texts.csv", Export(ExportWriterOptions(",", 1, 0, 0)));
}

// The German locale is made with localedef, which the Windows build has not.
#ifndef _WIN32
TEST_F(ExportFile, GermanLocaleQuotesDecimalCommas)
{
    if (!HaveGermanLocale())
        GTEST_SKIP() << "no German locale (de_DE.UTF-8) could be made or found";
    GermanLocaleEnv german;
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8"));
    // Loaded after the switch: the records format their numbers when first shown.
    const std::string text = Export(ExportWriterOptions(",", 0, 0, 1));
    std::setlocale(LC_ALL, previous.c_str());
    ExpectExport("german-locale.csv", text);
}
#endif

TEST_F(ExportFile, CompressedByName)
{
    const LogWriterOptions options = ExportWriterOptions(";", 1, 1, 1);
    const std::string plain = Export(options, "plain.txt");
    for (const std::string name : {"out.csv.gz", "out.CSV.GZ", "out.dlog"}) {
        const std::string bytes = Export(options, name);
        ASSERT_GT(bytes.size(), 2u);
        ASSERT_EQ(bytes.substr(0, 2), "\x1f\x8b") << name;
        EXPECT_EQ(Gunzip(bytes), plain) << name;
    }
}

#ifndef _WIN32
struct FailingTarget
{
    const char* why;
    std::string path;
    std::string message; ///< what the error must say
};

void ExpectReportedFailure(const FailingTarget& target, const ChanSetList& list)
{
    LogCapture log;
    EXPECT_FALSE(
        ExportLogFile(wxString::FromUTF8(target.path), list, ExportWriterOptions(",", 1, 1, 1)))
        << target.why;
    ASSERT_EQ(log.messages.size(), 1u) << target.why;
    EXPECT_EQ(log.levels[0], wxLOG_Error);
    EXPECT_NE(log.messages[0].utf8_string().find(target.message), std::string::npos)
        << log.messages[0];
}

TEST_F(ExportFile, TargetsThatCannotBeWrittenAreReportedAndLeaveNothingPosix)
{
    const ChanSetList list = List();
    const std::string missing = (m_dir.Path() / "no" / "such" / "out.csv").string();
    ExpectReportedFailure(
        {"missing folder", missing, "Cannot create '" + missing + "'. (error 2: No such file"},
        list);
    if (access("/dev/full", W_OK) == 0)
        ExpectReportedFailure({"full device", "/dev/full",
                               "Cannot write '/dev/full'; the file was not changed. (error 28: "
                               "No space left on device)"},
                              list);
    const std::string folder = m_dir.MakeDir("locked").utf8_string();
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
    RunAsUnprivileged(
        [&] {
            ExpectReportedFailure(
                {"read-only folder", folder + "/out.csv",
                 "Cannot create '" + folder + "/out.csv'. (error 13: Permission denied)"},
                list);
        },
        {m_dir.Path(), folder});
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    for (const std::string& entry : m_dir.Entries())
        EXPECT_TRUE(entry == "in.log" || entry == "locked") << "left behind: " << entry;
}

// The file system refuses more bytes half-way through a large export: the
// old file stays as it was and no temporary file is left beside it.
TEST_F(ExportFile, FailingPartWayKeepsTheOldFilePosix)
{
    std::vector<std::string> lines = TwoDataSetLines();
    lines.resize(17); // up to the heading line of the first data set
    for (int r = 0; r <= 6000; ++r)
        lines.push_back(std::to_string(r) + ".25, 100.5");
    lines.push_back("STOP, 05/03/09, 15:10:00"); // 6001 rows of 0.5 s
    WriteFile(m_dir.Path() / "big.log", MakeLogFile(lines));
    const ChanSetList list = LoadList(m_dir.File("big.log"));
    ASSERT_EQ(list.size(), 1u);
    WriteFile(m_dir.Path() / "out.csv", "precious");

    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 16 * 1024;
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written;
    LogCapture log;
    {
        written = ExportLogFile(m_dir.File("out.csv"), list, ExportWriterOptions(",", 1, 1, 1));
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].utf8_string(),
              "Cannot write '" + m_dir.File("out.csv").utf8_string() +
                  "'; the file was not changed. (error 27: File too large)");
    EXPECT_EQ(ReadFile(m_dir.Path() / "out.csv"), "precious");
    EXPECT_EQ(m_dir.Entries(), (std::vector<std::string>{"big.log", "in.log", "out.csv"}));
}

// Rows are stamped in local time; across the clock changes the stamps jump
// and repeat exactly as the toolkit's own formatting of each row's time.
TEST(ExportTimeStamps, FollowLocalTimeAcrossClockChangesPosix)
{
    if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin"))
        GTEST_SKIP() << "no time-zone data";
    struct Case
    {
        const char* interval;
        const char* start; // date, time
        const char* stop;
        int rows;
    } const cases[] = {
        {"0.5", "26/03/23, 01:59:00", "26/03/23, 03:01:00", 241},  // 02:00 is skipped
        {"7.5", "29/10/23, 01:59:00", "29/10/23, 03:59:00", 1441}, // 02:00-03:00 twice
        {"30", "29/10/23, 01:59:00", "29/10/23, 03:59:00", 361},
    };
    TempDir dir;
    std::optional<ScopedEnv> zone;
    zone.emplace("TZ", std::string("Europe/Berlin"));
    tzset();
    for (const Case& c : cases) {
        std::vector<std::string> lines = TwoDataSetLines();
        lines.resize(17);
        lines[12] = std::string("INTERVAL, ") + c.interval + ", s";
        lines[15] = std::string("START, ") + c.start;
        for (int r = 0; r < c.rows; ++r)
            lines.push_back(std::to_string(r) + ", 1");
        lines.push_back(std::string("STOP, ") + c.stop);
        WriteFile(dir.Path() / "dst.log", MakeLogFile(lines));
        const ChanSetList list = LoadList(dir.File("dst.log"));
        ASSERT_EQ(list.size(), 1u) << c.start;
        const MeasurementData& data = *list[0].second->data;
        ASSERT_EQ(data.rows, uint32_t(c.rows));

        ASSERT_TRUE(ExportLogFile(dir.File("out.csv"), list, ExportWriterOptions(",", 1, 1, 1)));
        const std::vector<std::string> out = CrlfLines(ReadFile(dir.Path() / "out.csv"));
        ASSERT_EQ(out.size(), 18u + c.rows);
        const bool ms = std::string(c.interval).find('.') != std::string::npos;
        for (int r = 0; r < c.rows; ++r) {
            const wxString expected =
                RowTime(data, r).Format(ms ? "%d/%m/%y %H:%M:%S.%l" : "%d/%m/%y %H:%M:%S");
            ASSERT_EQ(out[16 + r], expected.utf8_string() + "," + std::to_string(r) + ",1")
                << c.start << " row " << r;
        }
    }
    zone.reset();
    tzset();
}
#endif

#ifdef _WIN32
// A folder whose name no code page of the system need hold ("Prüfstand").
TEST_F(ExportFile, NonAsciiFolderWindows)
{
    const std::string folder = "Pr\xc3\xbc"
                               "fstand";
    m_dir.MakeDir(folder);
    const wxString out = m_dir.File(folder + "/out.csv");
    const ChanSetList list = List();
    LogCapture log;
    ASSERT_TRUE(ExportLogFile(out, list, ExportWriterOptions(",", 1, 1, 1)));
    EXPECT_TRUE(log.messages.empty());
    const std::string written =
        ReadFile(m_dir.Path() / std::filesystem::u8path(folder) / "out.csv");
    EXPECT_EQ(written.compare(0, 9, "#HEADER\r\n"), 0) << written.substr(0, 40);
    std::vector<std::string> entries = m_dir.Entries();
    std::sort(entries.begin(), entries.end()); // the system lists them in its own order
    EXPECT_EQ(entries, (std::vector<std::string>{folder, "in.log"}));
}
#endif

} // namespace
