// The rows of a table read in runs, and split over a second thread, give
// what reading them one by one gives: the same cells, marks, extremes, row
// counts, messages and checksum verdicts, on the fuzz corpus, on hostile
// tables and on damaged, cut-off and checksum-failing files.

#include "logfile/log_loader.h"
#include "logfile/log_reader.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using RowReading = LogReader::RowReading;

// Sets how readers read rows while alive; every other test gets the default.
class ScopedRowReading
{
public:
    ScopedRowReading(RowReading mode, size_t splitBytes)
    {
        LogReader::SetRowReading(mode, splitBytes);
    }
    ~ScopedRowReading() { LogReader::SetRowReading(RowReading::Parallel); }
    ScopedRowReading(const ScopedRowReading&) = delete;
    ScopedRowReading& operator=(const ScopedRowReading&) = delete;
};

std::string Bits(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(bits));
    return text;
}

// Everything a load gives, cell by cell.
std::string Describe(bool ok, const ChanSetListPtr& list, const std::vector<wxString>& errors)
{
    std::ostringstream out;
    out << (ok ? "opened" : "not opened") << "\n";
    for (const wxString& e : errors)
        out << "message: " << Utf8(e) << "\n";
    if (!ok || !list)
        return out.str();
    for (const ChanSetPair& pair : *list) {
        const MeasurementData& data = *pair.second->data;
        out << "data set " << pair.first << ": " << data.rows << " rows from "
            << data.start.GetValue().GetValue() << " to " << data.stop.GetValue().GetValue()
            << (data.noStopLine ? " (no stop line)" : "") << ", " << data.extraLines.size()
            << " extra lines\n";
        for (const DataColumn& column : data.columns) {
            out << " column " << Utf8(column.headingText.str()) << " min " << Bits(column.min)
                << " max " << Bits(column.max) << " marks " << column.marks.size() << "/"
                << column.marks.RunCount() << ":";
            for (size_t r = 0; r < column.values.size(); ++r) {
                out << " " << Bits(column.values[r]);
                if (r < column.marks.size() && column.marks.IdAt(r) != 0)
                    out << "'" << Utf8(column.marks[r]) << "'";
            }
            out << "\n";
        }
    }
    return out.str();
}

std::string LoadWith(RowReading mode, size_t splitBytes, const std::string& bytes)
{
    ScopedRowReading reading(mode, splitBytes);
    LogCapture capture;
    ChanSetListPtr list;
    const bool ok = LoadLogStream(std::make_shared<StringInputStream>(bytes), "rows", list);
    return Describe(ok, list, capture.Errors());
}

// The bytes loaded one by one, in runs, and split at every size from a
// couple of lines up; returns the outcome of reading one by one.
std::string ExpectSameEveryWay(const std::string& bytes)
{
    const std::string serial = LoadWith(RowReading::OneByOne, LogReader::kSplitBytes, bytes);
    EXPECT_EQ(LoadWith(RowReading::Runs, LogReader::kSplitBytes, bytes), serial) << "in runs";
    for (size_t split : {size_t(2), size_t(100), size_t(4096), LogReader::kSplitBytes})
        EXPECT_EQ(LoadWith(RowReading::Parallel, split, bytes), serial) << "split from " << split;
    return serial;
}

// A data set of one channel and `columns` columns with the given rows, a row a second.
std::string Table(const std::string& tag, const std::string& sw, size_t columns,
                  const std::vector<std::string>& rows, bool stop = true)
{
    std::string heading;
    for (size_t c = 0; c < columns; ++c)
        heading +=
            (c ? "," : "") + std::string(c + 1 == columns ? "CH1:TOT[m3]" : "CH1:FLOW[m3/h]");
    std::string text = "#HEADER\n" + tag +
                       ", Site, 05/03/09, 00:00:00\nProduct, A100, 1\nHW, 1.00, 2.00, SW, " + sw +
                       ", 1.02\n#PARAMETER\nCH1\n#PARAMETER\nCOMMON\nINTERVAL, 1, s\nDATE FORMAT, "
                       "dd/mm/yy,\n#Data\nSTART, 05/03/09, 00:00:00\n" +
                       heading + "\n";
    for (const std::string& row : rows)
        text += row;
    if (stop) {
        const size_t last = rows.empty() ? 0 : rows.size() - 1;
        char line[64];
        std::snprintf(line, sizeof line, "STOP, 05/03/09, %02zu:%02zu:%02zu\n", last / 3600,
                      last / 60 % 60, last % 60);
        text += line;
    }
    return text;
}

