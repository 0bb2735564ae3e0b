/*
 * Compares the bytes LogWriter produces with expected text. Most tests edit a sample log by text
 * replacement, turn it into a ChanSetList with ListOf and send it through Write, which collects
 * the output in memory. The result is checked whole against a text built with Canonical and
 * WithEnd, or line by line after Lines has split it. Other tests drive a writer directly to check
 * quoting, checksums and errors. Replacements and line indexes depend on the exact wording of the
 * samples.
 */
#include "logfile/errors.h"
#include "logfile/log_writer.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// The file as the writer lays it out: no blanks around fields, CR LF line ends.
std::string Canonical(const std::string& text)
{
    // Only one blank after a comma goes, so "UNITS, m3/h," becomes "UNITS,m3/h,". The input must
    // have bare LF ends, since a CR already there would be doubled.
    return ReplaceAll(ReplaceAll(text, ", ", ","), "\n", "\r\n");
}

std::string Write(const ChanSetList& list, const LogWriterOptions& options = LogWriterOptions())
{
    // The stream is shared so that it can be read here, and it is read while the writer still
    // lives, so WriteLog itself must have delivered the last byte.
    auto stream = std::make_shared<StringOutputStream>();
    LogWriter writer(stream, options);
    writer.WriteLog(list);
    return stream->Data();
}

// The lines of a written file, without their line ends.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t begin = 0;
    // For "a\r\nb\r\n" the ends are found at 1 and 4, and begin finishes at 6, the size of the
    // text. A rest without CR LF is not added to the lines; the check below reports it.
    for (size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2)
        lines.push_back(text.substr(begin, end - begin));
    EXPECT_EQ(begin, text.size()) << "every line ends with CR LF";
    return lines;
}

TEST(LogWriter, WritesTheFileItRead)
{
    const std::string written = Write(ListOf(kExample));
    EXPECT_EQ(written, WithEnd(Canonical(kExample), "\r\n"));
}

TEST(LogWriter, WritesUnrecognisedLinesVerbatimInTheirBlocks)
{
    std::string text = Replace(kExample, "1.02\n", "1.02\nMODE, \"3\"\n");
    text = Replace(text, "UNITS, m3/h,\n", "UNITS, m3/h,\n#NOTE, a\n");
    text = Replace(text, "dd/mm/yy,\n", "dd/mm/yy,\n#X\n");
    text = Replace(text, "14:20:10\n", "14:20:10\nremark,  b\n");
    // The extra lines go in after Canonical has run, because it would strip blanks that must
    // survive, such as one of the two in "remark,  b".
    std::string expected = Replace(Canonical(kExample), "1.02\r\n", "1.02\r\nMODE, \"3\"\r\n");
    expected = Replace(expected, "UNITS,m3/h,\r\n", "UNITS,m3/h,\r\n#NOTE, a\r\n");
    expected = Replace(expected, "dd/mm/yy,\r\n", "dd/mm/yy,\r\n#X\r\n");
    expected = Replace(expected, "14:20:10\r\n", "14:20:10\r\nremark,  b\r\n");
    EXPECT_EQ(Write(ListOf(text)), WithEnd(expected, "\r\n"));

    LogWriterOptions noExtra;
    noExtra.writeExtraLines = false;
    EXPECT_EQ(Write(ListOf(text), noExtra), WithEnd(Canonical(kExample), "\r\n"));
}

TEST(LogWriter, EmptyListIsOnlyTheEndLine)
{
    // An Adler-32 sum starts at 1, so a file with nothing before its end line has the checksum
    // 00000001.
    EXPECT_EQ(Write(ChanSetList()), "#END,0,00000001\r\n");
}

