/*
 * Checks how values read from a log are kept and shown: single fields, parameter entries, columns
 * of marks and numbers, and the time of a table row. Most tests run a table of inputs with
 * expected results, each with a reason or the input printed on failure. Display is the common
 * ground of the first part, as entries count as equal when they are shown the same. The time tests
 * set a start and an interval on a MeasurementData and ask for rows near and very far.
 */
#include "logfile/date_text.h"
#include "logfile/records.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct DisplayCase
{
    const char* text;
    bool fixed;
    bool number;
    const char* shown; // Display(true, true)
    const char* why;
};

// GoogleTest finds this overload by argument type and prints the reason instead of the raw bytes
// of the struct when a case fails.
void PrintTo(const DisplayCase& c, std::ostream* os)
{
    *os << c.why;
}

class FieldValueDisplay : public ::testing::TestWithParam<DisplayCase>
{
};

TEST_P(FieldValueDisplay, FormatsNumbersAndKeepsTexts)
{
    const DisplayCase& c = GetParam();
    const FieldValue value(c.text, c.fixed);
    // Asked before Display and again after it, so the answer is checked both when first worked out
    // and once Display has run.
    EXPECT_EQ(value.IsNumber(), c.number) << c.why;
    EXPECT_EQ(value.Display(true, true), c.shown) << c.why;
    EXPECT_EQ(value.IsNumber(), c.number) << "second call, from the cache: " << c.why;
    // An empty text leaves the caches as they are; any other text caches NaN
    // when it is not a number.
    if (*c.text) {
        EXPECT_EQ(std::isnan(value.Number()), !c.number) << c.why;
    }
    // With both flags off the text comes back exactly as read.
    EXPECT_EQ(value.Display(false, false), c.text) << c.why;
}

// Without the fixed flag a number is shown with as many significant digits as its text has:
// \"1.50\" has three, so %.3g gives 1.5, and \"0.001234\" has four, as zeros in front do not
// count. With the flag the number of decimals is kept instead, so \"1.50\" stays and \"5.\"
// becomes 5. Whatever does not parse fully as a number comes back as text.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldValueDisplay,
    ::testing::Values(
        DisplayCase{"", false, false, "", "empty text shows empty"},
        DisplayCase{"---", false, false, "---", "status mark shows as itself"},
        DisplayCase{"2.0", true, true, "2.0", "fixed keeps one decimal"},
        DisplayCase{"2.0", false, true, "2", "significant digits drop the zero"},
        DisplayCase{"1.50", true, true, "1.50", "fixed: two decimals"},
        DisplayCase{"1.50", false, true, "1.5", "%.3g"},
        DisplayCase{"114.3", false, true, "114.3", "%.4g"},
        DisplayCase{"100", false, true, "100", "%.3g keeps an integer"},
        DisplayCase{"  12", false, true, "12", "leading blanks skipped, not counted"},
        DisplayCase{"12 ", false, false, "12 ", "trailing blank: a text"},
        DisplayCase{"0.001234", false, true, "0.001234", "leading zeros are not significant"},
        DisplayCase{"1e5", false, true, "1e+05", "three characters, %.3g"},
        DisplayCase{"-0.5", true, true, "-0.5", "negative fixed"},
        DisplayCase{"5.", true, true, "5", "fixed without decimals"},
        DisplayCase{"3.14159265358979", false, true, "3.14159265358979", "long precision"},
        DisplayCase{"1,5", false, false, "1,5", "decimal comma is a text"},
        DisplayCase{"nan", false, false, "nan", "nan is a text"}));

TEST(FieldValue, FlagsChooseBetweenReadAndShownForms)
{
    // The first flag of Display turns translation on, the second number formatting. Each acts on
    // its own kind of value: \"1.50\" changes only with the second, \"Water\" only with the first.
    // Text() stays as read either way.
    ScopedLogTexts texts({{"Water", "Wasser"}});
    const FieldValue number("1.50");
    EXPECT_EQ(number.Display(true, false), "1.50");
    EXPECT_EQ(number.Display(false, true), "1.5");
    EXPECT_EQ(number.Number(), 1.5);

    const FieldValue fluid("Water");
    EXPECT_EQ(fluid.Display(true, true), "Wasser");
    EXPECT_EQ(fluid.Display(true, false), "Wasser");
    EXPECT_EQ(fluid.Display(false, true), "Water");
    EXPECT_EQ(fluid.Text(), "Water");

    // Copied after the original has been displayed, so the copy must give the right text whatever
    // state it takes over.
    const FieldValue copy = number;
    EXPECT_EQ(copy.Display(false, true), "1.5");
}

