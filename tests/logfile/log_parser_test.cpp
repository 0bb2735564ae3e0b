#include "logfile/log_parser.h"
#include "logfile/log_reader.h"
#include "logfile/number_text.h"
#include "logfile/text_codec.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace {

using Errors = std::vector<std::string>;

// The annotated example recorded by software revision `sw`.
std::string WithSw(const std::string& text, const std::string& sw)
{
    // The pattern is the example's own revision, so the text must still say 3.10 and a second call
    // finds nothing to change. Revisions of the same length, such as 2.50, leave the character
    // positions in the messages as they are.
    return Replace(text, "SW, 3.10", "SW, " + sw);
}

std::vector<int> Numbers(const ChanSetList& list)
{
    // Holds one entry per channel, not per data set: a single data set with two channels gives {1,
    // 1}.
    std::vector<int> numbers;
    for (const auto& pair : list)
        numbers.push_back(pair.first);
    return numbers;
}

std::vector<wxString> Strings(const wxArrayString& array)
{
    // As vectors, the collected lines compare in a single EXPECT_EQ that covers their number,
    // their order and their text.
    return std::vector<wxString>(array.begin(), array.end());
}

TEST(Parser, ReadsTheAnnotatedExample)
{
    const ParseOutcome out = ParseText(WithEnd(kExample));
    // Has to be fatal, as do the size checks further down: the lines after them index into the
    // list and follow its pointers.
    ASSERT_EQ(out.errors, Errors{});
    EXPECT_EQ(out.integrity, "");
    EXPECT_FALSE(out.strict) << "software revision 3.10 selects neither mode";
    ASSERT_EQ(out.list.size(), 1u);
    EXPECT_EQ(out.list[0].first, 1);
    const ChanSet& set = *out.list[0].second;

    const HeaderRec& h = *set.header;
    EXPECT_EQ(h.tagNo, "T01");
    EXPECT_EQ(h.identifier, "Site 7");
    EXPECT_EQ(h.dateTime, wxDateTime(5, wxDateTime::Mar, 2009, 14, 20, 0));
    EXPECT_EQ(h.model, "A100");
    EXPECT_EQ(h.serial, "12345");
    EXPECT_EQ(h.hwRev1.Text(), "1.00");
    EXPECT_EQ(h.hwRev2.Text(), "2.00");
    EXPECT_EQ(h.swRev1.Text(), "3.10");
    EXPECT_EQ(h.swRev2.Text(), "1.02");
    EXPECT_EQ(h.swRev1.Display(true, true), "3.10") << "revisions are fixed-decimal values";
    EXPECT_TRUE(h.extraLines.empty());

    const ParameterRec& p = *set.param;
    EXPECT_EQ(p.channel.Text(), "CH1");
    // The entries keep the five lines below the channel name in file order, while the named fields
    // checked next hold the values of known lines. Both views come from the same lines and have to
    // agree.
    ASSERT_EQ(p.entries.size(), 5u);
    EXPECT_EQ(p.entries[0].name.Text(), "OUTSIDE DIAMETER");
    EXPECT_EQ(p.entries[4].name.Text(), "UNITS");
    EXPECT_EQ(p.outsideDiameter.value.Text(), "114.3");
    EXPECT_EQ(p.outsideDiameter.unit.Text(), "mm");
    EXPECT_EQ(p.wallThickness.value.Text(), "6.02");
    EXPECT_EQ(p.fluid.value.Text(), "Water");
    EXPECT_EQ(p.fluid.unit.Text(), "");
    EXPECT_EQ(p.sensorType, "A1");
    EXPECT_EQ(p.sensorSerial, "1234");
    EXPECT_EQ(p.units.value.Text(), "m3/h");

    const CommonRec& c = *set.common;
    ASSERT_EQ(c.entries.size(), 2u);
    EXPECT_EQ(c.entries[0].name.Text(), "INTERVAL");
    EXPECT_EQ(c.entries[1].name.Text(), "DATE FORMAT");
    EXPECT_EQ(c.interval.value.Text(), "10");
    EXPECT_EQ(c.interval.unit.Text(), "s");
    // The dd/mm/yy of the file is stored as a strftime-style pattern, not as it was written.
    EXPECT_EQ(c.dateFormat, "%d/%m/%y");

    const MeasurementData& d = *set.data;
    EXPECT_EQ(d.start, wxDateTime(5, wxDateTime::Mar, 2009, 14, 20, 0));
    EXPECT_EQ(d.stop, wxDateTime(5, wxDateTime::Mar, 2009, 14, 20, 10));
    EXPECT_EQ(d.interval, 10);
    // A row stands at each end of the span: 10 s from START to STOP at an interval of 10 s make 10
    // / 10 + 1 = 2 rows.
    EXPECT_EQ(d.rows, 2u);
    ASSERT_EQ(d.columns.size(), 2u);

    const DataColumn& flow = d.columns[0];
    EXPECT_EQ(flow.heading, "CH1:FLOW[m3/h]");
    EXPECT_EQ(flow.unit.Text(), "m3/h");
    EXPECT_EQ(flow.channel.Text(), "CH1");
    ASSERT_EQ(flow.values.size(), 2u);
    ASSERT_EQ(flow.marks.size(), 2u);
    EXPECT_EQ(flow.values[0], 12.5);
    EXPECT_EQ(flow.marks[0], "");
    // The second row is "---,". A field that is not a number is stored as NaN in the values, with
    // its text at the same index in the marks, so both vectors stay as long as the data has rows.
    EXPECT_TRUE(std::isnan(flow.values[1]));
    EXPECT_EQ(flow.marks[1], "---");
    // NaN takes no part in the minimum and maximum. The only number in this column is 12.5, so it
    // is both.
    EXPECT_EQ(flow.min, 12.5);
    EXPECT_EQ(flow.max, 12.5);

    const DataColumn& total = d.columns[1];
    EXPECT_EQ(total.heading, "CH1:TOT[m3]");
    EXPECT_EQ(total.values[0], 100.2);
    EXPECT_TRUE(std::isnan(total.values[1]));
    EXPECT_EQ(total.marks[1], "") << "an empty field is not a number with an empty mark";
}

TEST(Parser, AcceptsOtherDateOrdersAndCrLfLines)
{
    struct Case
    {
        const char* format;
        const char* date;
    } cases[] = {{"dd/mm/yy", "05/03/09"},
                 {"DD/MM/YY", "05/03/09"},
                 {"mm/dd/yy", "03/05/09"},
                 {"yy/mm/dd", "09/03/05"}};
    for (const auto& c : cases) {
        // The same day is written in each order. Its parts 05, 03 and 09 are all possible as a day
        // or a month, so a wrong order gives no error but another date: 03/05/09 read as dd/mm/yy
        // is 3 May. That is why the dates are compared and not just the absence of errors.
        std::string text = ReplaceAll(kExample, "05/03/09", c.date);
        text = Replace(text, "DATE FORMAT, dd/mm/yy", std::string("DATE FORMAT, ") + c.format);
        // The end line gets the same line ending as the rest, and the integrity text has to stay
        // empty for a file written with CR LF too.
        text = ReplaceAll(text, "\n", "\r\n");
        const ParseOutcome out = ParseText(WithEnd(text, "\r\n"));
        ASSERT_EQ(out.errors, Errors{}) << c.format;
        EXPECT_EQ(out.integrity, "") << c.format;
        ASSERT_EQ(out.list.size(), 1u);
        const ChanSet& set = *out.list[0].second;
        EXPECT_EQ(set.header->dateTime, wxDateTime(5, wxDateTime::Mar, 2009, 14, 20, 0))
            << c.format;
        EXPECT_EQ(set.data->stop, wxDateTime(5, wxDateTime::Mar, 2009, 14, 20, 10)) << c.format;
    }
}