TEST(LogWriter, QuotesFieldsHoldingTheSeparator)
{
    struct Case
    {
        const char* separator;
        std::vector<const char*> fields;
        std::string line;
        const char* why;
    } cases[] = {
        {",", {"a,b"}, "\"a,b\"", "separator inside"},
        {",", {"say \"x\", y", "z"}, "\"say \"\"x\"\", y\",z", "quotes doubled inside quotes"},
        {",", {"a\"b"}, "a\"b", "a quote alone needs no quoting"},
        {";", {"a;b", "a,b"}, "\"a;b\";a,b", "only the chosen separator counts"},
        {"; ", {"x; y", "x;y"}, "\"x; y\"; x;y", "a separator of two characters"},
        {"\t", {"a\tb", "c"}, "\"a\tb\"\tc", "tab separator"},
        {",", {"", "x"}, ",x", "an empty first field keeps its separator"},
        {",", {"", ""}, ",", "two empty fields"},
        {",", {"x", ""}, "x,", "an empty last field"},
        {",",
         {"\xC2\xB0"
          "C"},
         "\xC2\xB0"
         "C",
         "written as UTF-8"},
    };
    for (const auto& c : cases) {
        auto stream = std::make_shared<StringOutputStream>();
        LogWriterOptions options;
        options.separator = c.separator;
        LogWriter writer(stream, options);
        // An empty field still counts: {"", "x"} must give ",x", so the writer can't decide about
        // the separator by whether the line is still empty.
        for (const char* field : c.fields)
            writer.WriteText(wxString::FromUTF8(field));
        writer.WriteLine();
        EXPECT_EQ(stream->Data(), c.line + "\r\n") << c.why;
        // The writer is new for each case, so its checksum covers just this line, CR LF included.
        EXPECT_EQ(writer.Checksum(), Adler(stream->Data())) << c.why;
    }

    // Verbatim lines are never quoted.
    auto stream = std::make_shared<StringOutputStream>();
    LogWriter writer(stream);
    writer.WriteVerbatim("a, \"b\"");
    EXPECT_EQ(stream->Data(), "a, \"b\"\r\n");
}

TEST(LogWriter, WritesValuesWithSixSignificantDigits)
{
    // The size of the rounded value decides the notation: 1e5 is written as 100000 but 1e6 as
    // 1e+06, and 0.00001 as 1e-05.
    struct Case
    {
        const char* read;
        const char* written;
    } cases[] = {
        {"12.3456789", "12.3457"},
        {"123456789", "1.23457e+08"},
        {"0.00001", "1e-05"},
        {"-0", "-0"},
        {"007", "7"},
        {"1e5", "100000"},
        {"1e6", "1e+06"},
        {"100.20", "100.2"},
        {"-2.5e-7", "-2.5e-07"},
    };
    for (const auto& c : cases) {
        const std::string text = Replace(kExample, "12.5, 100.2", std::string("12.5, ") + c.read);
        const std::vector<std::string> lines = Lines(Write(ListOf(text)));
        ASSERT_GT(lines.size(), 19u);
        EXPECT_EQ(lines[18], std::string("12.5,") + c.written) << c.read;
    }

    // A row whose first value is an empty mark starts with the separator.
    const std::vector<std::string> lines = Lines(Write(ListOf(Replace(kExample, "---,", ", 7"))));
    EXPECT_EQ(lines[19], ",7");
}

TEST(LogWriter, TwoChannelsAreOneDataSetAndOneChannelExportsAlone)
{
    const ChanSetList list = ListOf(kTwoChannels);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Write(list), WithEnd(Canonical(kTwoChannels), "\r\n"));

    // What a file of the second channel alone looks like: the parameter block of CH1 goes, and so
    // does its column, which turns the row 1, 2, 3 into 2, 3.
    const std::string onlyCh2 =
        Replace(Replace(kTwoChannels, "#PARAMETER\nCH1\nOUTSIDE DIAMETER, 114.3, mm\n", ""),
                "CH1:FLOW[m3/h], CH2:FLOW[m3/h], CH2:TOT[m3]\n1, 2, 3\n4, 5, 6\n",
                "CH2:FLOW[m3/h], CH2:TOT[m3]\n2, 3\n5, 6\n");
    EXPECT_EQ(Write(ChanSetList{list[1]}), WithEnd(Canonical(onlyCh2), "\r\n"));
}

