/*
 * Runs LogReader over in-memory text and checks line splitting, field positions, error texts,
 * strict mode, the end line's length and checksum, buffer refills, character decoding, typed
 * fields and the mark table. ReaderOn builds the reader; NextLine has to come before the first
 * NextField, and the typed reads work on the field fetched last or on a kept FieldPos.
 * ParseErrorOf turns an expected ParseError into text, so wording and position are compared in one
 * step. ReadToEnd drives a reader to its end line, after which IntegrityMessage, ByteCount and
 * Checksum are compared. The final two cases deal with byte-order marks, one through the whole
 * parser and one on Utf16ToUtf8 alone.
 */
#include "logfile/errors.h"
#include "logfile/log_reader.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

// failAt goes to the stream as the place where reading breaks down. The default npos lies beyond
// the end of any text, so such a stream delivers everything.
std::unique_ptr<LogReader> ReaderOn(const std::string& text, size_t failAt = std::string::npos)
{
    return std::make_unique<LogReader>(std::make_shared<StringInputStream>(text, failAt));
}

// The message of the ParseError the action throws, or a marker when it throws none.
std::string ParseErrorOf(const std::function<void()>& action)
{
    try {
        // Only ParseError is turned into text. Another exception, ReadError for instance, leaves
        // this function and fails the calling test instead of passing for a parse message.
        action();
    } catch (const ParseError& e) {
        return e.what();
    }
    return "<no error>";
}

// Needs a current line, so NextLine must have run. HasMoreFields is asked before each fetch, which
// is how an empty line yields no field at all while a line holding one comma yields two.
std::vector<wxString> FieldsOf(LogReader& reader)
{
    std::vector<wxString> fields;
    while (reader.HasMoreFields()) {
        reader.NextField();
        fields.push_back(reader.Field());
    }
    return fields;
}

// Reads every line to the end, the way the parser skips lines it has used.
void ReadToEnd(LogReader& reader)
{
    // The first line has to be fetched before AtEnd and SkipLine are of use. SkipLine is then used
    // instead of NextLine because strict mode would reject the unread fields of the lines passed
    // over.
    reader.NextLine();
    for (int guard = 0; !reader.AtEnd(); ++guard) {
        // The guard turns a reader that never reaches its end into a failure instead of an endless
        // loop. ASSERT_LT returns from this helper only, so the caller still runs its own checks
        // afterwards.
        ASSERT_LT(guard, 100000) << "no end line reached";
        reader.SkipLine();
    }
}

// Eight lower-case digits with leading zeros by default; a caller can pass another format, which
// must take one unsigned long. The cast below makes the argument fit the l in the format whatever
// type uint32_t stands for.
std::string Hex(uint32_t v, const char* format = "%08lx")
{
    char buf[32];
    std::snprintf(buf, sizeof buf, format, static_cast<unsigned long>(v));
    return buf;
}

TEST(LogReader, StripsFieldsAndReportsTheirCharacterPositions)
{
    // Positions count from the start of the trimmed line, not from the raw one: in "CH1 , 12.5 ,m"
    // the digit 1 has index 6, although two more blanks stand before it in the input. charPos
    // starts at 0, while messages add one, hence 6 here and "character 7" below.
    auto reader = ReaderOn("  CH1 , 12.5 ,m  \n");
    reader->NextLine();
    EXPECT_EQ(reader->Line(), "CH1 , 12.5 ,m");
    EXPECT_EQ(reader->LineNo(), 1);

    reader->NextField();
    EXPECT_EQ(reader->Field(), "CH1");
    EXPECT_EQ(reader->Position().charPos, 0);
    reader->NextField();
    EXPECT_EQ(reader->Field(), "12.5");
    const FieldPos value = reader->Position();
    EXPECT_EQ(value.field, "12.5");
    EXPECT_EQ(value.lineNo, 1);
    EXPECT_EQ(value.charPos, 6) << "the first digit, not the blank before it";
    EXPECT_EQ(ParseErrorOf([&] { reader->Check(false, "odd"); }),
              "parse error line 1 character 7, odd");
    reader->NextField();
    EXPECT_EQ(reader->Field(), "m");
    EXPECT_EQ(reader->Position().charPos, 12);
    EXPECT_FALSE(reader->HasMoreFields());
    EXPECT_EQ(ParseErrorOf([&] { reader->Check(false, ""); }), "parse error line 1 character 13")
        << "no detail, no comma";
}