TEST(Parser, ChannelsOfOneDataSetShareTheirRecords)
{
    const ParseOutcome out = ParseText(WithEnd(kTwoChannels));
    ASSERT_EQ(out.errors, Errors{});
    ASSERT_EQ(out.list.size(), 2u);
    EXPECT_EQ(Numbers(out.list), (std::vector<int>{1, 1}));
    const ChanSet& a = *out.list[0].second;
    const ChanSet& b = *out.list[1].second;
    // These compare pointers, so two copies with equal contents would fail. The channels of a data
    // set refer to one header, one common record and one table of data, and only the parameter
    // record is their own.
    EXPECT_EQ(a.header, b.header);
    EXPECT_EQ(a.common, b.common);
    EXPECT_EQ(a.data, b.data);
    EXPECT_NE(a.param, b.param);
    EXPECT_EQ(a.param->channel.Text(), "CH1");
    EXPECT_EQ(b.param->channel.Text(), "CH2");
    EXPECT_EQ(b.param->outsideDiameter.value.Text(), "60.3");
    ASSERT_EQ(a.data->columns.size(), 3u);
    EXPECT_EQ(a.data->columns[0].channel.Text(), "CH1");
    EXPECT_EQ(a.data->columns[1].channel.Text(), "CH2");
    EXPECT_EQ(a.data->columns[2].channel.Text(), "CH2");
    // The rows are "1, 2, 3" and "4, 5, 6", so the third column ends in 6. The table holds the
    // columns of both channels, and a reader picks its own by the channel stored in each column.
    EXPECT_EQ(a.data->columns[2].values[1], 6);
}

TEST(Parser, MapsHeadingsToChannelBlocks)
{
    // "Channel n" blocks are found by the instrument's short "CHn" headings;
    // anything unmatched belongs to the last block. A later block with the
    // same key replaces an earlier one.
    std::string text = Replace(kTwoChannels, "CH1\nOUTSIDE", "Channel 1\nOUTSIDE");
    text = Replace(text, "CH2\nOUTSIDE", "channel 2\nOUTSIDE");
    // Puts ch9, CH9 and Pipe between the two channels and the common block. ch9 and CH9 have the
    // same key because case does not count, and Pipe, as the last channel block, takes the columns
    // that no key matches.
    text = Replace(text, "#PARAMETER\nCOMMON",
                   "#PARAMETER\nch9\n#PARAMETER\nCH9\n#PARAMETER\nPipe\n#PARAMETER\nCOMMON");
    text = Replace(text, "CH1:FLOW[m3/h], CH2:FLOW[m3/h], CH2:TOT[m3]\n1, 2, 3\n4, 5, 6\n",
                   "CH1:FLOW[m3/h], Channel 1:FLOW, ch2:VEL, CH3:X, CH9:Y, pipe:T\n"
                   "1,2,3,4,5,6\n1,2,3,4,5,6\n");
    const ParseOutcome out = ParseText(WithEnd(text));
    ASSERT_EQ(out.errors, Errors{});
    // Channel 1, channel 2, ch9, CH9 and Pipe: the earlier ch9 loses its key but still yields a
    // channel of its own, though no column leads to it.
    ASSERT_EQ(out.list.size(), 5u);
    const MeasurementData& d = *out.list[0].second->data;
    ASSERT_EQ(d.columns.size(), 6u);
    EXPECT_EQ(d.columns[0].channel.Text(), "Channel 1") << "CH1 finds Channel 1";
    EXPECT_EQ(d.columns[1].channel.Text(), "Pipe") << "the long name is not a key";
    EXPECT_EQ(d.columns[2].channel.Text(), "channel 2") << "keys ignore case";
    EXPECT_EQ(d.columns[3].channel.Text(), "Pipe") << "no such channel";
    EXPECT_EQ(d.columns[4].channel.Text(), "CH9") << "the later of two equal keys";
    EXPECT_EQ(d.columns[5].channel.Text(), "Pipe");
}

TEST(Parser, SplitsHeadings)
{
    // The first bracket ends the part that is searched for a colon, so in "CH1[m]:X" the X is
    // dropped and the quantity is empty. Before the bracket only the first colon separates:
    // "CH1:A:B[x]" has the quantity A:B. The unit ends at the first closing bracket, and what
    // follows it is ignored.
    struct Case
    {
        const char* heading;
        const char* channel;
        const char* quantity;
        const char* unit;
    } cases[] = {
        {"CH1:FLOW[m3/h]", "CH1", "FLOW", "m3/h"},
        {"TEMP[C]", "TEMP", "", "C"},
        {"CH1:FLOW", "CH1", "FLOW", ""},
        {"CH1", "CH1", "", ""},
        {"CH1:A:B[x]", "CH1", "A:B", "x"},
        {"CH1[m]:X", "CH1", "", "m"},
        {"CH1:V[m/s]tail", "CH1", "V", "m/s"},
        {"CH1:V[a][b]", "CH1", "V", "a"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        // The outputs start with a text of their own, so a part that the heading lacks has to be
        // cleared by the call and cannot just be left alone.
        wxString channel = "old", quantity = "old", unit = "old";
        SplitHeading(c.heading, channel, quantity, unit);
        EXPECT_EQ(channel, c.channel) << c.heading;
        EXPECT_EQ(quantity, c.quantity) << c.heading;
        EXPECT_EQ(unit, c.unit) << c.heading;
    }
}

TEST(Parser, BuildsDisplayHeadingsFromTheParts)
{
    // Has to be in place before the parse, because the translated heading is stored in the column
    // at that point. The channel and unit texts kept beside it are not translated.
    ScopedLogTexts texts({{"FLOW", "DURCHFLUSS"}});
    std::string text = Replace(kExample, "CH1:FLOW[m3/h], CH1:TOT[m3]\n12.5, 100.2\n---,\n",
                               "CH1:FLOW[m3/h], TEMP[2.50], CH1:TOT\n1,2,3\n1,2,3\n");
    const ParseOutcome out = ParseText(WithEnd(text));
    ASSERT_EQ(out.errors, Errors{});
    ASSERT_EQ(out.list.size(), 1u);
    const MeasurementData& d = *out.list[0].second->data;
    ASSERT_EQ(d.columns.size(), 3u);
    EXPECT_EQ(d.columns[0].heading, "CH1:DURCHFLUSS[m3/h]") << "parts are shown translated";
    EXPECT_EQ(d.columns[1].heading, "TEMP[2.5]") << "a number part is shown as a number";
    EXPECT_EQ(d.columns[1].unit.Text(), "2.50") << "the unit itself is kept as read";
    EXPECT_EQ(d.columns[2].heading, "CH1:TOT");
}

// Declared ahead of its definition because the message table below already uses it.
std::string WithStrayLine(const std::string& text);

// One edited text and the message it must lead to. Two suites share the type: ParserMessage
// expects a message in every case, whereas RevisionBoundary takes an empty one to mean that the
// data set is accepted.
struct MessageCase
{
    std::string text; // without the end line
    std::string message;
    const char* why;
};

// Found by googletest through the type's namespace, so it has to stay beside the struct. Failures
// then show the reason of the case and not a dump of its members.
void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.why;
}