// Rows of four cells, seeded: numbers of every width and notation, blanks and
// CRs round the cells, known and new marks, empty cells, and now and then a
// row that is not plain (short, long, text beyond ASCII, a comment line).
std::vector<std::string> MixedRows(size_t count, unsigned seed, bool odd)
{
    std::mt19937 random(seed);
    const char* numbers[] = {"44.8310",    "-1.5",     "+0",   "1482",
                             "1e3",        "2.5E-3",   ".5",   "5.",
                             "123456.801", "0.000001", "-0.0", "9007199254740993",
                             "1e400",      "4e-330"};
    const char* marks[] = {"---", "???", "E05", "", " --- ", "e12", "ERR", "OVR", "X1", "X2"};
    std::vector<std::string> rows;
    for (size_t r = 0; r < count; ++r) {
        std::string row;
        const unsigned kind = random() % 200;
        if (odd && kind == 0) {
            rows.push_back("1.0, 2.0\n"); // short: padded
            continue;
        }
        if (odd && kind == 1) {
            rows.push_back("1.0, 2.0, 3.0, 4.0, 5.0\n"); // long
            continue;
        }
        if (odd && kind == 2) {
            rows.push_back("1.0, \xc3\xa9t\xc3\xa9, 3.0, 4.0\n");
            continue;
        }
        if (odd && kind == 3) {
            rows.push_back("# a note\n");
            continue;
        }
        if (odd && kind == 4) {
            rows.push_back("   \r\n");
            continue;
        }
        for (int c = 0; c < 4; ++c) {
            if (c)
                row += random() % 8 == 0 ? " ,\t" : ",";
            const unsigned pick = random() % 100;
            if (pick < 3)
                row += marks[random() % (odd ? 10 : 4)];
            else
                row += numbers[random() % 14];
        }
        row += random() % 2 ? "\r\n" : "\n";
        rows.push_back(row);
    }
    return rows;
}

TEST(PlainRows, FuzzCorpusLoadsAlikeEveryWay)
{
    size_t files = 0;
    for (const char* folder : {"corpus", "regressions"}) {
        const fs::path path = fs::path(DRAV_FUZZ_DIR) / folder;
        for (const auto& entry : fs::directory_iterator(path)) {
            if (!entry.is_regular_file() || entry.path().filename() == "README.md")
                continue;
            SCOPED_TRACE(entry.path().filename().string());
            ExpectSameEveryWay(ReadBytes(entry.path()));
            ++files;
        }
    }
    EXPECT_GE(files, 20u);
}

TEST(PlainRows, TablesLoadAlikeEveryWay)
{
    struct Case
    {
        const char* why;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"plain rows past the reader's buffer, CRLF and LF, known marks",
         WithEnd(Table("T01", "3.10", 4, MixedRows(60000, 1, false)))},
        {"odd rows among them: padding, extra fields, new marks, comments",
         WithEnd(Table("T01", "3.10", 4, MixedRows(60000, 2, true)))},
        {"read strictly: new marks fail their rows, short rows are errors",
         WithEnd(Table("T01", "2.10", 4, MixedRows(30000, 3, true)))},
        {"a second data set after the STOP line, the first without rows",
         WithEnd(Table("T01", "3.10", 4, {}) + Table("T02", "3.10", 4, MixedRows(30000, 4, true)))},
        {"a table that runs into the end line without a STOP line",
         WithEnd(Table("T01", "3.10", 4, MixedRows(30000, 5, true), false))},
        {"one column: empty lines are rows of an empty cell",
         WithEnd(Table("T01", "3.10", 1, std::vector<std::string>(40000, "\n")))},
        {"a STOP line written in lower case, then rows outside any table",
         WithEnd(Table("T01", "3.10", 2, std::vector<std::string>(3000, "1,2\n")) +
                 "stop,05/03/09,00:00:00\n1,2\n3,4\n")},
        {"the text of a mark that is also a first field STOP",
         WithEnd(Table("T01", "3.10", 2, {"1,STOP\n", "2,3\n", "STOP,1\n", "4,5\n"}))},
        {"rows before the first header, not counted",
         "1,2\n3,4\n" + WithEnd(Table("T01", "3.10", 2, std::vector<std::string>(5000, "1,2\n")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string outcome = ExpectSameEveryWay(c.text);
        EXPECT_NE(outcome.find("data set"), std::string::npos)
            << "nothing loaded: the case tests nothing";
    }
}

TEST(PlainRows, ChecksumAndCountHoldOnDamagedFiles)
{
    // Large enough that the second thread reads part of it.
    const std::string counted = Table("T01", "3.10", 4, MixedRows(80000, 6, false));
    const std::string whole = WithEnd(counted);
    const std::string clean = ExpectSameEveryWay(whole);
    EXPECT_EQ(clean.find("message:"), std::string::npos) << clean.substr(0, 2000);

    // A digit changed far into the file: the rows still load, the checksum fails.
    std::string damaged = counted;
    const size_t at = damaged.find_first_of("0123456789", damaged.size() * 3 / 4);
    damaged[at] = damaged[at] == '7' ? '8' : '7';
    char expected[64];
    std::snprintf(expected, sizeof expected, "Checksum failed %08lx.",
                  static_cast<unsigned long>(Adler(damaged)));
    const std::string failed = ExpectSameEveryWay(damaged + EndLineFor(counted));
    EXPECT_NE(failed.find(expected), std::string::npos) << failed.substr(0, 2000);

    // The end line's count one byte short, its checksum right.
    const std::string endLine = EndLineFor(counted);
    const std::string shortCount = Replace(endLine, std::to_string(counted.size()) + ",",
                                           std::to_string(counted.size() - 1) + ",");
    const std::string miscounted = ExpectSameEveryWay(counted + shortCount);
    EXPECT_NE(miscounted.find("Length check failed " + std::to_string(counted.size()) + "."),
              std::string::npos)
        << miscounted.substr(0, 2000);

    // Cut off in a row and after a row: truncated, the rows before it kept.
    for (size_t cut : {whole.size() / 2 + 3, counted.size() - 1, counted.size()}) {
        SCOPED_TRACE(cut);
        const std::string truncated = ExpectSameEveryWay(whole.substr(0, cut));
        EXPECT_NE(truncated.find("file truncated at line"), std::string::npos);
    }
}

} // namespace