TEST(LogReader, SplitsAtEveryCommaAndKeepsEmptyFields)
{
    struct Case
    {
        const char* line;
        std::vector<wxString> fields;
    } cases[] = {
        {"a,b,", {"a", "b", ""}},
        {",", {"", ""}},
        {"", {}},
        {"a", {"a"}},
        {" , ,x", {"", "", "x"}},
        {"a\t,\tb", {"a", "b"}},
        {"\"a,b\"", {"\"a", "b\""}}, // quotes mean nothing to the reader
    };
    // A field count is one more than the number of commas, except that the empty line has none.
    // Blanks and tabs around a field are stripped before comparing, so a field of blanks only
    // comes out empty.
    for (const Case& c : cases) {
        auto reader = ReaderOn(std::string(c.line) + "\n");
        reader->NextLine();
        EXPECT_EQ(FieldsOf(*reader), c.fields) << "line '" << c.line << "'";
    }
}

TEST(LogReader, FieldPastTheLineEndIsEmptyWithoutPosition)
{
    auto reader = ReaderOn("a\n");
    reader->NextLine();
    reader->NextField();
    // The second call runs past the only field. Without strict mode that is allowed and gives an
    // empty field, and the message then says character 0, a value no real field can have because
    // messages count from 1.
    reader->NextField();
    EXPECT_EQ(reader->Field(), "");
    EXPECT_EQ(ParseErrorOf([&] { reader->ReadNumber(); }),
              "parse error line 1 character 0, number expected");
}

TEST(LogReader, PositionsCountCharactersNotBytes)
{
    // In characters the line is é, comma, blank, x, so x is the fourth. Counting the two bytes of
    // é separately would report 5.
    auto utf8 = ReaderOn("\xC3\xA9, x\n"); // é is two bytes
    utf8->NextLine();
    utf8->NextField();
    utf8->NextField();
    EXPECT_EQ(ParseErrorOf([&] { utf8->ReadNumber(); }),
              "parse error line 1 character 4, invalid number");

    auto cp1252 = ReaderOn("\xE9, x\n"); // é in Windows-1252
    cp1252->NextLine();
    cp1252->NextField();
    EXPECT_EQ(cp1252->Field(), wxString(L"\u00E9"));
    cp1252->NextField();
    EXPECT_EQ(ParseErrorOf([&] { cp1252->ReadNumber(); }),
              "parse error line 1 character 4, invalid number");
}

TEST(LogReader, StrictModeChecksTheFieldCount)
{
    {
        auto reader = ReaderOn("Product,X,123,extra\nnext\n");
        reader->SetStrict(true);
        reader->NextLine();
        // Three of four fields are read. The commas have indexes 7, 9 and 13, and the one before
        // "extra" is reported as 13 + 1 = 14. The check comes when the line is left through
        // NextLine, not while its fields are read.
        for (int i = 0; i < 3; ++i)
            reader->NextField();
        EXPECT_EQ(ParseErrorOf([&] { reader->NextLine(); }),
                  "parse error line 1 character 14, too many fields")
            << "reported at the comma before the first unread field";
    }
    {
        // The line has nine characters, so a missing field is reported at character 10, one past
        // the end.
        auto reader = ReaderOn("Product,X\n");
        reader->SetStrict(true);
        reader->NextLine();
        reader->NextField();
        reader->NextField();
        EXPECT_EQ(ParseErrorOf([&] { reader->NextField(); }),
                  "parse error line 1 character 10, another field expected");
    }
    {
        auto reader = ReaderOn("a,b,\nc\n");
        reader->SetStrict(true);
        reader->NextLine();
        reader->NextField();
        reader->NextField();
        EXPECT_EQ(ParseErrorOf([&] { reader->NextLine(); }),
                  "parse error line 1 character 4, too many fields")
            << "a trailing comma is one more (empty) field";
    }
    {
        // The first line is read completely, so NextLine may leave it. On "c,d,e" no field is read
        // at all, yet SkipLine moves on to "f" without complaint.
        auto reader = ReaderOn("a,b\nc,d,e\nf\n");
        reader->SetStrict(true);
        reader->NextLine();
        reader->NextField();
        reader->NextField();
        EXPECT_EQ(ParseErrorOf([&] { reader->NextLine(); }), "<no error>");
        EXPECT_EQ(ParseErrorOf([&] { reader->SkipLine(); }), "<no error>")
            << "a skipped line is not checked";
        EXPECT_EQ(reader->Line(), "f");
    }
    {
        auto reader = ReaderOn("a,b,c\nd\n");
        reader->NextLine();
        reader->NextField();
        EXPECT_EQ(ParseErrorOf([&] { reader->NextLine(); }), "<no error>")
            << "without strict mode unread fields are fine";
    }
}