class ParserMessage : public ::testing::TestWithParam<MessageCase>
{
};

TEST_P(ParserMessage, RejectsTheDataSetWithThisMessage)
{
    const MessageCase& c = GetParam();
    const ParseOutcome out = ParseText(WithEnd(c.text));
    // Comparing the whole list also requires that nothing follows the first message. Once a data
    // set has failed, the rest of its lines is passed over without further complaints.
    EXPECT_EQ(out.errors, Errors{c.message}) << c.why;
    EXPECT_TRUE(out.list.empty()) << c.why;
}

// 2.50 lies between the two limits: below 3.0, so reading is strict, but not below 2.0, so the
// common lines still need a block of their own.
const std::string kStrict = WithSw(kExample, "2.50");

INSTANTIATE_TEST_SUITE_P(
    Table, ParserMessage,
    ::testing::Values(
        MessageCase{Replace(kExample, "Product, A100", "Produkt, A100"),
                    "parse error line 3 character 1, Product expected", "product line"},
        MessageCase{Replace(kExample, "HW, 1.00", "HV, 1.00"),
                    "parse error line 4 character 1, HW expected", "revision line"},
        MessageCase{Replace(kExample, "SW, 3.10", "SX, 3.10"),
                    "parse error line 4 character 17, SW expected", "software keyword"},
        MessageCase{Replace(kExample, "Site 7, 05/03/09, 14:20:00", "Site 7, 05/03/09, 14:2x:00"),
                    "parse error line 2 character 24, invalid time", "header time"},
        MessageCase{Replace(kExample, "Site 7, 05/03/09, 14:20:00", "Site 7, 05/03/09,"),
                    "parse error line 2 character 0, time expected", "header time missing"},
        MessageCase{Replace(kExample, "Site 7, 05/03/09", "Site 7, 31/04/09"),
                    "parse error line 2 character 14, invalid date",
                    "header date, checked once the date format is known"},
        MessageCase{Replace(kExample, "114.3", "114.3mm"),
                    "parse error line 7 character 19, invalid number", "outside diameter"},
        MessageCase{Replace(kExample, "DIAMETER, 114.3,", "DIAMETER, ,"),
                    "parse error line 7 character 19, number expected", "outside diameter empty"},
        MessageCase{Replace(kExample, "INTERVAL, 10, s", "INTERVAL, ten, s"),
                    "parse error line 14 character 11, invalid number", "interval value"},
        MessageCase{Replace(kExample, "INTERVAL, 10, s", "INTERVAL, 10, min"),
                    "parse error line 14 character 15, s expected", "interval unit"},
        MessageCase{Replace(kExample, "DATE FORMAT, dd/mm/yy", "DATE FORMAT, d/m/y"),
                    "parse error line 15 character 14, invalid date format", "date format"},
        MessageCase{Replace(kExample, "1.02\n#PARAMETER", "1.02\n#Data"),
                    "parse error line 5 character 1, #PARAMETER expected", "no parameter block"},
        MessageCase{Replace(kExample, "#Data\n", "#DATA2\n"),
                    "parse error line 22 character 1, #Data expected",
                    "an unknown keyword runs into the end line"},
        MessageCase{Replace(kExample, "START, 05/03/09", "BEGIN, 05/03/09"),
                    "parse error line 17 character 1, START expected", "start line"},
        MessageCase{Replace(kExample, "START, 05/03/09", "START, 05/13/09"),
                    "parse error line 17 character 8, invalid date", "start date"},
        MessageCase{Replace(kExample, "STOP, 05/03/09, 14:20:10", "STOP, 05/03/09, 25:20:10"),
                    "parse error line 21 character 17, invalid time", "stop time"},
        MessageCase{
            Replace(kExample, "#PARAMETER\nCOMMON\nINTERVAL, 10, s\nDATE FORMAT, dd/mm/yy,\n", ""),
            "#PARAMETER COMMON block missing line 12", "no common block"},
        MessageCase{Replace(kExample, "DATE FORMAT, dd/mm/yy,\n", ""),
                    "Required field 'DATE FORMAT' missing from #PARAMETER block line 12",
                    "no date format"},
        MessageCase{Replace(Replace(kExample, "DATE FORMAT, dd/mm/yy,\n", ""), "UNITS, m3/h,\n",
                            "UNITS, m3/h,\nDATE FORMAT, dd/mm/yy,\n"),
                    "Required field 'DATE FORMAT' missing from #PARAMETER block line 13",
                    "a date format in a channel block does not count"},
        MessageCase{Replace(kExample, "INTERVAL, 10, s\n", ""),
                    "Required field 'INTERVAL' missing from #PARAMETER block line 12",
                    "no interval"},
        MessageCase{Replace(kExample, "STOP, 05/03/09, 14:20:10", "STOP, 05/03/09, 14:19:00"),
                    "STOP, 05/03/09, 14:19:00 earlier than START, 05/03/09, 14:20:00 in #Data "
                    "section line 16",
                    "stop before start"},
        MessageCase{Replace(kExample, "STOP, 05/03/09, 14:20:10", "STOP, 05/03/09, 14:20:20"),
                    "2 data rows found in #Data section line 16, 3 expected (START, 05/03/09, "
                    "14:20:00 STOP, 05/03/09, 14:20:20 INTERVAL 10)",
                    "a row too few"},
        MessageCase{Replace(kStrict, "---,", "n/a,"),
                    "parse error line 20 character 1, unknown value", "strict: unknown text"},
        MessageCase{Replace(kStrict, "FLUID, Water,", "FLUID, Water"),
                    "parse error line 9 character 13, another field expected",
                    "strict: a field short"},
        MessageCase{Replace(kStrict, "UNITS, m3/h,", "UNITS, m3/h, x,"),
                    "parse error line 11 character 15, too many fields", "strict: a field over"},
        MessageCase{WithStrayLine(kStrict), "parse error line 16 character 1, #Data expected",
                    "strict: unrecognised lines are not collected"}));

