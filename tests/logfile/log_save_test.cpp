#include "logfile/date_text.h"
#include "logfile/log_loader.h"
#include "logfile/log_settings.h"
#include "logfile/log_writer.h"
#include "system_errors.h"
#include "test_support.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

ChanSetListPtr Reload(const wxString& name)
{
    LogCapture capture;
    ChanSetListPtr list;
    EXPECT_TRUE(LoadLogFile(name, list));
    EXPECT_EQ(capture.Errors(), std::vector<wxString>{}) << "a saved file reloads cleanly";
    return list;
}

class LogFileExtScope
{
public:
    explicit LogFileExtScope(const char* ext) { SetLogFileExt(ext); }
    ~LogFileExtScope() { SetLogFileExt(wxString()); }
};

std::vector<wxString> Texts(const wxArrayString& lines)
{
    return {lines.begin(), lines.end()};
}

void ExpectSameEntries(const std::vector<ParamEntry>& a, const std::vector<ParamEntry>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name.Text(), b[i].name.Text());
        EXPECT_EQ(a[i].value.Text(), b[i].value.Text());
        EXPECT_EQ(a[i].unit.Text(), b[i].unit.Text());
    }
}

// Everything a reload must give back; values compared after rounding to
// the six significant digits the writer keeps.
void ExpectSameData(const ChanSetList& a, const ChanSetList& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("pair " + std::to_string(i));
        EXPECT_EQ(a[i].first, b[i].first);
        const ChanSet& x = *a[i].second;
        const ChanSet& y = *b[i].second;
        EXPECT_EQ(x.header->tagNo, y.header->tagNo);
        EXPECT_EQ(x.header->identifier, y.header->identifier);
        EXPECT_EQ(x.header->dateTime, y.header->dateTime);
        EXPECT_EQ(x.header->model, y.header->model);
        EXPECT_EQ(x.header->serial, y.header->serial);
        EXPECT_EQ(x.header->swRev1.Text(), y.header->swRev1.Text());
        EXPECT_EQ(Texts(x.header->extraLines), Texts(y.header->extraLines));
        EXPECT_EQ(x.param->channel.Text(), y.param->channel.Text());
        ExpectSameEntries(x.param->entries, y.param->entries);
        EXPECT_EQ(Texts(x.param->extraLines), Texts(y.param->extraLines));
        ExpectSameEntries(x.common->entries, y.common->entries);
        EXPECT_EQ(Texts(x.common->extraLines), Texts(y.common->extraLines));
        EXPECT_EQ(x.common->dateFormat, y.common->dateFormat);
        EXPECT_EQ(x.data->start, y.data->start);
        EXPECT_EQ(x.data->stop, y.data->stop);
        EXPECT_EQ(x.data->rows, y.data->rows);
        EXPECT_EQ(x.data->interval, y.data->interval);
        EXPECT_EQ(Texts(x.data->extraLines), Texts(y.data->extraLines));
        ASSERT_EQ(x.data->columns.size(), y.data->columns.size());
        for (size_t c = 0; c < x.data->columns.size(); ++c) {
            const DataColumn& p = x.data->columns[c];
            const DataColumn& q = y.data->columns[c];
            EXPECT_EQ(p.heading, q.heading);
            EXPECT_EQ(p.channel.Text(), q.channel.Text());
            for (uint32_t r = 0; r < x.data->rows; ++r) {
                EXPECT_EQ(p.marks[r], q.marks[r]) << "column " << c << " row " << r;
                if (std::isnan(p.values[r])) {
                    EXPECT_TRUE(std::isnan(q.values[r])) << "column " << c << " row " << r;
                } else {
                    EXPECT_EQ(std::stod(wxString::Format("%.6g", p.values[r]).ToStdString()),
                              q.values[r])
                        << "column " << c << " row " << r;
                }
            }
        }
    }
}