// One end line and the verdict it should get. Length and checksum are placeholders because the
// test computes them from its counted text; a character set next to a placeholder makes a value
// that is wrong or written differently.
struct EndCase
{
    std::string endLine; // "{L}" = right length, "{C}" = right checksum
    // Passed to SetStrict before the first line is read; it decides whether an empty length or
    // checksum is tolerated.
    bool strict;
    std::string message; // "{L}"/"{C}" likewise; empty = check passes
    const char* why;
};

// GoogleTest finds this overload through the argument's namespace and prints the reason text for a
// parameter instead of the raw bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.why;
}

std::string Fill(std::string text, const std::string& length, const std::string& checksum)
{
    // The search starts again from the front after each replacement, so it ends only as long as
    // the inserted text does not itself contain the placeholder. Digits never do.
    for (size_t at; (at = text.find("{L}")) != std::string::npos;)
        text.replace(at, 3, length);
    for (size_t at; (at = text.find("{C}")) != std::string::npos;)
        text.replace(at, 3, checksum);
    return text;
}

class EndLineCheck : public ::testing::TestWithParam<EndCase>
{
};

TEST_P(EndLineCheck, ComparesLengthAndChecksum)
{
    const EndCase& c = GetParam();
    // The line ends are mixed on purpose, since they belong to the counted bytes: 9 + 7 + 11 = 27.
    // With that length "{L}1" in the table becomes 271.
    const std::string counted = "#HEADER\r\nT01,x\r\nline three\n";
    const uint32_t sum = Adler(counted);
    const std::string length = std::to_string(counted.size());
    // The end line follows the counted text but is not part of it, which is why ByteCount and
    // Checksum are compared with values taken from the counted text alone.
    auto reader = ReaderOn(counted + Fill(c.endLine, length, Hex(sum)) + "\r\n");
    reader->SetStrict(c.strict);
    ReadToEnd(*reader);
    EXPECT_EQ(Utf8(reader->IntegrityMessage()), Fill(c.message, length, Hex(sum))) << c.why;
    EXPECT_EQ(reader->ByteCount(), counted.size());
    EXPECT_EQ(reader->Checksum(), sum);
}

// The table fixes two rules. Without strict mode both values are required once lines were counted;
// in strict mode an empty value is skipped but a given one must match. The checksum is judged
// first, so a length message appears only when the checksum passed or was skipped. Messages name
// the computed value, not the one in the file. In "1{C}" the low 32 bits are right, so a parser
// that dropped the overflow would wrongly accept it.
INSTANTIATE_TEST_SUITE_P(
    Table, EndLineCheck,
    ::testing::Values(
        EndCase{"#END,{L},{C}", false, "", "as written"},
        EndCase{"#end , {L} , {C} ", false, "", "keyword in any case, blanks around fields"},
        EndCase{"#END,{L},{C}", true, "", "strict, as written"},
        EndCase{"#END,{L},0{C}", false, "", "extra leading zero"},
        EndCase{"#END,{L},1{C}", false, "Checksum failed {C}.",
                "more than 32 bits is not the checksum"},
        EndCase{"#END,{L},0x{C}", false, "Checksum failed {C}.", "no 0x prefix"},
        EndCase{"#END,{L},{C}g", false, "Checksum failed {C}.", "trailing junk"},
        EndCase{"#END,{L}1,{C}", false, "Length check failed {L}.", "wrong length"},
        EndCase{"#END,{L}1,00000000", false, "Checksum failed {C}.",
                "both wrong: only the checksum is reported"},
        EndCase{"#END", false, "Checksum failed {C}.", "missing checksum when lines were counted"},
        EndCase{"#END,,", false, "Checksum failed {C}.", "empty checksum when lines were counted"},
        EndCase{"#END", true, "", "strict: a missing checksum is accepted"},
        EndCase{"#END,,", true, "", "strict: empty fields are accepted"},
        EndCase{"#END,,{C}", false, "Length check failed {L}.",
                "a required checksum makes the length required too"},
        EndCase{"#END,,{C}", true, "", "strict: empty length is not compared"},
        EndCase{"#END,{L}1,", true, "Length check failed {L}.",
                "strict: a given length is compared"},
        EndCase{"#END,{L},00000000", true, "Checksum failed {C}.",
                "strict: a given checksum is compared"}));