// A data set is whole once its STOP line checked out: only the end line, or
// lines that may follow a data set, are lost when the input stops after it.
TEST(Parser, CutOffFileKeepsTheDataSetsCompleteBeforeTheCut)
{
    // A section without STOP is accepted when the end line closes it, as
    // DataSectionEndingAtTheEndLine shows. Here the end line is absent too, so nothing confirms
    // that the rows are complete.
    const std::string noStop = Replace(kExample, "STOP, 05/03/09, 14:20:10\n", "");
    // With STOP 20 s after START, 20 / 10 + 1 = 3 rows are due, but the section has only two.
    const std::string rowShort = Replace(kExample, "14:20:10", "14:20:20");
    // The truncation message names the line after the last complete one. The 21 lines of the
    // example give 22, and two whole data sets give 43. The 60 characters taken from T02 contain
    // two complete lines, hence 21 + 2 + 1 = 24. Without its line feed the STOP line does not
    // count as complete, which gives 21.
    struct Case
    {
        std::string text;
        std::vector<wxString> tags;
        Errors errors;
        const char* why;
    } const cases[] = {
        {kExample, {"T01"}, {"file truncated at line 22"}, "the input stops after STOP"},
        {kExample + "note\n",
         {"T01"},
         {"file truncated at line 23"},
         "it stops among the lines after STOP"},
        {kExample + Tagged("T02"),
         {"T01", "T02"},
         {"file truncated at line 43"},
         "the second data set is whole too"},
        {kExample + Tagged("T02").substr(0, 60),
         {"T01"},
         {"file truncated at line 24"},
         "the data set begun after it is lost"},
        {kExample.substr(0, kExample.size() - 1),
         {},
         {"file truncated at line 21"},
         "the STOP line has no line feed: it was not read"},
        {noStop, {}, {"file truncated at line 21"}, "no STOP line: the rows cannot be checked"},
        {rowShort,
         {},
         {"2 data rows found in #Data section line 16, 3 expected (START, 05/03/09, 14:20:00 "
          "STOP, 05/03/09, 14:20:20 INTERVAL 10)",
          "file truncated at line 22"},
         "a STOP line that does not check out"},
        {Replace(kStrict, "STOP, 05/03/09, 14:20:10", "STOP, 05/03/09, 14:20:10, x"),
         {},
         {"parse error line 21 character 25, too many fields", "file truncated at line 22"},
         "strict: a STOP line with a field over fails before the input is read on"},
    };
    for (const Case& c : cases) {
        const ParseOutcome out = ParseText(c.text);
        EXPECT_EQ(Tags(out.list), c.tags) << c.why;
        // The order counts as well: an error inside a data set comes before the message about the
        // truncated file, because reading goes on after the error.
        EXPECT_EQ(out.errors, c.errors) << c.why;
    }
    // What the kept data set holds is what it would hold with its end line.
    const ParseOutcome cut = ParseText(kExample + "note\n");
    const ParseOutcome whole = ParseText(WithEnd(kExample + "note\n"));
    ASSERT_EQ(cut.list.size(), 1u);
    ASSERT_EQ(whole.list.size(), 1u);
    EXPECT_EQ(cut.list[0].second->data->rows, 2u);
    EXPECT_EQ(cut.list[0].second->data->extraLines, whole.list[0].second->data->extraLines);
}

TEST(Parser, SoftwareRevisionBelowTwoIsCompatAndStrict)
{
    // Old instruments put the common lines at the end of the channel block.
    const std::string text =
        Replace(Replace(WithSw(kExample, "1.50"),
                        "#PARAMETER\nCOMMON\nINTERVAL, 10, s\nDATE FORMAT, dd/mm/yy,\n", ""),
                "FLUID, Water,\n", "INTERVAL, 10, s\nDATE FORMAT, dd/mm/yy,\nFLUID, Water,\n");
    const ParseOutcome out = ParseText(WithEnd(text));
    ASSERT_EQ(out.errors, Errors{});
    EXPECT_TRUE(out.strict);
    ASSERT_EQ(out.list.size(), 1u);
    const ChanSet& set = *out.list[0].second;
    // The block is divided at INTERVAL. OUTSIDE DIAMETER and WALL THICKNESS stand before it and
    // stay with the channel. INTERVAL, DATE FORMAT, FLUID, SENSOR and UNITS go to the common
    // record, known channel names among them.
    ASSERT_EQ(set.param->entries.size(), 2u);
    EXPECT_EQ(set.param->entries[1].name.Text(), "WALL THICKNESS");
    ASSERT_EQ(set.common->entries.size(), 5u) << "every line from INTERVAL on is common";
    EXPECT_EQ(set.common->entries[0].name.Text(), "INTERVAL");
    EXPECT_EQ(set.common->entries[4].name.Text(), "UNITS");
    EXPECT_EQ(set.common->dateFormat, "%d/%m/%y");
    EXPECT_EQ(set.param->fluid.value.Text(), "")
        << "channel fields are not filled from common lines";
    EXPECT_EQ(set.data->rows, 2u);
}

TEST(Parser, CompatUnrecognisedLinesGoToTheCommonRecord)
{
    // Strict mode is decided by the first data set (3.10: off), compat per data set.
    std::string second =
        Replace(Replace(WithSw(Tagged("T02"), "1.50"),
                        "#PARAMETER\nCOMMON\nINTERVAL, 10, s\nDATE FORMAT, dd/mm/yy,\n", ""),
                "UNITS, m3/h,\n",
                "UNITS, m3/h,\nINTERVAL, 10, s\nDATE FORMAT, dd/mm/yy,\n#NOTE\nfree text\n");
    const ParseOutcome out = ParseText(WithEnd(kExample + second));
    ASSERT_EQ(out.errors, Errors{});
    // The second data set says 1.50, but the first one was completed at 3.10 and has settled the
    // mode. In strict mode the two unrecognised lines would be an error.
    EXPECT_FALSE(out.strict);
    ASSERT_EQ(out.list.size(), 2u);
    const ChanSet& set = *out.list[1].second;
    // #NOTE ends no block although it starts like a keyword. Both lines come after INTERVAL, when
    // the common record is already the one being filled.
    EXPECT_EQ(Strings(set.common->extraLines), (std::vector<wxString>{"#NOTE", "free text"}));
    EXPECT_TRUE(set.param->extraLines.empty());
}

// A line between the common block and the data section: collected as an
// unrecognised line, or, in strict mode, a missing "#Data" keyword.
std::string WithStrayLine(const std::string& text)
{
    return Replace(text, "dd/mm/yy,\n", "dd/mm/yy,\n#X\n");
}

TEST(Parser, StrictModeIsDecidedUntilADataSetCompletes)
{
    // A stray line in the second data set probes the mode left by the first. After a completed
    // 2.50 set it is an error even under 3.10; after a completed 3.10 set it is kept even under
    // 2.50. In the third case the bad diameter rejects the 2.50 set, so T02 decides anew from its
    // 3.10, and the diameter stays the only error.
    struct Case
    {
        std::string text;
        size_t errors;
        std::vector<wxString> tags;
        bool strict;
        const char* why;
    } cases[] = {
        {WithSw(kExample, "2.50") + WithStrayLine(Tagged("T02")),
         1,
         {"T01"},
         true,
         "strict stays after a completed strict data set"},
        {kExample + WithStrayLine(WithSw(Tagged("T02"), "2.50")),
         0,
         {"T01", "T02"},
         false,
         "non-strict stays after a completed data set"},
        {Replace(WithSw(kExample, "2.50"), "114.3", "x") + WithStrayLine(Tagged("T02")),
         1,
         {"T02"},
         false,
         "a rejected data set does not fix the mode"},
        {WithStrayLine(WithSw(kExample, "abc")),
         0,
         {"T01"},
         false,
         "a revision that is not a number selects no mode"},
        {WithStrayLine(WithSw(kExample, "3.00")), 0, {"T01"}, false, "3.00 is not below 3"},
        {WithStrayLine(WithSw(kExample, "2.99")), 1, {}, true, "2.99 is"},
        {Replace(WithSw(kExample, "2.50"), "1.02\n", "1.02\nMODE, 3\n"),
         0,
         {"T01"},
         true,
         "the first header is read before its revision decides the mode"},
    };
    for (const Case& c : cases) {
        const ParseOutcome out = ParseText(WithEnd(c.text));
        EXPECT_EQ(out.errors.size(), c.errors)
            << c.why << ": " << ::testing::PrintToString(out.errors);
        EXPECT_EQ(Tags(out.list), c.tags) << c.why;
        // The flag holds the latest decision even when no data set was completed: for 2.99 the
        // list is empty and strict is still true.
        EXPECT_EQ(out.strict, c.strict) << c.why;
    }
}