// Two data sets, two channels in the first, marks, unrecognised lines, values
// with more digits than the writer keeps.
std::string RichFile()
{
    std::string first = Replace(Tagged("T01"), "UNITS, m3/h,\n",
                                "UNITS, m3/h,\n#PARAMETER\nCH2\nFLUID, \xC3\x96l,\n#NOTE, a\n");
    first =
        Replace(first, "CH1:TOT[m3]\n12.5, 100.2\n---,\n",
                "CH1:TOT[m3], CH2:VEL[m/s]\n12.3456789, 123456789, E05\n---, , 0.000012345678\n");
    first = Replace(first, "1.02\n", "1.02\nMODE, 3\n");
    first = Replace(first, "14:20:10\n", "14:20:10\nremark\n");
    std::string second = Replace(Tagged("T02"), "DATE FORMAT, dd/mm/yy", "DATE FORMAT, yy/mm/dd");
    second = Replace(second, "Site 7, 05/03/09", "Site 7, 09/03/05");
    second = Replace(second, "START, 05/03/09", "START, 09/03/05");
    second = Replace(second, "STOP, 05/03/09", "STOP, 09/03/05");
    second = Replace(second, "---,", "n/a, -0");
    return first + second;
}

TEST(SaveLogFile, RoundTripKeepsTheData)
{
    TempDir dir;
    const ChanSetList list = ListOf(RichFile());
    ASSERT_EQ(list.size(), 3u);

    const wxString name = dir.File("copy.log");
    const Saved saved = Save(name, list);
    ASSERT_TRUE(saved.ok);
    EXPECT_TRUE(saved.errors.empty());
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"copy.log"});

    const ChanSetListPtr reloaded = Reload(name);
    ASSERT_TRUE(reloaded);
    ExpectSameData(list, *reloaded);
    const DataColumn& total = (*reloaded)[0].second->data->columns[1];
    EXPECT_EQ(total.values[0], 1.23457e8) << "six significant digits";
    EXPECT_EQ((*reloaded)[0].second->data->columns[2].marks[0], "E05");
    EXPECT_EQ((*reloaded)[1].second->param->fluid.value.Text(), wxString(L"\u00D6l"));

    // Saving what was reloaded changes nothing any more.
    const std::string first = ReadBytes(dir.Path() / "copy.log");
    ASSERT_TRUE(Save(dir.File("again.log"), *reloaded).ok);
    EXPECT_EQ(ReadBytes(dir.Path() / "again.log"), first);
}

TEST(SaveLogFile, CompressesByName)
{
    TempDir dir;
    const ChanSetList list = ListOf(kExample + Tagged("T02"));
    const std::string plain = [&] {
        EXPECT_TRUE(Save(dir.File("plain.txt"), list).ok);
        return ReadBytes(dir.Path() / "plain.txt");
    }();
    ASSERT_EQ(plain.substr(0, 9), "#HEADER\r\n");

    struct Case
    {
        const char* ext;
        const char* name;
        bool compressed;
    } cases[] = {
        {"dlog", "a.dlog", true}, {"dlog", "b.gz", true},     {"dlog", "C.GZ", true},
        {"dlog", "D.DLOG", true}, {"dlog", "e.log", false},   {"dlog", "f.dlog.bak", false},
        {"dlog", "gdlog", false}, {"DLOG", "h.DLOG", false},  {"DLOG", "i.dlog", false},
        {"", "j.", false},        {"dlog", "k.tar.gz", true},
    };
    for (const auto& c : cases) {
        LogFileExtScope ext(c.ext);
        const Saved saved = Save(dir.File(c.name), list);
        ASSERT_TRUE(saved.ok) << c.name;
        const std::string bytes = ReadBytes(dir.Path() / c.name);
        const bool gzip = bytes.size() > 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b';
        EXPECT_EQ(gzip, c.compressed) << c.name << " with extension " << c.ext;
        EXPECT_EQ(gzip ? Gunzip(bytes) : bytes, plain)
            << c.name << ": the end line counts the bytes before compression";
        const ChanSetListPtr reloaded = Reload(dir.File(c.name));
        ASSERT_TRUE(reloaded);
        EXPECT_EQ(reloaded->size(), 2u) << c.name;
    }
}