struct EntryCase
{
    ParamEntry a;
    ParamEntry b;
    bool equal;
    const char* why;
};

ParamEntry Entry(const char* name, const char* value, const char* unit)
{
    return ParamEntry(FieldValue(name), FieldValue(value), FieldValue(unit));
}

TEST(ParamEntry, EqualWhenShownTheSame)
{
    // Equality goes by the shown value and unit: \"1.50\" and \"1.5\" both show as 1.5 and match,
    // whereas \"2 \" with its trailing blank is a text and does not match the number 2.
    const EntryCase cases[] = {
        {Entry("A", "1.50", "mm"), Entry("B", "1.5", "mm"), true, "names do not count"},
        {Entry("A", "1.5", "mm"), Entry("A", "1.5", "m"), false, "unit differs"},
        {Entry("A", "2", ""), Entry("A", "2.0", ""), true, "same number shown alike"},
        {Entry("A", "2", ""), Entry("A", "2 ", ""), false, "a text is not a number"},
        {ParamEntry(), ParamEntry(), true, "two empty entries"},
        {ParamEntry(), Entry("A", "", "x"), false, "empty against a unit"},
    };
    for (const EntryCase& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.why;
        EXPECT_EQ(c.a != c.b, !c.equal) << c.why;
    }
    EXPECT_EQ(Entry("N", "114.30", "mm").DisplayText(), "114.3 mm");
    // Value and unit are joined by a blank that stays even when both are empty.
    EXPECT_EQ(ParamEntry().DisplayText(), " ");
}

TEST(MarkColumn, GivesEachRowItsMark)
{
    auto table = std::make_shared<MarkTable>();
    // Add returns the id of the mark and whether it was new. Adding a known text again gives back
    // its first id.
    const auto dash = table->Add("---");
    EXPECT_FALSE(dash.second) << "--- is a built-in mark";
    const auto na = table->Add("n/a");
    EXPECT_TRUE(na.second);
    EXPECT_EQ(table->Add("n/a").first, na.first);
    EXPECT_EQ(table->Find("N/A"), -1) << "marks compare case-sensitively";

    MarkColumn column(table);
    column.PushEmpty();
    column.PushMark(dash.first);
    // Id 0 is the empty mark, so this row reads as empty and starts no run, just like PushEmpty.
    column.PushMark(0);
    column.PushMark(na.first);
    column.PushEmpty();
    ASSERT_EQ(column.size(), 5u);
    EXPECT_EQ(column[0], "");
    EXPECT_EQ(column[1], "---");
    EXPECT_EQ(column[2], "");
    EXPECT_EQ(column[3], "n/a");
    EXPECT_EQ(column[4], "");
    EXPECT_EQ(column.RunCount(), 2u) << "only rows with a non-empty mark take memory";
    // Compares addresses, not texts: the column must return a reference into the table, not a copy
    // of its own.
    EXPECT_EQ(&column[1], &table->Text(dash.first)) << "cells share the table's text";
}

TEST(MarkColumn, ARunOfOneMarkIsStoredOnce)
{
    auto table = std::make_shared<MarkTable>();
    const uint32_t dash = table->Add("---").first;
    const uint32_t e05 = table->Add("E05").first;
    MarkColumn column(table);
    // rows: 0 number, 1-1000 "---", 1001 "E05", 1002 number, 1003-1004 "---"
    column.PushEmpty();
    for (int i = 0; i < 1000; ++i)
        column.PushMark(dash);
    column.PushMark(e05);
    column.PushEmpty();
    column.PushMark(dash);
    column.PushMark(dash);
    // The runs are rows 1-1000, 1001 and 1003-1004. The number in row 1002 parts the last one from
    // anything before it, so the second \"---\" stretch cannot join the first.
    EXPECT_EQ(column.RunCount(), 3u);
    // Looks at both ends and the middle of the long run, where a lookup could be off by one. Row
    // 1005 is one past the last row and must read as empty.
    const std::vector<std::pair<size_t, const char*>> expected = {
        {0, ""},    {1, "---"},    {500, "---"},  {1000, "---"}, {1001, "E05"},
        {1002, ""}, {1003, "---"}, {1004, "---"}, {1005, ""}};
    for (const auto& [row, text] : expected)
        EXPECT_EQ(column[row], text) << "row " << row;
}