// Every software revision at which the reading changes, with a file on either
// side: the same text is read on one side and refused on the other. The
// message is empty where the data set is read.
class RevisionBoundary : public ::testing::TestWithParam<MessageCase>
{
};

TEST_P(RevisionBoundary, DecidesHowTheDataSetIsRead)
{
    const MessageCase& c = GetParam();
    const ParseOutcome out = ParseText(WithEnd(c.text));
    // A case stands on one side of a limit only, so a limit that moves fails in one of its two
    // cases, and the side tells the direction.
    if (c.message.empty()) {
        EXPECT_EQ(out.errors, Errors{}) << c.why;
        EXPECT_EQ(Tags(out.list), std::vector<wxString>{"T01"}) << c.why;
    } else {
        EXPECT_EQ(out.errors, Errors{c.message}) << c.why;
        EXPECT_TRUE(out.list.empty()) << c.why;
    }
}

// The layout of old instruments: the common lines close the channel block.
const std::string kCommonInChannelBlock =
    Replace(Replace(kExample, "#PARAMETER\nCOMMON\nINTERVAL, 10, s\nDATE FORMAT, dd/mm/yy,\n", ""),
            "FLUID, Water,\n", "INTERVAL, 10, s\nDATE FORMAT, dd/mm/yy,\nFLUID, Water,\n");

INSTANTIATE_TEST_SUITE_P(
    Table, RevisionBoundary,
    ::testing::Values(MessageCase{WithSw(kCommonInChannelBlock, "1.99"), "",
                                  "below 2.0 INTERVAL starts the common lines"},
                      MessageCase{WithSw(kCommonInChannelBlock, "2.00"),
                                  "#PARAMETER COMMON block missing line 14",
                                  "from 2.0 on INTERVAL is a channel line like any other"},
                      MessageCase{WithStrayLine(WithSw(kExample, "2.99")),
                                  "parse error line 16 character 1, #Data expected",
                                  "below 3.0 the first data set is read strictly"},
                      MessageCase{WithStrayLine(WithSw(kExample, "3.00")), "",
                                  "from 3.0 on an unrecognised line is kept"}));

TEST(Parser, StrictUnknownValueIsAcceptedOnceInTheMarkTable)
{
    const std::string first = Replace(kStrict, "---,", "n/a,");
    const std::string second = Replace(Tagged("T02"), "---,", "n/a,");
    const ParseOutcome out = ParseText(WithEnd(first + second));
    EXPECT_EQ(out.errors, Errors{"parse error line 20 character 1, unknown value"});
    ASSERT_EQ(out.list.size(), 1u);
    EXPECT_EQ(out.list[0].first, 1) << "the rejected data set used no number";
    EXPECT_EQ(out.list[0].second->header->tagNo, "T02");
    EXPECT_EQ(out.list[0].second->data->columns[0].marks[1], "n/a");
}

TEST(Parser, StrictExtraFieldsDoNotEnterTheMarkTable)
{
    // Fields past the columns are checked but never stored, so an unknown one
    // fails every time, unlike an unknown value in a column.
    const std::string rows = "CH1:FLOW[m3/h], CH1:TOT[m3]\n12.5, 100.2\n---,\n";
    const std::string first = Replace(kStrict, rows, "CH1:FLOW, CH1:TOT\n1, 2, junk\n1, 2\n");
    // Needs its own 2.50. The first data set is rejected and leaves the mode open, so with 3.10
    // this one would be read non-strictly and its extra field ignored.
    const std::string second =
        Replace(WithSw(Tagged("T02"), "2.50"), rows, "CH1:FLOW, CH1:TOT\n1, 2, junk\n1, 2\n");
    const ParseOutcome out = ParseText(WithEnd(first + second));
    // The second message belongs to the same row one data set later, 21 + 19 = 40.
    EXPECT_EQ(out.errors, (Errors{"parse error line 19 character 7, unknown value",
                                  "parse error line 40 character 7, unknown value"}));
    EXPECT_TRUE(out.list.empty());
    // Asks the reader that did the parsing, which the outcome still holds, because its mark table
    // outlasts the rejected data sets.
    EXPECT_FALSE(out.reader->IsMark("junk"));
}

TEST(Parser, StrictRowValues)
{
    // An error code is the letter E in either case with exactly two digits. It is kept as a mark,
    // whereas 1e5 is a number and leaves its mark empty.
    struct Case
    {
        const char* value;
        bool ok;
        const char* why;
    } cases[] = {
        {"E05", true, "instrument error code"},
        {"e99", true, "error code, lower-case letter"},
        {"E5", false, "one digit is not an error code"},
        {"E005", false, "three digits are not"},
        {"X05", false, "other letters are not"},
        {"???", true, "built-in mark"},
        {"+++", true, "built-in mark"},
        {"", true, "empty field"},
        {"1e5", true, "number"},
        {"- 5", false, "not a number, not a mark"},
    };
    for (const auto& c : cases) {
        // Puts the value in the first column of the second row, where the mark is looked up below.
        // With an empty value the row is just a comma.
        const ParseOutcome out =
            ParseText(WithEnd(Replace(kStrict, "---,", std::string(c.value) + ",")));
        EXPECT_EQ(out.errors.empty(), c.ok) << c.why;
        if (c.ok && !out.list.empty()) {
            const DataColumn& col = out.list[0].second->data->columns[0];
            EXPECT_EQ(col.marks[1], std::string(c.value) == "1e5" ? "" : c.value) << c.why;
        }
    }
}