TEST(LogReader, ChecksumHexInEitherCaseWithoutLeadingZeros)
{
    const std::string counted = "#HEADER\n";
    const uint32_t sum = Adler(counted);
    // Both asserts guard the sample text, not the reader. Without a leading zero the short and the
    // padded forms would be equal, and without a letter digit the upper and lower case forms would
    // be, so the loop would prove less than it seems to.
    ASSERT_LT(sum, 0x10000000u) << "the case needs a checksum with a leading zero";
    ASSERT_NE(Hex(sum, "%lx"), Hex(sum, "%lX")) << "the case needs a letter digit";
    for (const char* format : {"%lx", "%lX", "%08lX"}) {
        auto reader = ReaderOn(counted + "#END," + std::to_string(counted.size()) + "," +
                               Hex(sum, format) + "\n");
        ReadToEnd(*reader);
        EXPECT_EQ(reader->IntegrityMessage(), "") << format;
    }
}

TEST(LogReader, EndLineWithoutCountedLines)
{
    // No #HEADER line appears in these texts, so nothing is counted: the length stays 0 and the
    // checksum stays at its starting value 1. A bare #END then passes even without strict mode,
    // but values that are given are still compared, such as 3 against 0.
    struct Case
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"#END\n", ""},
        {"#END,0,00000001\n", ""},
        {"text\n#END,0,1\n", ""},
        {"#END,3,00000001\n", "Length check failed 0."},
        {"#END,0,00000002\n", "Checksum failed 00000001."},
    };
    for (const Case& c : cases) {
        auto reader = ReaderOn(c.text);
        ReadToEnd(*reader);
        EXPECT_EQ(reader->IntegrityMessage(), c.message) << c.text;
    }
}

TEST(LogReader, CountingBeginsWithTheFirstHeaderLine)
{
    // Lines in front (a note, a line that only mentions #HEADER later) are not
    // part of the checked bytes; the header keyword may be blank-padded, any case.
    const std::string counted = "  #header , a\r\nline\nmore\r\n";
    // The leading blanks and the line ends of the header line count as bytes, although the blanks
    // are ignored when the keyword is recognised.
    auto reader = ReaderOn("note\r\nx,#HEADER\r\n" + WithEnd(counted) + "after\n");
    ReadToEnd(*reader);
    EXPECT_EQ(reader->IntegrityMessage(), "");
    EXPECT_EQ(reader->ByteCount(), counted.size());

    // A line after the end line is still delivered but neither counted nor checked.
    reader->NextLine();
    EXPECT_EQ(reader->Line(), "after");
    EXPECT_EQ(reader->ByteCount(), counted.size());
    EXPECT_EQ(reader->IntegrityMessage(), "");
}

TEST(LogReader, ChecksumSurvivesBufferRefillsAndLongLines)
{
    // Lines of many lengths, some longer than the 4096-byte read buffer, so that
    // lines end exactly on, just before and just after every refill.
    std::string counted = "#HEADER\r\n";
    // Each length is used three times, growing by one, and the middle line ends in two bytes
    // instead of one. For 4094 the lines take 4095, 4097 and 4097 bytes. As the lines follow one
    // another, the refills fall at shifting places, between the two bytes of a line end as well as
    // inside text.
    for (size_t n : {4094u, 4095u, 4096u, 4097u, 1u, 0u, 8191u, 8192u, 10000u, 37u})
        for (int i = 0; i < 3; ++i)
            counted += std::string(n + i, char('a' + i)) + (i == 1 ? "\r\n" : "\n");
    auto reader = ReaderOn(WithEnd(counted));
    ReadToEnd(*reader);
    EXPECT_EQ(reader->IntegrityMessage(), "");
    EXPECT_EQ(reader->ByteCount(), counted.size());
    EXPECT_EQ(reader->Checksum(), Adler(counted));
}

TEST(LogReader, DeliversLinesLongerThanTheBuffer)
{
    // The lengths lie around one buffer of 4096 bytes and reach 12289, three buffers and one byte,
    // so a line may have to be put together from several refills. The short lines around it show
    // that nothing is lost or left over on either side.
    for (size_t n : {4095u, 4096u, 4097u, 5000u, 12289u}) {
        const std::string longLine(n, 'x');
        auto reader = ReaderOn("first\n" + longLine + "\ntail\n");
        reader->NextLine();
        EXPECT_EQ(reader->Line(), "first");
        reader->NextLine();
        EXPECT_EQ(Utf8(reader->Line()), longLine) << n;
        reader->NextLine();
        EXPECT_EQ(reader->Line(), "tail") << n;
        EXPECT_EQ(reader->LineNo(), 3);
    }
}