#ifndef _WIN32
TEST(SaveLogFile, KeepsThePermissionsOfTheFileItReplacesPosix)
{
    TempDir dir;
    const fs::path target = dir.Path() / "kept.log";
    WriteBytes(target, "old\n");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(Save(dir.File("kept.log"), ListOf(kExample)).ok);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_NE(ReadBytes(target), "old\n");

    const mode_t old = umask(027);
    const bool saved = Save(dir.File("new.log"), ListOf(kExample)).ok;
    umask(old);
    ASSERT_TRUE(saved);
    EXPECT_EQ(fs::status(dir.Path() / "new.log").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(SaveLogFile, WritesThroughASymbolicLinkPosix)
{
    TempDir dir;
    WriteBytes(dir.Path() / "real.log", "old\n");
    fs::create_symlink("real.log", dir.Path() / "link.log");
    ASSERT_TRUE(Save(dir.File("link.log"), ListOf(kExample)).ok);
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.log"));
    EXPECT_EQ(ReadBytes(dir.Path() / "real.log").substr(0, 9), "#HEADER\r\n");
    EXPECT_EQ(Reload(dir.File("link.log"))->size(), 1u);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"link.log", "real.log"}));
}
#endif

// What every failed save must leave behind: the old file as it was, no
// temporary file, one error message naming the file, false.
void ExpectFailedSave(const TempDir& dir, const Saved& saved, const wxString& name,
                      const std::string& oldContent, const char* why)
{
    EXPECT_FALSE(saved.ok) << why;
    ASSERT_EQ(saved.errors.size(), 1u) << why;
    EXPECT_NE(saved.errors[0].Find("'" + name + "'"), wxNOT_FOUND) << Utf8(saved.errors[0]);
    EXPECT_EQ(ReadBytes(dir.Path() / "old.log"), oldContent) << why;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"old.log"}) << why;
}

TEST(SaveLogFile, FailureLeavesTheOldFileAlone)
{
    TempDir dir;
    const std::string oldContent = WithEnd(kExample);
    WriteBytes(dir.Path() / "old.log", oldContent);
    const wxString name = dir.File("old.log");

    // A text without a UTF-8 form stops the writer half-way.
    {
        std::string text = Tagged("T09");
        ChanSetList list = ListOf(kExample + text);
        auto header = std::make_shared<HeaderRec>(*list[1].second->header);
        header->identifier = wxString(L"Site ") + wxUniChar(0xD800);
        auto set = std::make_shared<ChanSet>(*list[1].second);
        set->header = header;
        list[1].second = set;
        const Saved saved = Save(name, list);
        ExpectFailedSave(dir, saved, name, oldContent, "unencodable text");
        EXPECT_TRUE(saved.errors[0].StartsWith("Cannot write '" + name + "'"))
            << Utf8(saved.errors[0]);
    }
}

#ifndef _WIN32
TEST(SaveLogFile, FileSizeLimitLeavesTheOldFileAlonePosix)
{
    TempDir dir;
    const std::string oldContent = WithEnd(kExample);
    WriteBytes(dir.Path() / "old.log", oldContent);
    const wxString name = dir.File("old.log");

    // The file system refuses the bytes (file size limit) when they are flushed.
    {
        std::string many;
        for (int i = 0; i < 200; ++i)
            many += Tagged("T" + std::to_string(i));
        const ChanSetList list = ListOf(many);
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = 4096;
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        Saved saved;
        {
            LogCapture capture;
            saved.ok = SaveLogFile(name, list);
            saved.errors = capture.Errors();
        }
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        ExpectFailedSave(dir, saved, name, oldContent, "file size limit");
        EXPECT_NE(saved.errors[0].Find("error 27"), wxNOT_FOUND)
            << "the system's reason is appended: " << Utf8(saved.errors[0]);
    }
}
#endif