TEST(Parser, RowsMayLackTrailingTotaliserColumns)
{
    const std::string columns = "CH1:FLOW[m3/h], CH1:TOT[m3]\n12.5, 100.2\n---,\n";
    const std::string wide = "CH1:FLOW, CH1:VEL, CH1:TOT, CH1:tot\n";
    // A column counts as a totaliser when its quantity is TOT in either case, and the others are
    // measured. In these strict cases a row may have from as many fields as there are measured
    // columns up to two more: 2 to 4 for the wide heading, 1 to 3 for FLOW and TOT. Non-strict
    // reading accepts shorter and longer rows alike.
    struct Case
    {
        std::string rows; // two rows
        bool strictOk;
        bool relaxedOk;
        const char* why;
    } cases[] = {
        {wide + "1, 2\n1, 2, 3, 4\n", true, true, "both totalisers left out"},
        {wide + "1, 2, 3\n1, 2, 3,\n", true, true, "one totaliser left out, one empty"},
        {wide + "1\n1, 2\n", false, true, "a measured column left out"},
        {wide + "1, 2, 3, 4\n1, 2, 3, 4, 5\n", false, true,
         "strict: no more than two fields past the measured ones"},
        {"CH1:FLOW, CH1:TOT\n1, 2, 3\n1, 2, ---\n", true, true,
         "strict: extra fields that are numbers or marks are checked and dropped"},
        {"CH1:FLOW, CH1:TOT\n1, 2, junk\n1, 2\n", false, true, "strict: an unknown extra field"},
        {"CH1:FLOW, CH1:TOT\n1, 2, 3, 4\n1, 2\n", false, true, "strict: a fourth field"},
    };
    for (const Case& c : cases) {
        const std::string relaxed = Replace(kExample, columns, c.rows);
        const ParseOutcome r = ParseText(WithEnd(relaxed));
        EXPECT_EQ(r.errors.empty(), c.relaxedOk)
            << c.why << ": " << ::testing::PrintToString(r.errors);
        // The same rows are read again with only the revision changed, so a different result can
        // come from the mode alone.
        const ParseOutcome s = ParseText(WithEnd(WithSw(relaxed, "2.50")));
        EXPECT_EQ(s.errors.empty(), c.strictOk)
            << "strict: " << c.why << ": " << ::testing::PrintToString(s.errors);
    }

    // What the short rows hold.
    const ParseOutcome out = ParseText(WithEnd(Replace(kExample, columns, wide + "1\n1, 2, 3\n")));
    ASSERT_EQ(out.list.size(), 1u);
    const MeasurementData& d = *out.list[0].second->data;
    ASSERT_EQ(d.columns.size(), 4u);
    // Short rows must not leave the columns uneven: each one gets a value and a mark for both
    // rows, even where the row had no such field.
    for (const DataColumn& col : d.columns) {
        ASSERT_EQ(col.values.size(), 2u);
        ASSERT_EQ(col.marks.size(), 2u);
    }
    EXPECT_TRUE(std::isnan(d.columns[1].values[0])) << "a missing measured field reads as empty";
    EXPECT_EQ(d.columns[1].marks[0], "");
    EXPECT_EQ(d.columns[2].values[1], 3);
    EXPECT_TRUE(std::isnan(d.columns[3].values[1]));
    EXPECT_EQ(d.columns[3].marks[1], "");
    EXPECT_TRUE(std::isnan(d.columns[3].min)) << "a column of marks only has no minimum";
}

TEST(Parser, RowsOfOnlyNumbersReadLikeAnyOtherRow)
{
    // A row of numbers only is read in one pass; a row holding a mark goes
    // field by field. Both must give the same values and take the same texts
    // for numbers.
    const char* fields[] = {"0.1",
                            "1e-310",
                            "123456789012345678901234567890",
                            "-0",
                            "1e23",
                            "+.5",
                            " 7 ",
                            "9007199254740993",
                            "5.",
                            "1E+05"};
    std::string numbers, heading;
    for (size_t i = 0; i < std::size(fields); ++i) {
        numbers += std::string(i ? "," : "") + fields[i];
        heading += std::string(i ? "," : "") + "C" + std::to_string(i);
    }
    // The two rows differ only in the last field. The 1 keeps the first free of marks, so it is
    // read in one pass; the --- sends the second through the reading field by field.
    const std::string rows = heading + ",CH1:X\n" + numbers + ",1\n" + numbers + ",---\n";
    const ParseOutcome out = ParseText(
        WithEnd(Replace(kExample, "CH1:FLOW[m3/h], CH1:TOT[m3]\n12.5, 100.2\n---,\n", rows)));
    ASSERT_EQ(out.errors, Errors{});
    ASSERT_EQ(out.list.size(), 1u);
    const MeasurementData& d = *out.list[0].second->data;
    ASSERT_EQ(d.columns.size(), std::size(fields) + 1);
    for (size_t i = 0; i < std::size(fields); ++i) {
        const DataColumn& col = d.columns[i];
        double expected = 0;
        // ParseNumber is the reference for both ways of reading. It gets the field trimmed, so " 7
        // " is a number in a row as well.
        ASSERT_TRUE(ParseNumber(TrimBytes(fields[i]), expected)) << fields[i];
        // Compared exactly, without a tolerance, so a difference in the last bit counts.
        // 9007199254740993 is 2^53 + 1, which no double can hold, and both ways have to round it
        // alike.
        EXPECT_EQ(col.values[0], expected) << fields[i];
        // -0 and 0 compare equal, so the check above would miss a lost sign.
        EXPECT_EQ(std::signbit(col.values[0]), std::signbit(expected)) << fields[i];
        EXPECT_EQ(col.values[1], col.values[0]) << fields[i];
        EXPECT_EQ(std::signbit(col.values[1]), std::signbit(col.values[0])) << fields[i];
    }

    // Rows that look almost like numbers only.
    struct Case
    {
        // Replaces the first data row. "1e400" is out of range for a double, and "0x10" is not
        // taken as hexadecimal: both stay texts. "1,," has a field more than there are columns,
        // which non-strict reading drops.
        const char* row;
        const char* marks[2];
        bool numbers[2];
    } cases[] = {
        {"1e, 2", {"1e", ""}, {false, true}},     {"1 2, 3", {"1 2", ""}, {false, true}},
        {"1, 2e5x", {"", "2e5x"}, {true, false}}, {"1e400, 2", {"1e400", ""}, {false, true}},
        {"0x10, 1", {"0x10", ""}, {false, true}}, {"1,,", {"", ""}, {true, false}},
    };
    for (const auto& c : cases) {
        const ParseOutcome one = ParseText(WithEnd(Replace(kExample, "12.5, 100.2", c.row)));
        ASSERT_EQ(one.errors, Errors{}) << c.row;
        ASSERT_EQ(one.list.size(), 1u) << c.row;
        const MeasurementData& t = *one.list[0].second->data;
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(t.columns[i].marks[0], c.marks[i]) << c.row << " column " << i;
            // An empty mark does not prove a number, since an empty field has one too, as in the
            // second column of "1,,". Only the value tells them apart.
            EXPECT_EQ(!std::isnan(t.columns[i].values[0]), c.numbers[i])
                << c.row << " column " << i;
        }
    }
}

TEST(Parser, NonStrictKeepsUnknownTextsAsSharedMarks)
{
    const ParseOutcome out = ParseText(WithEnd(Replace(kExample, "---,", "n/a, n/a")));
    ASSERT_EQ(out.errors, Errors{});
    ASSERT_EQ(out.list.size(), 1u);
    const MeasurementData& d = *out.list[0].second->data;
    EXPECT_EQ(d.columns[0].marks[1], "n/a");
    // Compares addresses, not texts. It holds only while indexing the marks gives a reference to
    // the stored text; returning a copy would break it.
    EXPECT_EQ(&d.columns[0].marks[1], &d.columns[1].marks[1]) << "one stored copy per mark text";
}

struct RowCountCase
{
    // Kept as text because it goes into the file as written and comes back in the message in the
    // same form, as in "INTERVAL 1.1".
    const char* interval;
    const char* stop; // date and time of the STOP line
    int rows;
    const char* message; // empty when accepted
};

void PrintTo(const RowCountCase& c, std::ostream* os)
{
    *os << c.interval << " s to " << c.stop << ", " << c.rows << " rows";
}

class RowCount : public ::testing::TestWithParam<RowCountCase>
{
};