TEST(LogReader, LastLineWithoutLineFeedIsTruncation)
{
    auto cut = ReaderOn("#HEADER\nabc\n#END,12,1234");
    cut->NextLine();
    cut->NextLine();
    EXPECT_EQ(ParseErrorOf([&] { cut->NextLine(); }), "file truncated at line 3");
    EXPECT_TRUE(cut->AtEnd());

    auto empty = ReaderOn("");
    EXPECT_EQ(ParseErrorOf([&] { empty->NextLine(); }), "file truncated at line 1");
    EXPECT_TRUE(empty->AtEnd());
}

TEST(LogReader, StreamFailureIsAReadError)
{
    // The stream breaks off inside the first line. That must surface as ReadError and not as the
    // ParseError for a truncated file, since the text itself may be complete.
    auto early = ReaderOn("abc\ndef\n", 2);
    EXPECT_THROW(early->NextLine(), ReadError);

    // Lines already in the buffer are delivered; the failure shows at the refill.
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + " of the first buffer\n";
    // The failure needs a second refill. The text is 5690 bytes long, so position 4500 lies behind
    // the first 4096 bytes and still before the end.
    ASSERT_GT(text.size(), 4096u);
    auto late = ReaderOn(text, 4500);
    late->NextLine();
    EXPECT_EQ(late->Line(), "line 0 of the first buffer");
    bool failed = false;
    for (int i = 1; i < 200 && !failed; ++i) {
        try {
            late->NextLine();
        } catch (const ReadError&) {
            failed = true;
        }
    }
    EXPECT_TRUE(failed);
    // Shows that reading stopped at the failure and not after all 200 lines had been delivered.
    EXPECT_LT(late->LineNo(), 200);
}

TEST(LogReader, DecodesWindows1252WhenALineIsNotUtf8)
{
    struct Case
    {
        // Some literals are split after a hex escape because the escape would otherwise take in
        // the following C as one more hex digit.
        const char* bytes;
        const wchar_t* text;
        const char* why;
    } cases[] = {
        {"20\xB0"
         "C",
         L"20\u00B0C", "degree sign in Windows-1252"},
        {"20\xC2\xB0"
         "C",
         L"20\u00B0C", "degree sign in UTF-8"},
        {"\x80 5", L"\u20AC 5", "euro sign from the 0x80-0x9F range"},
        {"\xC2\xB0 \xB0", L"\u00C2\u00B0 \u00B0", "one bad byte decides for the whole line"},
        {"\xC0\xAF", L"\u00C0\u00AF", "overlong UTF-8 is not UTF-8"},
        {"\xED\xA0\x80", L"\u00ED\u00A0\u20AC", "encoded surrogate is not UTF-8"},
        {"\xF0\x9F\x92\xA7", L"\U0001F4A7", "four-byte UTF-8"},
    };
    // The encoding is chosen for a line as a whole: UTF-8 if all of its bytes are valid,
    // Windows-1252 otherwise. So "\xC2\xB0" is one degree sign on its own but two characters when
    // a lone \xB0 follows in the same line.
    for (const Case& c : cases) {
        auto reader = ReaderOn(std::string("FLUID,") + c.bytes + ",\n");
        reader->NextLine();
        reader->NextField();
        reader->NextField();
        EXPECT_EQ(reader->Field(), wxString(c.text)) << c.why;
    }
}

// One date field with the pattern to read it by. expected matters only when ok is set.
struct DateCase
{
    const char* field;
    const char* pattern;
    bool ok;
    wxDateTime expected; // date part only for date patterns
    const char* why;
};