TEST(SaveLogFile, TargetsThatCannotBeWritten)
{
    TempDir dir;
    const ChanSetList list = ListOf(kExample);
    {
        const wxString name = dir.File("missing/x.log");
        const Saved saved = Save(name, list);
        EXPECT_FALSE(saved.ok);
        ASSERT_EQ(saved.errors.size(), 1u);
        EXPECT_TRUE(saved.errors[0].StartsWith("Cannot create '" + name + "'."))
            << Utf8(saved.errors[0]);
        const std::string notFound = "error " + std::to_string(MissingFolderError());
        EXPECT_NE(saved.errors[0].Find(notFound), wxNOT_FOUND) << Utf8(saved.errors[0]);
    }
    {
        fs::create_directory(dir.Path() / "folder.log");
        const Saved saved = Save(dir.File("folder.log"), list);
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.errors.size(), 1u);
        EXPECT_TRUE(fs::is_directory(dir.Path() / "folder.log"));
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"folder.log"});
    }
}

#ifndef _WIN32
TEST(SaveLogFile, ReadOnlyFolderPosix)
{
    TempDir dir;
    const std::string oldContent = WithEnd(kExample);
    WriteBytes(dir.Path() / "old.log", oldContent);
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    const wxString name = dir.File("old.log");
    const ChanSetList list = ListOf(kExample + Tagged("T02"));
    RunAsUnprivileged(
        [&] { ExpectFailedSave(dir, Save(name, list), name, oldContent, "read-only folder"); },
        {dir.Path(), dir.Path() / "old.log"});
}

TEST(SaveLogFile, DeviceTargetIsWrittenDirectlyAndItsFailureReportedPosix)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const Saved saved = Save("/dev/full", ListOf(kExample));
    EXPECT_FALSE(saved.ok);
    ASSERT_EQ(saved.errors.size(), 1u);
    EXPECT_TRUE(saved.errors[0].StartsWith("Cannot write '/dev/full'")) << Utf8(saved.errors[0]);
    EXPECT_NE(saved.errors[0].Find("error 28"), wxNOT_FOUND) << Utf8(saved.errors[0]);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));

    // A device that takes the bytes is a success.
    const Saved null = Save("/dev/null", ListOf(kExample));
    EXPECT_TRUE(null.ok);
    EXPECT_TRUE(null.errors.empty());
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}
#endif

TEST(SaveLogFile, TextWithAZeroByteStillPassesItsEndLineCheck)
{
    TempDir dir;
    std::string text = kExample;
    text.replace(text.find("Site 7"), 6, std::string("Si\0te 7", 7));
    const ChanSetList list = ListOf(text);
    ASSERT_EQ(list.size(), 1u);
    for (const char* name : {"zero.log", "zero.gz"}) {
        ASSERT_TRUE(Save(dir.File(name), list).ok);
        const ChanSetListPtr reloaded = Reload(dir.File(name));
        ASSERT_TRUE(reloaded);
        ASSERT_EQ(reloaded->size(), 1u);
        EXPECT_EQ(Utf8((*reloaded)[0].second->header->identifier), std::string("Si\0te 7", 7));
    }
}

// FAULT (data set without STOP line lost on save): a data section that ends
// at the end line gets a computed stop time (start + (rows - 1) * interval,
// in milliseconds), but the writer puts it on a STOP line with whole seconds.
// When the span is not a whole number of seconds, or the truncated span gives
// another row count, the saved file fails its own row-count check and the
// data set is lost on reload.
TEST(SaveLogFile, DataSetEndingAtTheEndLineSurvivesASave)
{
    TempDir dir;
    for (const char* interval : {"10", "0.5", "1.5", "0.25"}) {
        std::string text = Replace(kExample, "STOP, 05/03/09, 14:20:10\n", "");
        text = Replace(text, "INTERVAL, 10,", std::string("INTERVAL, ") + interval + ",");
        text = Replace(text, "---,\n", "---,\n1, 2\n3, 4\n");
        const ChanSetList list = ListOf(text);
        ASSERT_EQ(list.size(), 1u);
        ASSERT_EQ(list[0].second->data->rows, 4u);
        ASSERT_TRUE(Save(dir.File("nostop.log"), list).ok);

        LogCapture capture;
        ChanSetListPtr reloaded;
        ASSERT_TRUE(LoadLogFile(dir.File("nostop.log"), reloaded));
        EXPECT_EQ(capture.Errors(), std::vector<wxString>{}) << "interval " << interval;
        if (reloaded->size() != 1u) {
            ADD_FAILURE() << "interval " << interval << ": the data set did not come back";
            continue;
        }
        EXPECT_EQ((*reloaded)[0].second->data->rows, 4u) << "interval " << interval;
    }
}

} // namespace