TEST_P(RowCount, ComparesRowsWithTheTimeSpan)
{
    const RowCountCase& c = GetParam();
    std::string rows = "CH1:FLOW\n";
    for (int i = 0; i < c.rows; ++i)
        rows += std::to_string(i) + "\n";
    // START stays at 14:20:00 on 05/03/09 in all cases, so a case sets the time span through its
    // STOP alone.
    std::string text = Replace(kExample, "CH1:FLOW[m3/h], CH1:TOT[m3]\n12.5, 100.2\n---,\n", rows);
    text = Replace(text, "INTERVAL, 10,", std::string("INTERVAL, ") + c.interval + ",");
    text = Replace(text, "STOP, 05/03/09, 14:20:10", std::string("STOP, ") + c.stop);
    const ParseOutcome out = ParseText(WithEnd(text));
    if (*c.message) {
        EXPECT_EQ(out.errors, Errors{c.message});
    } else {
        EXPECT_EQ(out.errors, Errors{});
        ASSERT_EQ(out.list.size(), 1u);
        EXPECT_EQ(out.list[0].second->data->rows, uint32_t(c.rows));
    }
}

// The fewest rows allowed are the whole intervals in the span plus one: 33 s at 1.1 s give 30 + 1
// = 31. 1.1 is not exact in binary, so the quotient can land just under 30, and plain truncation
// would lose a row. The most allowed follow from a last row still inside the STOP second: 3 s at
// 0.1 s permit 40 rows, the last at 3.9 s, but not a 41st at 4.0 s. The message names the limit
// that was passed, the lower for too few rows and the upper for too many.
INSTANTIATE_TEST_SUITE_P(
    Table, RowCount,
    ::testing::Values(
        RowCountCase{"10", "05/03/09, 14:20:00", 1, ""},
        RowCountCase{"10", "05/03/09, 14:20:00", 2,
                     "2 data rows found in #Data section line 16, 1 expected (START, 05/03/09, "
                     "14:20:00 STOP, 05/03/09, 14:20:00 INTERVAL 10)"},
        RowCountCase{"10", "05/03/09, 14:20:09", 1, ""},
        RowCountCase{"10", "05/03/09, 14:20:10", 2, ""},
        RowCountCase{"1.1", "05/03/09, 14:20:33", 31, ""},
        RowCountCase{"1.1", "05/03/09, 14:20:33", 30,
                     "30 data rows found in #Data section line 16, 31 expected (START, 05/03/09, "
                     "14:20:00 STOP, 05/03/09, 14:20:33 INTERVAL 1.1)"},
        RowCountCase{"0.1", "05/03/09, 14:20:03", 31, ""},
        RowCountCase{"0.1", "05/03/09, 14:20:10", 101, ""},
        RowCountCase{"0.5", "05/03/09, 14:20:01", 3, ""},
        // START and STOP have whole seconds: a last row at 14:20:01.5 is
        // still within the STOP second, so 4 rows fit too; 5 and 2 do not.
        RowCountCase{"0.5", "05/03/09, 14:20:01", 4, ""},
        RowCountCase{"0.5", "05/03/09, 14:20:01", 5,
                     "5 data rows found in #Data section line 16, 4 expected (START, 05/03/09, "
                     "14:20:00 STOP, 05/03/09, 14:20:01 INTERVAL 0.5)"},
        RowCountCase{"0.5", "05/03/09, 14:20:01", 2,
                     "2 data rows found in #Data section line 16, 3 expected (START, 05/03/09, "
                     "14:20:00 STOP, 05/03/09, 14:20:01 INTERVAL 0.5)"},
        RowCountCase{"0.1", "05/03/09, 14:20:03", 40, ""},
        RowCountCase{"0.1", "05/03/09, 14:20:03", 41,
                     "41 data rows found in #Data section line 16, 40 expected (START, 05/03/09, "
                     "14:20:00 STOP, 05/03/09, 14:20:03 INTERVAL 0.1)"},
        RowCountCase{"3600", "06/03/09, 14:20:00", 25, ""},
        RowCountCase{"3600", "06/03/09, 14:19:59", 24, ""},
        // A leap second on the STOP line is 14:21:00.
        RowCountCase{"10", "05/03/09, 14:20:60", 7, ""}));

TEST(Parser, DataSectionEndingAtTheEndLine)
{
    for (const char* sw : {"3.10", "2.50"}) {
        // The added "7, 8" makes three rows. Without a STOP line there is no time span to compare
        // them with, and the count is taken as it stands.
        const std::string text =
            Replace(Replace(WithSw(kExample, sw), "STOP, 05/03/09, 14:20:10\n", ""), "---,\n",
                    "---,\n7, 8\n");
        const ParseOutcome out = ParseText(WithEnd(text));
        ASSERT_EQ(out.errors, Errors{}) << sw;
        ASSERT_EQ(out.list.size(), 1u) << sw;
        const MeasurementData& d = *out.list[0].second->data;
        EXPECT_EQ(d.rows, 3u);
        // The stop time is derived here: 14:20:00 + 2 x 10 s = 14:20:20.
        EXPECT_EQ(d.stop, wxDateTime(5, wxDateTime::Mar, 2009, 14, 20, 20))
            << "start plus (rows - 1) intervals";
    }

    // Two rows 0.25 s apart put the stop 250 ms after the start. A derived stop keeps its
    // milliseconds, although the times written in the file have whole seconds.
    const std::string half = Replace(Replace(kExample, "STOP, 05/03/09, 14:20:10\n", ""),
                                     "INTERVAL, 10,", "INTERVAL, 0.25,");
    const ParseOutcome out = ParseText(WithEnd(half));
    ASSERT_EQ(out.list.size(), 1u);
    EXPECT_EQ((out.list[0].second->data->stop - out.list[0].second->data->start)
                  .GetMilliseconds()
                  .GetValue(),
              250);
}

TEST(Parser, NonStrictSectionWithoutStopReadsOnToTheEndLine)
{
    const std::string first = Replace(kExample, "STOP, 05/03/09, 14:20:10\n", "");
    // STOP is removed here too, because otherwise this line would end the section that the first
    // data set left open.
    const std::string second = Replace(Tagged("T02"), "STOP, 05/03/09, 14:20:10\n", "");
    const ParseOutcome out = ParseText(WithEnd(first + second));
    EXPECT_EQ(out.errors, Errors{});
    ASSERT_EQ(out.list.size(), 1u);
    const MeasurementData& d = *out.list[0].second->data;
    // The second data set has 20 lines without its STOP. In non-strict reading their texts are
    // kept as marks, so no line of it is refused as a row.
    EXPECT_EQ(d.rows, 2u + 20u) << "the next data set's lines become rows";
    EXPECT_EQ(d.columns[0].marks[2], "#HEADER");
}