TEST(LogReader, ReadsDatesWithTheDataSetPattern)
{
    using DT = wxDateTime;
    // Years of one or two digits map 0 to 30 onto 2000 to 2030 and 31 to 99 onto 1931 to 1999;
    // four digits are taken as they stand. Text after the year is ignored unless it is a further
    // digit: "09x" is read as 2009, but "20091" is refused.
    const DateCase cases[] = {
        {"05/03/09", "%d/%m/%y", true, DT(5, DT::Mar, 2009), "day first"},
        {"03/05/09", "%m/%d/%y", true, DT(5, DT::Mar, 2009), "month first"},
        {"09/03/05", "%y/%m/%d", true, DT(5, DT::Mar, 2009), "year first"},
        {"5/3/9", "%d/%m/%y", true, DT(5, DT::Mar, 2009), "single digits"},
        {"29/02/08", "%d/%m/%y", true, DT(29, DT::Feb, 2008), "leap day"},
        {"01/01/30", "%d/%m/%y", true, DT(1, DT::Jan, 2030), "30 is 2030"},
        {"01/01/31", "%d/%m/%y", true, DT(1, DT::Jan, 1931), "31 is 1931"},
        {"01/01/00", "%d/%m/%y", true, DT(1, DT::Jan, 2000), "00 is 2000"},
        {"31/12/99", "%d/%m/%y", true, DT(31, DT::Dec, 1999), "99 is 1999"},
        {"05/03/09 later", "%d/%m/%y", true, DT(5, DT::Mar, 2009), "text after the match ignored"},
        {"05/03/09x", "%d/%m/%y", true, DT(5, DT::Mar, 2009), "text right after the year ignored"},
        {"05/03/2009", "%d/%m/%y", true, DT(5, DT::Mar, 2009), "four-digit year, not 2020"},
        {"2009/03/05", "%y/%m/%d", true, DT(5, DT::Mar, 2009), "four-digit year first"},
        {"03/05/1920", "%m/%d/%y", true, DT(5, DT::Mar, 1920), "four digits outside 1931-2030"},
        {"29/02/09", "%d/%m/%y", false, DT(), "no leap day in 2009"},
        {"31/04/09", "%d/%m/%y", false, DT(), "April has 30 days"},
        {"32/01/09", "%d/%m/%y", false, DT(), "day 32"},
        {"00/01/09", "%d/%m/%y", false, DT(), "day 0"},
        {"05/13/09", "%d/%m/%y", false, DT(), "month 13"},
        {"05-03-09", "%d/%m/%y", false, DT(), "wrong separator"},
        {"05/03", "%d/%m/%y", false, DT(), "no year"},
        {"05/03/200", "%d/%m/%y", false, DT(), "three-digit year"},
        {"05/03/20091", "%d/%m/%y", false, DT(), "five-digit year"},
    };
    for (const DateCase& c : cases) {
        auto reader = ReaderOn(std::string("x,") + c.field + "\n");
        reader->NextLine();
        reader->NextField();
        reader->NextField();
        // The start value has a different date and an uneven time, so a read that cleared the time
        // or left the old date would show.
        wxDateTime dt(1, wxDateTime::Jan, 2020, 7, 8, 9);
        const std::string error = ParseErrorOf([&] { reader->ReadDate(dt, c.pattern); });
        // Rejected rows hold an invalid wxDateTime, on which the setters below must not be called.
        // The copy is needed because those setters change the object and the table is const.
        if (c.ok) {
            EXPECT_EQ(error, "<no error>") << c.why;
            EXPECT_EQ(dt, wxDateTime(c.expected).SetHour(7).SetMinute(8).SetSecond(9))
                << c.why << ": the date replaces only the date";
        } else {
            EXPECT_EQ(error, "parse error line 1 character 3, invalid date") << c.why;
        }
    }
}