TEST(LogWriter, ExportModeStampsEachRow)
{
    // Row i is stamped with the start time plus i times the interval. At 1.1 seconds the rows fall
    // at 0 and 1.1, and a third at 2.2 would lie past the stop at 14:20:02, hence two. A
    // fractional interval gives every row milliseconds, even .000.
    struct Case
    {
        const char* interval;
        const char* stop;
        int rows;
        std::vector<std::string> stamps;
    } cases[] = {
        {"0.5",
         "14:20:01",
         3,
         {"05/03/09 14:20:00.000", "05/03/09 14:20:00.500", "05/03/09 14:20:01.000"}},
        {"10", "14:20:20", 3, {"05/03/09 14:20:00", "05/03/09 14:20:10", "05/03/09 14:20:20"}},
        {"1.1", "14:20:02", 2, {"05/03/09 14:20:00.000", "05/03/09 14:20:01.100"}},
    };
    for (const auto& c : cases) {
        std::string rows = "CH1:FLOW[m3/h]\n";
        for (int i = 0; i < c.rows; ++i)
            rows += std::to_string(i) + ".5\n";
        std::string text =
            Replace(kExample, "CH1:FLOW[m3/h], CH1:TOT[m3]\n12.5, 100.2\n---,\n", rows);
        text = Replace(text, "INTERVAL, 10,", std::string("INTERVAL, ") + c.interval + ",");
        text = Replace(text, "14:20:10", c.stop);
        text = Replace(text, "1.02\n", "1.02\nMODE, 3\n");
        LogWriterOptions options;
        options.separator = ";";
        options.exportMode = true;
        options.writeExtraLines = false;
        const std::vector<std::string> lines = Lines(Write(ListOf(text), options));
        // Eighteen lines up to the heading, the data rows, then STOP and the end line make 20 plus
        // the rows. The MODE line added above would raise the count by one if it were written.
        ASSERT_EQ(lines.size(), 20u + c.rows) << c.interval;
        EXPECT_EQ(lines[3], "HW;1.00;2.00;SW;3.10;1.02") << "extra lines left out";
        EXPECT_EQ(lines[16], "START;05/03/09;14:20:00");
        EXPECT_EQ(lines[17], "CH1:FLOW[m3/h]") << "no heading for the time column";
        for (int i = 0; i < c.rows; ++i)
            EXPECT_EQ(lines[18 + i], c.stamps[i] + ";" + std::to_string(i) + ".5") << c.interval;
    }
}

// Dates in the user's notation follow none of the logged formats, so no DATE
// FORMAT line may name one: read back, 5 March would become 3 May.
TEST(LogWriter, LocaleDatesSetEveryDateFormatToDefault)
{
    const std::string text =
        Replace(kExample, "UNITS, m3/h,\n", "UNITS, m3/h,\nDate Format, dd/mm/yy, x\n");
    LogWriterOptions options;
    options.localeDate = true;
    const std::vector<std::string> lines = Lines(Write(ListOf(text), options));
    // The added line moves what follows it down by one, so START is at index 17 here and not at
    // 16.
    ASSERT_EQ(lines.size(), 23u);
    // The classic locale writes "%x" month first.
    EXPECT_EQ(lines[1], "T01,Site 7,03/05/09,14:20:00");
    // The name is recognised in mixed case and written as spelled; only the second field changes,
    // and x stays.
    EXPECT_EQ(lines[11], "Date Format,Default,x");
    EXPECT_EQ(lines[15], "DATE FORMAT,Default,") << "the common block's too";
    EXPECT_EQ(lines[17], "START,03/05/09,14:20:00");
    EXPECT_EQ(lines[21], "STOP,03/05/09,14:20:10");

    // Compat files keep the common lines in the channel block; they are the
    // common record's all the same.
    const std::string compat =
        Replace(Replace(kExample, "SW, 3.10", "SW, 1.50"), "#PARAMETER\nCOMMON\n", "");
    const std::string written = Write(ListOf(compat), options);
    EXPECT_EQ(written.find("dd/mm/yy"), std::string::npos) << written;
    EXPECT_NE(written.find("DATE FORMAT,Default,"), std::string::npos) << written;

    options.localeDate = false;
    EXPECT_EQ(Lines(Write(ListOf(text), options))[15], "DATE FORMAT,dd/mm/yy,")
        << "the file's own dates keep their format";
}