TEST(Parser, RecoveryResumesAtTheNextHeader)
{
    const std::string header = kExample.substr(0, kExample.find("#PARAMETER"));
    const std::string channelPart = kExample.substr(0, kExample.find("UNITS"));
    struct Case
    {
        std::string text;
        Errors errors;
        std::vector<wxString> tags;
        const char* why;
    } cases[] = {
        {header + Tagged("T02"),
         {"parse error line 5 character 1, #PARAMETER expected"},
         {"T02"},
         "a data set cut off after its header"},
        {channelPart + Tagged("T02"),
         {"#PARAMETER COMMON block missing line 11"},
         {"T02"},
         "a data set cut off inside a channel block"},
        {"#HEADER\n" + Tagged("T02"),
         {"parse error line 2 character 0, time expected"},
         {"T02"},
         "a header cut off after its first line"},
        {"#HEADER\n#HEADER\n#HEADER\n" + Tagged("T02"),
         {"parse error line 2 character 0, time expected",
          "parse error line 3 character 0, time expected",
          "parse error line 4 character 0, time expected"},
         {"T02"},
         "several cut-off headers in a row"},
        {Replace(kStrict, "STOP, 05/03/09, 14:20:10\n", "") + Tagged("T02"),
         {"parse error line 21 character 1, unknown value"},
         {"T02"},
         "strict: a data section without STOP runs into the next header"},
        {kStrict + Replace(Tagged("T02"), "#HEADER", "#HEADER, extra") + Tagged("T03"),
         {"parse error line 22 character 8, too many fields"},
         {"T01", "T03"},
         "an error on the data set's own header line skips it"},
        {kExample + Replace(Tagged("T02"), "114.3", "x") + Tagged("T03"),
         {"parse error line 28 character 19, invalid number"},
         {"T01", "T03"},
         "a malformed data set between two intact ones"},
    };
    for (const Case& c : cases) {
        const ParseOutcome out = ParseText(WithEnd(c.text));
        EXPECT_EQ(out.errors, c.errors) << c.why;
        EXPECT_EQ(Tags(out.list), c.tags) << c.why;
        std::vector<int> expectedNumbers;
        for (size_t i = 0; i < c.tags.size(); ++i)
            expectedNumbers.push_back(int(i) + 1);
        EXPECT_EQ(Numbers(out.list), expectedNumbers) << c.why << ": rejected sets use no number";
        // The end line covers the rejected data sets as well, so skipping their contents must not
        // disturb the length and checksum.
        EXPECT_EQ(out.integrity, "") << c.why;
    }
}

TEST(Parser, IgnoresLinesOutsideTheDataSets)
{
    // The lines in front are added after the end line was made, so they may not enter its check.
    // Reading stops at the end line, which is why the #HEADER after it gives no error.
    const std::string text =
        "Download 05/03/09\n#PARAMETER\nCOMMON\n" + WithEnd(kExample) + "#HEADER\nnot parsed\n";
    const ParseOutcome out = ParseText(text);
    EXPECT_EQ(out.errors, Errors{});
    EXPECT_EQ(out.integrity, "");
    EXPECT_EQ(Tags(out.list), std::vector<wxString>{"T01"});
}

TEST(Parser, DataSetsWithoutNamedChannelsUseANumber)
{
    const std::string noChannel =
        Replace(Tagged("T01"),
                "#PARAMETER\nCH1\nOUTSIDE DIAMETER, 114.3, mm\nWALL THICKNESS, 6.02, mm\n"
                "FLUID, Water,\nSENSOR, A1-1234,\nUNITS, m3/h,\n",
                "");
    // The name line stays but is empty, so the block has no name and the line numbers do not
    // shift.
    const std::string unnamed = Replace(Tagged("T02"), "#PARAMETER\nCH1\n", "#PARAMETER\n\n");
    const std::string badUnnamed =
        Replace(Replace(Tagged("T03"), "#PARAMETER\nCH1\n", "#PARAMETER\n\n"), "114.3", "x");
    const ParseOutcome out = ParseText(WithEnd(noChannel + unnamed + badUnnamed + Tagged("T04")));
    EXPECT_EQ(out.errors, Errors{"parse error line 42 character 19, invalid number"})
        << "a block without a name is still checked";
    ASSERT_EQ(out.list.size(), 1u);
    EXPECT_EQ(out.list[0].first, 3) << "T01 and T02 completed without a channel";
    EXPECT_EQ(out.list[0].second->header->tagNo, "T04");
}

TEST(Parser, KeepsUnrecognisedLinesOfEachBlock)
{
    // Each edit adds lines at the end of one block, and the block being read when a line turns up
    // decides which record keeps it.
    std::string text = Replace(kExample, "1.02\n", "1.02\nMODE, 3\n  spare line \n");
    text = Replace(text, "UNITS, m3/h,\n", "UNITS, m3/h,\n#NOTE, a\nfree text\n");
    text = Replace(text, "dd/mm/yy,\n", "dd/mm/yy,\n#X\n");
    text = Replace(text, "14:20:10\n", "14:20:10\nremark\n");
    const ParseOutcome out = ParseText(WithEnd(text));
    ASSERT_EQ(out.errors, Errors{});
    ASSERT_EQ(out.list.size(), 1u);
    const ChanSet& set = *out.list[0].second;
    // Blanks around a collected line are removed, but the line is not split at its commas.
    EXPECT_EQ(Strings(set.header->extraLines), (std::vector<wxString>{"MODE, 3", "spare line"}));
    EXPECT_EQ(Strings(set.param->extraLines), (std::vector<wxString>{"#NOTE, a", "free text"}));
    // Collected lines do not become entries, so the count is that of the unedited example.
    EXPECT_EQ(set.param->entries.size(), 5u);
    EXPECT_EQ(Strings(set.common->extraLines), std::vector<wxString>{"#X"});
    EXPECT_EQ(Strings(set.data->extraLines), std::vector<wxString>{"remark"});
}

TEST(Parser, SensorValueSplitsAtItsFirstDash)
{
    struct Case
    {
        const char* value;
        const char* type;
        const char* serial;
    } cases[] = {
        {"A1-1234", "A1", "1234"}, {"A1", "A1", ""}, {"A1-12-34", "A1", "12-34"}, {"-9", "", "9"}};
    // Without a dash the whole value is the type. A dash in front leaves the type empty, and later
    // dashes belong to the serial number.
    for (const auto& c : cases) {
        const ParseOutcome out = ParseText(WithEnd(
            Replace(kExample, "SENSOR, A1-1234,", std::string("SENSOR, ") + c.value + ",")));
        ASSERT_EQ(out.list.size(), 1u) << c.value;
        EXPECT_EQ(out.list[0].second->param->sensorType, c.type) << c.value;
        EXPECT_EQ(out.list[0].second->param->sensorSerial, c.serial) << c.value;
    }
}

TEST(Parser, ReadErrorEndsParsingAndKeepsWhatWasRead)
{
    std::string sets;
    // Tags from T10 to T49 make 40 data sets, enough text for whole ones to lie well before the
    // failure.
    for (int i = 10; i < 50; ++i)
        sets += Tagged("T" + std::to_string(i));
    const std::string text = WithEnd(sets);
    ASSERT_GT(text.size(), 2 * 4096u);
    // The read fails 10 bytes before the end, yet fewer than 40 data sets are expected: what had
    // not been handed on when the failure came is lost.
    const ParseOutcome out = ParseText(text, text.size() - 10);
    // A failed read has its own flag and adds no message, unlike a file that simply ends early and
    // is reported as truncated.
    EXPECT_TRUE(out.readError);
    EXPECT_EQ(out.errors, Errors{});
    EXPECT_FALSE(out.list.empty()) << "data sets read before the failure stay";
    EXPECT_LT(out.list.size(), 40u);
}

} // namespace