// A file is read strictly when its first data set comes from a software
// revision below 3.0. A data set of such a revision read leniently (a newer
// one came first in its file) may hold what the strict checks refuse: once
// it leads a saved file, the save leaves that out and says so, instead of
// writing a file whose data set would not open again.
TEST(SaveLogFile, OldRevisionDataSetLeadingASaveOpensAgain)
{
    const std::string old = Replace(Tagged("T02"), "SW, 3.10", "SW, 2.50");
    const struct
    {
        const char* what;
        std::string dataSet;
        unsigned long leftOut;
    } cases[] = {
        {"unrecognised lines of the common block",
         Replace(old, "dd/mm/yy,\n#Data", "dd/mm/yy,\n#NOTE, checked\nby hand\n#Data"), 2},
        {"an unknown text in a row", Replace(old, "12.5, 100.2", "n/a, 100.2"), 1},
        {"an error code and a standard mark", Replace(old, "12.5, 100.2", "E05, ???"), 0},
        {"a short row", Replace(old, "12.5, 100.2", "12.5"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ChanSetList list = ListOf(kExample + c.dataSet);
        ASSERT_EQ(Tags(list), (std::vector<wxString>{"T01", "T02"}));
        list.erase(list.begin());
        const wxString name = dir.File("old-first.log");
        LogCapture log;
        ASSERT_TRUE(SaveLogFile(name, list));
        EXPECT_TRUE(log.Errors().empty());
        if (c.leftOut == 0) {
            EXPECT_TRUE(log.Others().empty()) << log.Others().front();
        } else {
            ASSERT_EQ(log.Others().size(), 1u);
            EXPECT_TRUE(log.Others()[0].StartsWith(
                wxString::Format("'%s' was saved without %lu unrecognised lines", name, c.leftOut)))
                << log.Others()[0];
            EXPECT_NE(log.Others()[0].Find("software revision 2.50"), wxNOT_FOUND);
        }

        const ChanSetListPtr reloaded = Reload(name);
        ASSERT_TRUE(reloaded);
        ASSERT_EQ(Tags(*reloaded), std::vector<wxString>{"T02"});
        const MeasurementData& data = *(*reloaded)[0].second->data;
        EXPECT_EQ(data.rows, 2u);
        for (size_t column = 0; column < 2; ++column) {
            const double before = list[0].second->data->columns[column].values[0];
            const double after = data.columns[column].values[0];
            EXPECT_TRUE(after == before || (std::isnan(after) && std::isnan(before))) << column;
        }
        EXPECT_TRUE((*reloaded)[0].second->common->extraLines.IsEmpty());
    }
}

// Saves without an error or a warning, then loads what was saved (null when
// the save said anything or the file did not load).
ChanSetListPtr SaveQuietlyAndReload(const wxString& name, const ChanSetList& list)
{
    LogCapture log;
    const bool saved = SaveLogFile(name, list);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_TRUE(log.Others().empty());
    if (!saved || !log.Errors().empty() || !log.Others().empty())
        return nullptr;
    return Reload(name);
}

// A row of one empty cell, or a data section without columns, is an empty
// line; the strict reader finds no field there. Saved leniently read, such a
// data set leading the file must still open again with its rows.
TEST(SaveLogFile, OldRevisionRowsWithoutAFieldOpenAgain)
{
    const std::string old = Replace(Tagged("T02"), "SW, 3.10", "SW, 2.50");
    const std::string oneColumn =
        Replace(Replace(old, "CH1:FLOW[m3/h], CH1:TOT[m3]", "CH1:FLOW[m3/h]"),
                "12.5, 100.2\n---,\n", "12.5\n\n");
    const struct
    {
        const char* what;
        std::string dataSet;
        size_t columns;
    } cases[] = {
        {"one column, the second row empty", oneColumn, 1},
        {"one column, every row empty", Replace(oneColumn, "12.5\n", "\n"), 1},
        {"no columns", Replace(Replace(oneColumn, "CH1:FLOW[m3/h]\n", "\n"), "12.5\n", "\n"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChanSetList list = ListOf(kExample + c.dataSet);
        ASSERT_EQ(Tags(list), (std::vector<wxString>{"T01", "T02"}));
        list.erase(list.begin());
        const MeasurementData& before = *list[0].second->data;
        ASSERT_EQ(before.rows, 2u);
        ASSERT_EQ(before.columns.size(), c.columns);

        TempDir dir;
        const ChanSetListPtr reloaded = SaveQuietlyAndReload(dir.File("old-first.log"), list);
        ASSERT_TRUE(reloaded);
        ASSERT_EQ(Tags(*reloaded), std::vector<wxString>{"T02"});
        const MeasurementData& after = *(*reloaded)[0].second->data;
        EXPECT_EQ(after.rows, 2u);
        ASSERT_EQ(after.columns.size(), c.columns);
        for (size_t col = 0; col < c.columns; ++col)
            for (uint32_t r = 0; r < 2; ++r) {
                const double x = before.columns[col].values[r], y = after.columns[col].values[r];
                EXPECT_TRUE(x == y || (std::isnan(x) && std::isnan(y))) << r;
                EXPECT_EQ(after.columns[col].marks.IdAt(r), before.columns[col].marks.IdAt(r)) << r;
            }
    }
}

// A newer revision leading the file keeps all of it, as read.
TEST(SaveLogFile, NewRevisionFirstKeepsWhatAnOldOneHolds)
{
    const std::string old = Replace(Tagged("T02"), "SW, 3.10", "SW, 2.50");
    const ChanSetList list =
        ListOf(kExample + Replace(Replace(old, "12.5, 100.2", "n/a, 100.2"), "dd/mm/yy,\n#Data",
                                  "dd/mm/yy,\n#NOTE, checked\n#Data"));
    TempDir dir;
    const ChanSetListPtr reloaded = SaveQuietlyAndReload(dir.File("new-first.log"), list);
    ASSERT_TRUE(reloaded);
    ASSERT_EQ(reloaded->size(), 2u);
    EXPECT_EQ((*reloaded)[1].second->data->columns[0].marks[0], "n/a");
    EXPECT_EQ(Texts((*reloaded)[1].second->common->extraLines),
              std::vector<wxString>{"#NOTE, checked"});
}

namespace {

wxString Iso(const wxDateTime& t)
{
    return t.IsValid() ? FormatDateTime(t, "%Y-%m-%dT%H:%M:%S") : wxString("unknown");
}

// What a reload must give back of each data set, in the terms a save keeps.
std::string Summary(const ChanSetList& list)
{
    std::string out;
    const MeasurementData* previous = nullptr;
    for (const ChanSetPair& pair : list) {
        const ChanSet& set = *pair.second;
        if (set.data.get() == previous)
            continue;
        previous = set.data.get();
        const MeasurementData& d = *set.data;
        out += Utf8(wxString::Format("%s header %s start %s stop %s rows %u columns %zu%s\n",
                                     set.header->tagNo, Iso(set.header->dateTime), Iso(d.start),
                                     Iso(d.stop), d.rows, d.columns.size(),
                                     d.noStopLine ? " no STOP" : ""));
    }
    return out;
}

} // namespace

// Each file opens without a message; once saved it must open again the same
// way, with the same data sets, or the save names the data set it left out
// because no log file can hold it.
TEST(SaveLogFile, CleanFilesOpenAgainOnceSaved)
{
    const std::string noStop = Replace(kExample, "STOP, 05/03/09, 14:20:10\n", "");
    const std::string upToStart = kExample.substr(0, kExample.find("CH1:FLOW"));
    const std::string endHeading = Tagged("T02") + upToStart;
    const std::string endChannel = "#HEADER\n"
                                   "T01, Site 7, 05/03/09, 14:20:00\n"
                                   "Product, A100, 12345\n"
                                   "HW, 1.00, 2.00, SW, 1.50, 1.02\n"
                                   "#PARAMETER\n"
                                   "#END\n"
                                   "OUTSIDE DIAMETER, 114.3, mm\n"
                                   "INTERVAL, 10, s\n"
                                   "DATE FORMAT, dd/mm/yy,\n"
                                   "#Data\n"
                                   "START, 05/03/09, 14:20:00\n"
                                   "CH1:FLOW[m3/h]\n"
                                   "12.5\n";
    const struct
    {
        const char* what;
        std::string file;
        const char* leftOut; // the warning, when a data set is left out
    } cases[] = {
        // A STOP line made up for a table without one asks for a row count
        // of its own: one row at least, and none that fits these intervals.
        {"no STOP line and no row", WithEnd(Replace(noStop, "12.5, 100.2\n---,\n", "")), nullptr},
        {"no STOP line, interval 0", WithEnd(Replace(noStop, "INTERVAL, 10,", "INTERVAL, 0,")),
         nullptr},
        {"no STOP line, interval -10", WithEnd(Replace(noStop, "INTERVAL, 10,", "INTERVAL, -10,")),
         nullptr},
        {"no STOP line, interval 1e300 (its stop lies past year 9999)",
         WithEnd(Replace(noStop, "INTERVAL, 10,", "INTERVAL, 1e300,")), nullptr},
        {"no STOP line behind a data set that has one", WithEnd(kExample + noStop), nullptr},
        {"no columns in a strictly read file",
         WithEnd(Replace(Replace(kExample, "SW, 3.10", "SW, 2.50"),
                         "CH1:FLOW[m3/h], CH1:TOT[m3]\n12.5, 100.2\n---,\n", "\n12.5\n---\n")),
         nullptr},
        // Two digits would give them back as 2020 and 2099.
        {"four-digit years outside 1931-2030",
         WithEnd(Replace(Replace(Replace(kExample, "Site 7, 05/03/09", "Site 7, 05/03/1920"),
                                 "START, 05/03/09", "START, 05/03/2099"),
                         "STOP, 05/03/09", "STOP, 05/03/2099")),
         nullptr},
        // The line after START is the heading whatever it holds; here it is
        // the end line (its count and checksum right), and a line follows it
        // so that the file is not cut short.
        // Likewise a channel block's name, in a strictly read file, whose end
        // line needs no count.
        {"a channel named by the end line",
         Replace(Tagged("T02"), "SW, 3.10", "SW, 2.50") + endChannel,
         "Data set 2 (tag 'T01') was left out of '%s': one of its lines would read as the end "
         "of the file."},
        {"a heading that is the end line", WithEnd(endHeading) + "after the end\n",
         "Data set 2 (tag 'T01') was left out of '%s': one of its lines would read as the end "
         "of the file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ChanSetListPtr loaded;
        {
            LogCapture log;
            ASSERT_TRUE(LoadLogFile(dir.WriteFile("in.log", c.file), loaded));
            ASSERT_EQ(log.Errors(), std::vector<wxString>{}) << "the case must open cleanly";
        }
        const wxString name = dir.File("saved.log");
        LogCapture log;
        ASSERT_TRUE(SaveLogFile(name, *loaded));
        EXPECT_EQ(log.Errors(), std::vector<wxString>{});
        ChanSetList kept = *loaded;
        if (c.leftOut) {
            EXPECT_EQ(log.Others(), std::vector<wxString>{wxString::Format(c.leftOut, name)});
            kept.pop_back();
        } else {
            EXPECT_EQ(log.Others(), std::vector<wxString>{});
        }
        const ChanSetListPtr reloaded = Reload(name);
        ASSERT_TRUE(reloaded);
        EXPECT_EQ(Summary(*reloaded), Summary(kept));
    }
}

// A list put together from several files (data sets copied between them) may
// hold a table without a STOP line anywhere, and a channel saved without the
// first one puts its own column first on each line.
TEST(SaveLogFile, LeavesOutAndNamesWhatOnlyTheEndOfAFileCanHold)
{
    const std::string noStop = Replace(kExample, "STOP, 05/03/09, 14:20:10\n", "");
    const std::string stopMark =
        Replace(kTwoChannels, "4, 5, 6", "4, Stop, 6"); // CH2's first value of row 1
    const struct
    {
        const char* what;
        std::string first; // a file whose data sets go first in the list
        bool dropFirstPair;
        std::vector<wxString> kept;
        const char* leftOut;
    } cases[] = {
        {"no STOP line, rows that a STOP line can count",
         Replace(noStop, "INTERVAL, 10,", "INTERVAL, 0.5,"),
         false,
         {"T01", "T02"},
         nullptr},
        {"no STOP line, no row",
         Replace(noStop, "12.5, 100.2\n---,\n", ""),
         false,
         {"T02"},
         "Data set 1 (tag 'T01') was left out of '%s': it was read without a STOP line, and no "
         "STOP line fits its rows and interval, so only the end of a file can hold it."},
        {"no STOP line, interval 0",
         Replace(noStop, "INTERVAL, 10,", "INTERVAL, 0,"),
         false,
         {"T02"},
         "Data set 1 (tag 'T01') was left out of '%s': it was read without a STOP line, "
         "and no STOP line fits its rows and interval, so only the end of a file can "
         "hold it."},
        {"both channels: CH1 leads the rows", stopMark, false, {"T01", "T01", "T02"}, nullptr},
        {"CH2 alone: a row would begin with Stop",
         stopMark,
         true,
         {"T02"},
         "Data set 1 (tag 'T01') was left out of '%s': one of its rows would read as the end of "
         "its table."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChanSetList list = ListOf(c.first);
        if (c.dropFirstPair)
            list.erase(list.begin());
        const ChanSetList second = ListOf(Tagged("T02"));
        list.push_back({2, second[0].second});

        TempDir dir;
        const wxString name = dir.File("joined.log");
        LogCapture log;
        ASSERT_TRUE(SaveLogFile(name, list));
        EXPECT_EQ(log.Errors(), std::vector<wxString>{});
        EXPECT_EQ(log.Others(), c.leftOut ? std::vector<wxString>{wxString::Format(c.leftOut, name)}
                                          : std::vector<wxString>{});
        const ChanSetListPtr reloaded = Reload(name);
        ASSERT_TRUE(reloaded);
        EXPECT_EQ(Tags(*reloaded), c.kept);
        EXPECT_EQ((*reloaded).back().second->data->rows, 2u);
    }
}

// When every data set is left out, a file holding only the end line would
// take the place of the old one: nothing is written.
TEST(SaveLogFile, NothingIsWrittenWhenNoDataSetCanBeSaved)
{
    ChanSetList list = ListOf(Replace(kTwoChannels, "4, 5, 6", "4, Stop, 6"));
    list.erase(list.begin()); // CH2 alone: a row would begin with Stop
    TempDir dir;
    const wxString name = dir.WriteFile("old.log", "precious\n");
    LogCapture log;
    EXPECT_FALSE(SaveLogFile(name, list));
    EXPECT_EQ(
        log.Errors(),
        std::vector<wxString>{wxString::Format(
            "Nothing was written to '%s': none of the data sets that loaded can be saved.", name)});
    EXPECT_EQ(log.Others().size(), 1u) << "the data set left out is named";
    EXPECT_EQ(ReadBytes(name.ToStdString()), "precious\n");
}