TEST(LogReader, ReadsTimesAndCombinesThemWithDates)
{
    struct Case
    {
        const char* field;
        bool ok;
        // The time to be added to midnight, not a clock reading: 23:59:60 is listed as 24, 0, 0
        // and lands on the next day.
        int h, m, s;
    } cases[] = {
        {"14:20:00", true, 14, 20, 0},
        {"0:0:0", true, 0, 0, 0},
        {"23:59:59", true, 23, 59, 59},
        {"14:20:00.5", true, 14, 20, 0},
        {"24:00:00", false, 0, 0, 0},
        {"14:60:00", false, 0, 0, 0},
        {"14:20", false, 0, 0, 0},
        {"14.20.00", false, 0, 0, 0},
        // Leap seconds, as the instrument's clock may log them: they run on
        // into the next minute (and day) instead of costing the data set.
        {"14:20:60", true, 14, 21, 0},
        {"23:59:60", true, 24, 0, 0},
        {"23:59:61", true, 24, 0, 1},
        {"14:20:62", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto reader = ReaderOn(std::string(c.field) + "\n");
        reader->NextLine();
        reader->NextField();
        wxDateTime dt(5, wxDateTime::Mar, 2009);
        const std::string error = ParseErrorOf([&] { reader->ReadTime(dt); });
        if (c.ok) {
            EXPECT_EQ(error, "<no error>") << c.field;
            // Adding a wxTimeSpan carries over into the next day, which building a wxDateTime from
            // hour 24 would not do. It also shows that ReadTime keeps the date already in dt.
            EXPECT_EQ(dt, wxDateTime(5, wxDateTime::Mar, 2009) + wxTimeSpan(c.h, c.m, c.s))
                << c.field;
        } else {
            EXPECT_EQ(error, "parse error line 1 character 1, invalid time") << c.field;
        }
    }

    // A time read into an invalid date-time, the date read later from a kept
    // position: together they give the header's date and time.
    auto reader = ReaderOn("T01, Site 7, 25/03/09, 14:20:00\nnext\n");
    reader->NextLine();
    reader->NextField();
    reader->NextField();
    reader->NextField();
    // Copies the text, line and place of the field, so the date can still be read after the reader
    // has moved on. The date starts at index 13, reported as character 14; its 25 is a valid day
    // but not a month, which the swapped pattern at the end relies on.
    const FieldPos datePos = reader->Position();
    reader->NextField();
    wxDateTime dt;
    reader->ReadTime(dt);
    reader->NextLine();
    reader->ReadDate(datePos, dt, "%d/%m/%y");
    EXPECT_EQ(dt, wxDateTime(25, wxDateTime::Mar, 2009, 14, 20, 0));

    // A kept position reports its own line and place, not the reader's.
    EXPECT_EQ(ParseErrorOf([&] { reader->ReadDate(datePos, dt, "%m/%d/%y"); }),
              "parse error line 1 character 14, invalid date");
}

TEST(LogReader, TypedFieldMessages)
{
    // An empty field gives "expected", one that cannot be read gives "invalid". A field of blanks
    // is reported where its closing comma stands: in "x,  ,y" that is index 4, so character 5.
    struct Case
    {
        const char* line;
        // How many times NextField is called before the read, so fields count from 1 here.
        int field;
        std::function<void(LogReader&)> read;
        const char* message;
    } cases[] = {
        {"x, 12a", 2, [](LogReader& r) { r.ReadNumber(); },
         "parse error line 1 character 4, invalid number"},
        {"x,,y", 2, [](LogReader& r) { r.ReadNumber(); },
         "parse error line 1 character 3, number expected"},
        {"x,  ,y", 2, [](LogReader& r) { r.ReadNumber(); },
         "parse error line 1 character 5, number expected"},
        {"x,,y", 2,
         [](LogReader& r) {
             wxDateTime d;
             r.ReadTime(d);
         },
         "parse error line 1 character 3, time expected"},
        {"x,,y", 2,
         [](LogReader& r) {
             wxDateTime d;
             r.ReadDate(d, "%d/%m/%y");
         },
         "parse error line 1 character 3, date expected"},
        {"HW,1", 1, [](LogReader& r) { r.Expect("SW"); },
         "parse error line 1 character 1, SW expected"},
        {"sw,1", 1, [](LogReader& r) { r.Expect("SW"); }, "<no error>"},
    };
    for (const auto& c : cases) {
        auto reader = ReaderOn(std::string(c.line) + "\n");
        reader->NextLine();
        for (int i = 0; i < c.field; ++i)
            reader->NextField();
        EXPECT_EQ(ParseErrorOf([&] { c.read(*reader); }), c.message) << c.line;
    }
}

TEST(LogReader, CollectsUnrecognisedLinesUpToAKeyword)
{
    // CollectExtra starts with the current line, not the next one, and leaves the keyword line
    // current for whoever reads on. A leading # is not enough to end the run: "#Other" is no
    // keyword and is collected.
    auto reader = ReaderOn("extra one\n  #Other , b  \n#data\nrest\n");
    reader->NextLine();
    wxArrayString lines;
    reader->CollectExtra(lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "extra one");
    EXPECT_EQ(lines[1], "#Other , b") << "kept trimmed, verbatim otherwise";
    EXPECT_EQ(reader->Line(), "#data") << "keywords in any case end the run";
    EXPECT_EQ(reader->LineNo(), 3);

    // The end line stops the run as well, and the line after it is not collected.
    auto toEnd = ReaderOn("extra\n#END\nlater\n");
    toEnd->NextLine();
    wxArrayString more;
    toEnd->CollectExtra(more);
    EXPECT_EQ(more.size(), 1u);
    EXPECT_TRUE(toEnd->AtEnd());

    // In strict mode the call leaves the reader where it was, so the unknown line stays current
    // and the caller has to deal with it.
    auto strict = ReaderOn("extra\n#Data\n");
    strict->SetStrict(true);
    strict->NextLine();
    wxArrayString none;
    strict->CollectExtra(none);
    EXPECT_TRUE(none.empty()) << "strict mode collects nothing";
    EXPECT_EQ(strict->Line(), "extra");
}

TEST(LogReader, MarkTableStartsWithTheStatusMarks)
{
    // No line is read here: the marks are in the table from construction, the empty text among
    // them. AddMark's second value is true only when the mark was new.
    auto reader = ReaderOn("");
    for (const char* mark : {"", "???", "!!!", "***", "+++", "---"}) {
        EXPECT_TRUE(reader->IsMark(mark)) << mark;
        EXPECT_FALSE(reader->AddMark(mark).second) << mark;
    }
    EXPECT_FALSE(reader->IsMark("n/a"));
    const auto added = reader->AddMark("n/a");
    EXPECT_TRUE(added.second);
    EXPECT_FALSE(reader->AddMark("n/a").second);
    EXPECT_TRUE(reader->IsMark("n/a"));
    EXPECT_FALSE(reader->IsMark("N/A")) << "exact, case-sensitive comparison";
}

} // namespace