TEST(DataColumn, MinAndMaxFollowTheNumbersOnly)
{
    DataColumn column;
    EXPECT_TRUE(std::isnan(column.min));
    EXPECT_TRUE(std::isnan(column.max));
    // A mark stores NaN in `values`, so that values and marks stay the same length and one row
    // index fits both. Here the values become NaN, 3, NaN, -1, 7, and the limits -1 and 7.
    column.AppendMark(0);
    EXPECT_TRUE(std::isnan(column.min)) << "a mark does not take part";
    column.AppendNumber(3);
    column.AppendMark(0);
    column.AppendNumber(-1);
    column.AppendNumber(7);
    EXPECT_EQ(column.min, -1);
    EXPECT_EQ(column.max, 7);
    EXPECT_EQ(column.values.size(), 5u);
    EXPECT_EQ(column.marks.size(), 5u);
    EXPECT_TRUE(std::isnan(column.values[0]));
    EXPECT_TRUE(std::isnan(column.values[2]));
}

TEST(RowTime, IsStartPlusRowTimesIntervalRoundedHalfUp)
{
    MeasurementData data;
    data.start = wxDateTime(5, wxDateTime::Mar, 2009, 14, 20, 0);
    struct Case
    {
        double interval;
        uint32_t row;
        // Expected distance from the start in milliseconds. 0.1 * 3 comes out slightly above 0.3 s
        // and must still give 300, while 0.00025 * 2 is exactly half a millisecond and gives 1.
        long ms;
    } cases[] = {
        {0.1, 3, 300}, // 0.30000000000000004 s
        {2.5, 1, 2500},
        {1.1, 30, 33000}, // 33.000000000000004 s
        {0.00025, 2, 1},  // half a millisecond rounds up
        {0.00025, 1, 0},  // a quarter rounds down
        {10, 100000, 1000000000},
    };
    for (const Case& c : cases) {
        data.interval = c.interval;
        const wxDateTime t = RowTime(data, c.row);
        EXPECT_EQ((t - data.start).GetMilliseconds().GetValue(), c.ms)
            << "interval " << c.interval << " row " << c.row;
    }
    // Without a valid start there is nothing to add to, so the row's time is invalid too.
    data.start = wxDateTime();
    EXPECT_FALSE(RowTime(data, 1).IsValid());
}

// An absurd interval puts a row far past any calendar: its time is unknown
// (no made-up date, no toolkit assertion), while the near ones stay exact.
TEST(RowTime, IsUnknownPastTheCalendarRange)
{
    MeasurementData data;
    data.start = wxDateTime(5, wxDateTime::Mar, 2009, 14, 20, 0);
    const struct
    {
        double interval;
        uint32_t row;
        bool known;
        int year; // when known
    } cases[] = {
        {1e300, 1, false, 0},
        {-1e300, 1, false, 0},
        {std::nan(""), 1, true, 2009}, // no interval: every row at the start
        {3.15e10, 1000, false, 0},     // about year 1,000,000
        {3.15e8, 1000, true, 11991},   // five digits: shown, though a log file cannot hold it
        {-3.15576e7, 6000, true, -3991},
    };
    for (const auto& c : cases) {
        data.interval = c.interval;
        const wxDateTime t = RowTime(data, c.row);
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << " row " << c.row);
        // Stops the test on a mismatch, because the year below may be asked only of a valid time.
        ASSERT_EQ(t.IsValid(), c.known);
        EXPECT_EQ(FormatDateTime(t, "%Y").empty(), !c.known);
        if (c.known) {
            EXPECT_EQ(t.GetYear(), c.year);
        }
    }
    // The offset is in milliseconds, as the one-second check shows. The two extreme values lie far
    // outside the calendar and must give an invalid time rather than wrap round to a plausible
    // one.
    EXPECT_FALSE(ShiftedTime(data.start, INT64_MAX).IsValid());
    EXPECT_FALSE(ShiftedTime(data.start, INT64_MIN).IsValid());
    EXPECT_EQ(ShiftedTime(data.start, 1000), data.start + wxTimeSpan::Second());
    // Some 127 million years from the epoch: formatting must give an empty text here, even though
    // the time was built directly and not by RowTime.
    EXPECT_TRUE(FormatDateTime(wxDateTime(wxLongLong(INT64_C(4000000000000000000))), "%Y").empty());
}

} // namespace