TEST(LogWriter, ExportTranslatesTextsAndReformatsNumbers)
{
    ScopedLogTexts texts({{"Water", "Wasser"}, {"---", "n.v."}, {"FLOW", "Durchfluss"}});
    const std::string text = Replace(kExample, "114.3", "0114.30");
    const ChanSetList list = ListOf(text);

    LogWriterOptions options;
    options.formatText = true;
    options.formatNumber = true;
    const std::vector<std::string> exported = Lines(Write(list, options));
    ASSERT_EQ(exported.size(), 22u);
    EXPECT_EQ(exported[6], "OUTSIDE DIAMETER,114.3,mm");
    EXPECT_EQ(exported[8], "FLUID,Wasser,");
    EXPECT_EQ(exported[17], "CH1:Durchfluss[m3/h],CH1:TOT[m3]");
    EXPECT_EQ(exported[19], "n.v.,");

    // Saving writes the texts as read.
    const std::vector<std::string> saved = Lines(Write(list));
    EXPECT_EQ(saved[6], "OUTSIDE DIAMETER,0114.30,mm");
    EXPECT_EQ(saved[8], "FLUID,Water,");
    EXPECT_EQ(saved[17], "CH1:FLOW[m3/h],CH1:TOT[m3]")
        << "the user's language stays out of the file";
    EXPECT_EQ(saved[19], "---,");
}

TEST(LogWriter, FailsWhenTheStreamTakesFewerBytes)
{
    auto stream = std::make_shared<StringOutputStream>(12);
    LogWriter writer(stream);
    // #HEADER with CR LF takes nine of the twelve bytes the stream accepts. Three are left, and
    // T01 with CR LF needs five. The error must come from WriteLine, as a throw from WriteText
    // would fail the test.
    writer.WriteText("#HEADER");
    EXPECT_NO_THROW(writer.WriteLine());
    writer.WriteText("T01");
    EXPECT_THROW(writer.WriteLine(), WriteError);

    auto small = std::make_shared<StringOutputStream>(100);
    LogWriter logWriter(small);
    EXPECT_THROW(logWriter.WriteLog(ListOf(kExample)), WriteError);
}

TEST(LogWriter, RefusesTextsWithoutAUtf8Form)
{
    auto stream = std::make_shared<StringOutputStream>();
    LogWriter writer(stream);
    wxString lone;
    // 0xD800 is one half of a surrogate pair and has no UTF-8 encoding alone. A valid "a" before
    // it doesn't save the text.
    lone += wxUniChar(0xD800);
    EXPECT_THROW(writer.WriteText("a" + lone), WriteError);
    EXPECT_THROW(writer.WriteVerbatim(lone), WriteError);
}

TEST(LogWriter, ChecksumCoversZeroBytes)
{
    std::string text = kExample;
    // The length of 7 is given because a string built from the bare literal would end at the zero
    // byte.
    text.replace(text.find("Site 7"), 6, std::string("Si\0te 7", 7));
    const ChanSetList list = ListOf(text);
    ASSERT_EQ(list.size(), 1u);
    const std::string written = Write(list);
    const size_t end = written.rfind("#END,");
    ASSERT_NE(end, std::string::npos);
    EXPECT_NE(written.find(std::string("Si\0te", 5)), std::string::npos);
    // The sum is worked out again over all bytes before the end line, so a writer that stopped at
    // the zero byte would differ.
    EXPECT_EQ(written.substr(end), EndLineFor(written.substr(0, end), "\r\n"));
}

} // namespace
