// Damaged files of every kind, made by seeded random mutations of valid ones:
// loading never crashes or hangs, what loads keeps the record invariants, and
// whatever loaded saves into a file whose end line validates.

#include "logfile/log_loader.h"
#include "logfile/log_streams.h"
#include "logfile/log_writer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Gives the mutations a text that loads completely, with one channel in the first data set and two
// in the second. The first set's revision 3.10 selects non-strict reading. When a mutation gets
// that set rejected, the 2.50 of the second decides instead, so strict reading is reached as well.
std::string Base()
{
    // Two data sets in different modes and date orders, marks, an extra line.
    std::string second = ReplaceAll(kTwoChannels, "3.10", "2.50");
    // The format text and the dates have to change together. Under dd/mm/yy, 09/03/05 is still a
    // valid date, 9 March 2005, so a half-done change would load with the wrong day.
    second = Replace(second, "dd/mm/yy", "yy/mm/dd");
    second = ReplaceAll(second, "05/03/09", "09/03/05");
    return "preamble\n" + WithEnd(kExample + "note after the table\n" + second);
}

// Applies one to four edits, each to the result of the one before. The text may come out empty or
// unchanged, so callers cannot rely on real damage. The standard fixes the sequence of mt19937,
// and adding or dropping a single draw here changes the later rounds.
std::string Mutate(std::string text, std::mt19937& rng)
{
    auto pick = [&](size_t n) { return n == 0 ? size_t(0) : size_t(rng() % n); };
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        const size_t at = pick(text.size() + 1);
        switch (rng() % 8) {
        case 0: // a byte changed to anything
            if (!text.empty())
                text[pick(text.size())] = char(rng());
            break;
        case 1: // a piece cut out
            text.erase(at, pick(40));
            break;
        case 2: // cut short
            text.resize(at);
            break;
        case 3: // random bytes, non-UTF-8 included
            for (int i = pick(12); i >= 0; --i)
                text.insert(text.begin() + at, char(rng()));
            break;
        case 4: { // a structural token where it does not belong
            // The 12 in the pick below is the length of this table and has to change with it, or
            // an added token is never drawn.
            static const char* tokens[] = {
                "#HEADER\n", "#PARAMETER\n", "#Data\n", "STOP,", "#END\n", ",",
                "\n",        "COMMON\n",     "E05",     "1e400", "\r",     "-"};
            text.insert(at, tokens[pick(12)]);
            break;
        }
        case 5: { // a line doubled
            // Finds the line that holds the position. In "ab\ncd\n" with position 4, the line feed
            // at 2 is found, the line starts at 3, and "cd" goes in a second time with its line
            // feed. A last line without a line feed is left as it is.
            const size_t begin = text.rfind('\n', at == 0 ? 0 : at - 1);
            const size_t from = begin == std::string::npos ? 0 : begin + 1;
            const size_t end = text.find('\n', from);
            if (end != std::string::npos)
                text.insert(from, text.substr(from, end - from + 1));
            break;
        }
        case 6: // a digit changed, which keeps the file plausible
            for (size_t i = at; i < text.size(); ++i)
                if (text[i] >= '0' && text[i] <= '9') {
                    text[i] = char('0' + rng() % 10);
                    break;
                }
            break;
        default: // a comma removed
            if (size_t comma = text.find(',', at); comma != std::string::npos)
                text.erase(comma, 1);
            break;
        }
    }
    return text;
}

void ExpectInvariants(const ChanSetList& list)
{
    int lastNumber = 0;
    for (const ChanSetPair& pair : list) {
        EXPECT_GE(pair.first, 1);
        // Equal numbers are allowed because the channels of one data set share its number.
        EXPECT_GE(pair.first, lastNumber) << "numbers follow the file order";
        lastNumber = pair.first;
        const ChanSet& set = *pair.second;
        ASSERT_TRUE(set.header && set.param && set.common && set.data);
        EXPECT_FALSE(set.param->channel.Text().empty());
        for (const DataColumn& column : set.data->columns) {
            ASSERT_EQ(column.values.size(), set.data->rows);
            ASSERT_EQ(column.marks.size(), set.data->rows);
            for (uint32_t r = 0; r < set.data->rows; ++r) {
                if (!std::isnan(column.values[r])) {
                    EXPECT_TRUE(column.marks[r].empty()) << "a number has no mark";
                }
            }
            if (!std::isnan(column.min)) {
                EXPECT_LE(column.min, column.max);
            }
        }
    }
}

TEST(LogFileMutations, LoadSaveAndReloadStayConsistent)
{
    TempDir dir;
    const wxString damaged = dir.File("damaged.log");
    const wxString saved = dir.File("saved.log");
    const wxString compressed = dir.File("damaged.log.gz");
    std::mt19937 rng(20261213);
    const std::string base = Base();
    // Checks the starting point, 1 + 2 channels. Without it a base text that no longer loads would
    // give empty lists, and the invariants would hold for lack of anything to check.
    ASSERT_EQ(
        ListOf(base.substr(base.find("#HEADER"), base.rfind("#END") - base.find("#HEADER"))).size(),
        3u);

    for (int round = 0; round < 1500; ++round) {
        const std::string text = Mutate(base, rng);
        SCOPED_TRACE("round " + std::to_string(round));
        WriteBytes(damaged.ToStdString(), text);

        ChanSetListPtr list;
        {
            // This capture ends before the save, so the complaints about the damaged input do not
            // mix with those about the saved file, which are examined below.
            LogCapture capture;
            ASSERT_TRUE(LoadLogFile(damaged, list)) << "plain files never fail to read";
        }
        ExpectInvariants(*list);

        LogCapture capture;
        ASSERT_TRUE(SaveLogFile(saved, *list));
        ChanSetListPtr again;
        ASSERT_TRUE(LoadLogFile(saved, again));
        for (const wxString& message : capture.Errors())
            EXPECT_FALSE(message.StartsWith("Checksum failed") ||
                         message.StartsWith("Length check failed"))
                << "a saved file always carries a valid end line: " << Utf8(message);
        ExpectInvariants(*again);
        EXPECT_LE(again->size(), list->size());

        // The same damage inside a compressed file: loads the same, or is a read error.
        if (round % 10 == 0) {
            WriteBytes(compressed.ToStdString(), Gzip(text));
            ChanSetListPtr fromGzip;
            LogCapture gzCapture;
            ASSERT_TRUE(LoadLogFile(compressed, fromGzip));
            EXPECT_EQ(fromGzip->size(), list->size());
        }
    }
}

TEST(LogFileMutations, DamagedCompressedDataNeverCrashes)
{
    TempDir dir;
    const wxString name = dir.File("damaged.gz");
    std::mt19937 rng(7);
    const std::string packed = Gzip(Base());
    for (int round = 0; round < 400; ++round) {
        std::string bytes = packed;
        const int edits = 1 + int(rng() % 3);
        for (int e = 0; e < edits; ++e) {
            const size_t at = 2 + rng() % (bytes.size() - 2); // keep the signature
            if (rng() % 2)
                bytes[at] = char(rng());
            else
                bytes.resize(at);
        }
        WriteBytes(name.ToStdString(), bytes);
        ChanSetListPtr list;
        LogCapture capture;
        if (LoadLogFile(name, list)) {
            ExpectInvariants(*list);
        } else {
            // The return value is the sole sign of a read error, so reporting it is left to the
            // caller.
            EXPECT_TRUE(capture.Errors().empty()) << "a read error reports nothing itself";
        }
    }
}

} // namespace