// The UTF-16 form of UTF-8 text, after a byte-order mark.
static std::string Utf16(const std::string& utf8, bool bigEndian)
{
    // Starts with the mark FE FF or FF FE; its byte order has to agree with the order in which
    // unit writes the two halves below.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    auto unit = [&](uint32_t u) {
        const char hi = char(u >> 8), lo = char(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    for (wxUniChar c : wxString::FromUTF8(utf8.data(), utf8.size())) {
        const uint32_t cp = c.GetValue();
        // Characters above U+FFFF become a surrogate pair. For U+1F4A7 the rest is 0xF4A7; its
        // upper bits give 0x3D and its lower ten bits 0xA7, so the units are D83D and DCA7. If the
        // string already yields surrogate halves, they are below the limit and pass through the
        // other branch unchanged.
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

TEST(LogReader, ReadsFilesWithAByteOrderMark)
{
    // A non-ASCII fluid (a character outside the basic plane too), and a
    // line longer than the read buffer so that decoding crosses refills.
    std::string counted = Replace(kExample, "FLUID, Water,",
                                  "FLUID, Wa\xC3\x9F"
                                  "er \xF0\x9F\x92\xA7,");
    counted =
        Replace(counted, "UNITS, m3/h,\n", "UNITS, m3/h,\nNOTE, " + std::string(9000, 'n') + ",\n");
    // The end line is added before the mark and before the conversion to UTF-16. The integrity
    // check can therefore pass only if the mark is left out and the bytes are counted in their
    // UTF-8 form.
    const std::string plain = WithEnd(counted, "\r\n");
    const struct
    {
        std::string bytes;
        const char* why;
    } cases[] = {
        {"\xEF\xBB\xBF" + plain, "UTF-8 mark"},
        {Utf16(plain, false), "UTF-16 little-endian"},
        {Utf16(plain, true), "UTF-16 big-endian"},
    };
    for (const auto& c : cases) {
        const ParseOutcome out = ParseText(c.bytes);
        EXPECT_TRUE(out.errors.empty())
            << c.why << ": " << (out.errors.empty() ? "" : out.errors[0]);
        // Count and checksum are those of the text as the instrument wrote it.
        EXPECT_EQ(out.integrity, "") << c.why;
        // Must be an ASSERT, because the lines below index the first entry.
        ASSERT_EQ(out.list.size(), 1u) << c.why;
        EXPECT_EQ(out.list[0].second->param->fluid.value.Text(), wxString(L"Wa\u00DFer \U0001F4A7"))
            << c.why;
        EXPECT_EQ(out.list[0].second->data->rows, 2u) << c.why;
    }
}

TEST(LogReader, Utf16DecodesPiecesOfAnySize)
{
    // "A", U+1F4A7 as a pair, a lone low surrogate, "B", then a high
    // surrogate and an odd byte cut off by the end of the input.
    const std::string le("A\0\x3D\xD8\xA7\xDC\x00\xDC"
                         "B\0\x3D\xD8"
                         "C",
                         13);
    // Each piece that cannot be decoded becomes one U+FFFD, the bytes EF BF BD: one for the lone
    // low surrogate, then one for the cut-off high surrogate and one for the odd byte. The input
    // is given with its length of 13 because it contains zero bytes, at which a plain literal
    // would end.
    const std::string expected = "A\xF0\x9F\x92\xA7\xEF\xBF\xBD"
                                 "B\xEF\xBF\xBD\xEF\xBF\xBD";
    // One byte at a time cuts every unit in half, two cuts the pair between its surrogates, three
    // shifts the cuts through both, and 13 feeds all at once. The output must not depend on it, so
    // the decoder has to carry an unfinished unit or pair over to the next Feed.
    for (size_t piece : {1u, 2u, 3u, 13u}) {
        Utf16ToUtf8 decoder(false);
        std::string out;
        for (size_t i = 0; i < le.size(); i += piece)
            decoder.Feed(le.data() + i, std::min(piece, le.size() - i), out);
        // Only here can the decoder know that the pending high surrogate and the odd byte will not
        // be completed, so the last two replacement characters depend on this call.
        decoder.Finish(out);
        EXPECT_EQ(out, expected) << piece;
    }
}
