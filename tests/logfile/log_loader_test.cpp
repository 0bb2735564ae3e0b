/*
 * Writes small and large log files into a temporary folder, loads them through LoadLogFile and
 * compares what comes back: the success flag, the list of data sets, the error messages and the
 * error code of the open. The texts start from one valid example, get one change such as a bad
 * number, a wrong end line, a flipped or missing byte, and go to disk plain or gzipped. A load
 * returns true even when data sets were dropped or the text was cut short; false is for a file
 * that does not open or whose compressed data is damaged. The vendor name and the working
 * directory are process-wide, so small guard objects set them for one test. The last test checks
 * the line wrapping by itself.
 */
#include "logfile/log_loader.h"
#include "logfile/log_reader.h"
#include "logfile/log_settings.h"
#include "system_errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

namespace {

// Makes a folder the working directory while alive.
class WorkingDir
{
public:
    // The member initialiser reads the old directory before the body changes it; the other way
    // round the destructor would return to the folder it is meant to leave.
    explicit WorkingDir(const std::filesystem::path& dir)
        : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    // Declare the guard after its TempDir: locals are destroyed in reverse order, so the process
    // has left the folder by the time the TempDir goes.
    ~WorkingDir() { std::filesystem::current_path(m_previous); }
    // A copy would change the working directory back a second time, at a moment nobody expects.
    WorkingDir(const WorkingDir&) = delete;
    WorkingDir& operator=(const WorkingDir&) = delete;

private:
    std::filesystem::path m_previous;
};

// Holds the vendor name that the summary message quotes. The destructor sets an empty name instead
// of the one before, so scopes must not be nested: the end of an inner one would take the name
// from the outer one too.
class VendorScope
{
public:
    explicit VendorScope(const char* vendor) { SetVendorName(vendor); }
    ~VendorScope() { SetVendorName(wxString()); }
};

// What one load gave. The list starts as a null pointer, so a test has to know that the load
// filled it before it looks inside.
struct Loaded
{
    bool ok = false;
    ChanSetListPtr list;
    std::vector<wxString> errors;
    int openError = 0;
};

// Loads into a null list while a LogCapture collects the messages. The check on the other levels
// runs here, so that each test in this file that loads through this helper makes it without
// asking.
Loaded Load(const wxString& name)
{
    Loaded out;
    LogCapture capture;
    out.ok = LoadLogFile(name, out.list, &out.openError);
    out.errors = capture.Errors();
    EXPECT_TRUE(capture.Others().empty()) << "messages go to the error level only";
    return out;
}

// Formats a checksum as the messages show it, in eight lower-case digits with leading zeros:
// 0x1a2b gives "00001a2b". The cast makes the argument fit %lx whatever type uint32_t stands for.
std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08lx", static_cast<unsigned long>(v));
    return buf;
}

TEST(LoadLogFile, ReportsEachErrorThenTheRecoverySummary)
{
    VendorScope vendor("Acme");
    TempDir dir;
    WorkingDir inside(dir.Path()); // a short file name keeps the wrapping below fixed
    // The broken data set stands between two valid ones, so the test shows both that the earlier
    // one is kept and that reading picks up again at the next header.
    WriteBytes(dir.Path() / "bad.log",
               WithEnd(Tagged("T01") + Replace(Tagged("T02"), "114.3", "x") + Tagged("T03")));

    const Loaded out = Load("bad.log");
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(Tags(*out.list), (std::vector<wxString>{"T01", "T03"}));
    EXPECT_EQ((*out.list)[1].first, 2);

    // Wrapped at 60 columns; the second line is exactly 60 characters long.
    const std::vector<wxString> expected = {
        "parse error line 28 character 19, invalid number",
        "Errors were detected in 'bad.log'. The valid data sets have\n"
        "been recovered. Please contact Acme technical support if you\n"
        "require further assistance recovering data from this file.\n",
    };
    EXPECT_EQ(out.errors, expected);
}

TEST(LoadLogFile, SummarySaysWhenNothingWasRecovered)
{
    VendorScope vendor("Acme Instruments Ltd");
    TempDir dir;
    WorkingDir inside(dir.Path());
    WriteBytes(dir.Path() / "bad.log", WithEnd(Replace(kExample, "114.3", "x")));

    const Loaded out = Load("bad.log");
    // The file was read to its end, so the load counts as a success even though its only data set
    // failed; the list is then empty, not null.
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(out.list->empty());
    const std::vector<wxString> expected = {
        "parse error line 7 character 19, invalid number",
        "Errors were detected in 'bad.log'. No valid data sets were\n"
        "found. Please contact Acme Instruments Ltd technical support\n"
        "if you require further assistance recovering data from this\n"
        "file.\n",
    };
    EXPECT_EQ(out.errors, expected);
}

TEST(LoadLogFile, ReportsIntegrityFailuresWithAdvice)
{
    TempDir dir;
    const std::string counted = kExample;
    // The new value has the same length and is still a valid number, so the parser accepts the row
    // and the length agrees; the checksum alone can tell the difference.
    const std::string changed = Replace(counted, "12.5,", "12.6,");
    // The second case appends a zero to this number in the end line, so a text of 456 bytes would
    // be declared as 4560, with a correct checksum. The message is expected to give the length
    // found, not the one declared.
    const std::string length = std::to_string(counted.size());
    struct Case
    {
        std::string file;
        std::string first; // first line of the wrapped message
    } cases[] = {
        // A byte changed inside a value after the end line was written.
        {changed + EndLineFor(counted),
         "Checksum failed " + Hex(Adler(changed)) + ". If you just downloaded the file,"},
        {counted + "#END," + length + "0," + Hex(Adler(counted)) + "\n",
         "Length check failed " + length + ". If you just downloaded the file,"},
    };
    // With three digits the first line has 57 characters, and " then" would make it 62, so it
    // breaks where the cases expect. A one-digit length would let "then" fit in exactly 60.
    ASSERT_EQ(length.size(), 3u) << "the expected wrapping assumes a three-digit length";
    for (const Case& c : cases) {
        WriteBytes(dir.Path() / "f.log", c.file);
        const Loaded out = Load(dir.File("f.log"));
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(out.list->size(), 1u) << "the data sets are all kept";
        // One message means that a failed integrity check does not bring the recovery summary with
        // it: that one follows errors in the data sets.
        ASSERT_EQ(out.errors.size(), 1u);
        const wxString message = out.errors[0];
        EXPECT_EQ(message.BeforeFirst('\n'), c.first);
        EXPECT_TRUE(message.EndsWith("may succeed.\n")) << Utf8(message);
        // Turning line ends into blanks lets the advice be found wherever the wrapping happened to
        // break it.
        wxString joined = message;
        joined.Replace("\n", " ");
        EXPECT_NE(
            joined.Find("then retrying after checking for possible causes such electrical noise "
                        "or a faulty cable may succeed."),
            wxNOT_FOUND)
            << Utf8(message);
    }

    // The first case again, now compared in full, so that every line break and the final line end
    // are fixed too.
    WriteBytes(dir.Path() / "f.log", changed + EndLineFor(counted));
    const Loaded out = Load(dir.File("f.log"));
    ASSERT_EQ(out.errors.size(), 1u);
    EXPECT_EQ(out.errors[0], "Checksum failed " + Hex(Adler(changed)) +
                                 ". If you just downloaded the file,\n"
                                 "then retrying after checking for possible causes such\n"
                                 "electrical noise or a faulty cable may succeed.\n");
}

TEST(LoadLogFile, MessagesComeInOrder)
{
    VendorScope vendor("Acme");
    TempDir dir;
    // This text has a parse error, and the end line below declares a length of 1 and a checksum of
    // 1, both wrong. Three messages are expected, not four: when both checks fail, the checksum is
    // the one reported.
    const std::string counted = kExample + Replace(Tagged("T02"), "114.3", "x");
    WriteBytes(dir.Path() / "f.log", counted + "#END,1,1\n");
    const Loaded out = Load(dir.File("f.log"));
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(out.errors.size(), 3u);
    EXPECT_EQ(out.errors[0], "parse error line 28 character 19, invalid number");
    EXPECT_TRUE(out.errors[1].StartsWith("Errors were detected in")) << Utf8(out.errors[1]);
    EXPECT_TRUE(out.errors[2].StartsWith("Checksum failed " + Hex(Adler(counted)) + "."))
        << Utf8(out.errors[2]);
}

TEST(LoadLogFile, FilesWithoutDataSets)
{
    VendorScope vendor("Acme");
    TempDir dir;
    const wxString name = dir.File("f.log");
    // The name holds the path of the temporary folder, whose length differs between machines, so
    // the wrapping cannot be predicted and the messages are compared unwrapped.
    const wxString none = "No data sets found in '" + name + "'";
    const wxString summary = "Errors were detected in '" + name +
                             "'. No valid data sets were found. Please contact Acme technical "
                             "support if you require further assistance recovering data from "
                             "this file.";
    // An end line counts only with its line feed: "#END\n" is a complete file without data sets,
    // while "#END" is a truncated one. The last case declares length 0 and checksum 1, the
    // Adler-32 of no bytes, and is accepted although a note precedes it.
    struct Case
    {
        const char* bytes;
        std::vector<wxString> errors; // summaries unwrapped
    } cases[] = {
        {"", {"file truncated at line 1", summary}},
        {"#END\n", {none}},
        {"#END", {"file truncated at line 1", summary}},
        {"note\n", {"file truncated at line 2", summary}},
        {"\x1f", {"file truncated at line 1", summary}}, // half a gzip signature is plain text
        {"note\n#END,0,00000001\n", {none}},
    };
    for (const auto& c : cases) {
        WriteBytes(dir.Path() / "f.log", c.bytes);
        const Loaded out = Load(name);
        ASSERT_TRUE(out.ok) << c.bytes;
        EXPECT_TRUE(out.list && out.list->empty()) << c.bytes;
        std::vector<wxString> unwrapped;
        // Taken by value because it is changed. The final line end becomes a blank, which Trim
        // then removes from the right.
        for (wxString message : out.errors) {
            message.Replace("\n", " ");
            unwrapped.push_back(message.Trim());
        }
        EXPECT_EQ(unwrapped, c.errors) << c.bytes;
    }
}

TEST(LoadLogFile, FailsSilentlyWhenTheFileDoesNotOpen)
{
    TempDir dir;
    // No message is logged here; the caller learns the reason from openError alone and can report
    // it in its own words.
    const Loaded missing = Load(dir.File("missing.log"));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.errors.empty());
    EXPECT_EQ(missing.openError, MissingFileError());

    // A folder exists, yet must fail like a file that does not open, with the error code set, and
    // not pass for an empty log.
    const Loaded folder = Load(wxString::FromUTF8(dir.Path().string()));
    EXPECT_FALSE(folder.ok);
    EXPECT_TRUE(folder.errors.empty());
    EXPECT_EQ(folder.openError, FolderNamedError());
}

TEST(LoadLogFile, RecognisesGzipByContent)
{
    TempDir dir;
    const std::string plain = WithEnd(kExample + Tagged("T02"));
    // The names contradict the contents on purpose: neither a plain nor a compressed file may be
    // judged by its extension. The three members hold the first 100 bytes, the next 5 and the
    // rest, so the text must run on across member borders, and an empty member must not be taken
    // for the end of the text.
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"data.txt", Gzip(plain), "compressed under a plain name"},
        {"data.gz", plain, "plain under a compressed name"},
        {"data.dlog", plain, "plain under the log extension"},
        {"three.log",
         Gzip(plain.substr(0, 100)) + Gzip(plain.substr(100, 5)) + Gzip(plain.substr(105)),
         "several gzip members in a row"},
        {"empty-member.log", Gzip("") + Gzip(plain), "an empty member first"},
    };
    for (const auto& c : cases) {
        WriteBytes(dir.Path() / c.name, c.bytes);
        const Loaded out = Load(dir.File(c.name));
        EXPECT_TRUE(out.ok) << c.why;
        EXPECT_TRUE(out.errors.empty()) << c.why << ": " << ::testing::PrintToString(out.errors);
        ASSERT_TRUE(out.list) << c.why;
        EXPECT_EQ(Tags(*out.list), (std::vector<wxString>{"T01", "T02"})) << c.why;
    }
}

TEST(LoadLogFile, LargeGzipFileLoads)
{
    TempDir dir;
    std::string sets;
    for (int i = 0; i < 300; ++i)
        sets += Tagged("T" + std::to_string(i));
    WriteBytes(dir.Path() / "big.log", Gzip(WithEnd(sets)));
    const Loaded out = Load(dir.File("big.log"));
    EXPECT_TRUE(out.ok);
    EXPECT_TRUE(out.errors.empty());
    EXPECT_EQ(out.list->size(), 300u);

    // Damage near the end: the load fails, and what was parsed before stays in
    // the list the document was given.
    std::string packed = ReadBytes(dir.Path() / "big.log");
    // Three quarters of the way in, enough has been inflated for some data sets to be complete,
    // while others are still to come. Hence the open bounds below: more than 0 and fewer than 300.
    packed[packed.size() * 3 / 4] ^= 0x55;
    WriteBytes(dir.Path() / "bad.log", packed);
    const Loaded bad = Load(dir.File("bad.log"));
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.errors.empty());
    ASSERT_TRUE(bad.list);
    EXPECT_GT(bad.list->size(), 0u);
    EXPECT_LT(bad.list->size(), 300u);
}

TEST(LoadLogFile, LargeTablesLoadFromPlainAndCompressedFiles)
{
    // Enough rows that the table is given room from the first rows; the rows
    // grow longer later on, and some hold marks, so the guess is off both ways.
    TempDir dir;
    // One row a second from 14:20:00 puts the last row 19,999 seconds later, which is 5:33:19, so
    // the STOP line further down must say 19:53:19. Change one and the other must follow, or the
    // data set fails.
    const int rows = 20000;
    std::string table = "CH1:FLOW[m3/h], CH1:TOT[m3]\n";
    for (int i = 0; i < rows; ++i) {
        // Marks fall in rows 5, 1002, 1999 and so on, in both columns at once.
        if (i % 997 == 5)
            table += "---, E05\n";
        else if (i < 3000)
            table += std::to_string(i) + ", 1\n";
        else
            table += std::to_string(i) + ".25, 123456.789\n";
    }
    std::string text = Replace(kExample, "CH1:FLOW[m3/h], CH1:TOT[m3]\n12.5, 100.2\n---,\n", table);
    // The example has a row every 10 seconds; at that interval the new STOP time would not match
    // 20,000 rows.
    text = Replace(text, "INTERVAL, 10,", "INTERVAL, 1,");
    text = Replace(text, "STOP, 05/03/09, 14:20:10", "STOP, 05/03/09, 19:53:19");
    const std::string file = WithEnd(text);
    WriteBytes(dir.Path() / "plain.log", file);
    WriteBytes(dir.Path() / "packed.log", Gzip(file));
    for (const char* name : {"plain.log", "packed.log"}) {
        const Loaded out = Load(dir.File(name));
        ASSERT_TRUE(out.ok) << name;
        EXPECT_TRUE(out.errors.empty()) << name << ": " << ::testing::PrintToString(out.errors);
        ASSERT_EQ(out.list->size(), 1u) << name;
        const MeasurementData& d = *(*out.list)[0].second->data;
        ASSERT_EQ(d.rows, uint32_t(rows)) << name;
        // Values and marks both have an entry for each row, whether the row holds a number or a
        // mark, so one row index serves both.
        for (const DataColumn& col : d.columns) {
            ASSERT_EQ(col.values.size(), size_t(rows)) << name;
            ASSERT_EQ(col.marks.size(), size_t(rows)) << name;
        }
        EXPECT_EQ(d.columns[0].values[2999], 2999);
        EXPECT_EQ(d.columns[0].values[rows - 1], rows - 1 + 0.25);
        // 123456.789 has no exact binary form, so this equality also demands that the parser gives
        // the same double as the compiler does for the literal.
        EXPECT_EQ(d.columns[1].values[rows - 1], 123456.789);
        EXPECT_EQ(d.columns[0].marks[5], "---");
        EXPECT_EQ(d.columns[1].marks[5 + 997], "E05");
        // The smallest value is that of row 0 and the largest that of the last row; rows with
        // marks must not disturb either.
        EXPECT_EQ(d.columns[0].min, 0);
        EXPECT_EQ(d.columns[0].max, rows - 1 + 0.25);
        // Marked rows are far apart, so each makes a run of its own. The formula rounds up: (20000
        // - 5 + 996) / 997 = 21, for rows 5 to 19,945.
        EXPECT_EQ(d.columns[0].marks.RunCount(), size_t((rows - 5 + 996) / 997)) << name;
    }
}

// A valid log file of exactly `size` bytes, padded with unrecognised header lines.
std::string LogOfSize(size_t size)
{
    // Starts 64 bytes below the goal, as room for the padding's line feed and the end line, or at
    // 0 when the size is too small for that. The paddings are then tried one by one, because the
    // end line is made from the padded text and can change with it.
    const size_t least = kExample.size() + 64 < size ? size - kExample.size() - 64 : 0;
    for (size_t pad = least; pad < size; ++pad) {
        std::string counted = Replace(kExample, "1.02\n", "1.02\n" + std::string(pad, 'p') + "\n");
        const std::string text = WithEnd(counted);
        if (text.size() == size)
            return text;
    }
    // Marks the test as failed but goes on, so the caller gets an empty string.
    ADD_FAILURE() << "no padding gives " << size << " bytes";
    return std::string();
}

TEST(LoadLogFile, DamagedCompressedDataIsAReadError)
{
    TempDir dir;
    const std::string plain = WithEnd(kExample + Tagged("T02"));
    const std::string packed = Gzip(plain);
    // Makes sure that the middle byte changed below lies in the compressed data, clear of the
    // 10-byte gzip header and the 8-byte trailer.
    ASSERT_GT(packed.size(), 40u);
    std::string body = packed;
    body[packed.size() / 2] = char(body[packed.size() / 2] ^ 0x55);
    std::string crc = packed;
    // The trailer holds the CRC-32 of the text in four bytes, then its length in four; eight from
    // the end is the first byte of the CRC.
    crc[packed.size() - 8] = char(crc[packed.size() - 8] ^ 0x01);
    // Twice the reader's 4096-byte buffer: the text ends just where a buffer does, so the parser
    // can be done before anything has made it read as far as the trailer. Damage there must still
    // fail the load.
    const std::string exact = LogOfSize(8192);
    const std::string exactPacked = Gzip(exact);
    struct Case
    {
        std::string bytes;
        const char* why;
    } cases[] = {
        {body, "a byte of the compressed data changed"},
        {crc, "the data check of the gzip trailer changed"},
        {exactPacked.substr(0, exactPacked.size() - 4) + "\x7f\x7f\x7f\x7f",
         "length check changed after a text of a whole number of buffers"},
        {[&] {
             std::string s = exactPacked;
             s[s.size() - 8] ^= 1;
             return s;
         }(),
         "data check changed after a text of a whole number of buffers"},
    };
    for (const auto& c : cases) {
        WriteBytes(dir.Path() / "bad.log", c.bytes);
        const Loaded out = Load(dir.File("bad.log"));
        EXPECT_FALSE(out.ok) << c.why;
        // Unlike a cut, damage produces no message at all; the return value is the only sign of
        // it.
        EXPECT_TRUE(out.errors.empty()) << c.why << ": " << ::testing::PrintToString(out.errors);
    }

    // The same text undamaged loads, so the cases above fail for their damage.
    WriteBytes(dir.Path() / "good.log", exactPacked);
    const Loaded good = Load(dir.File("good.log"));
    EXPECT_TRUE(good.ok);
    EXPECT_TRUE(good.errors.empty());
}

// Every byte inflated before a cut is sound: compressed data that merely
// stops early loads what was whole before the cut, as a plain file cut at the
// same place does, and says that it was cut.
TEST(LoadLogFile, CutOffCompressedDataKeepsTheDataSetsBeforeTheCut)
{
    VendorScope vendor("Acme");
    TempDir dir;
    const wxString name = dir.File("cut.log");
    const wxString recovered = "Errors were detected in '" + name +
                               "'. The valid data sets have been recovered. Please contact Acme "
                               "technical support if you require further assistance recovering "
                               "data from this file.";
    const wxString none = "Errors were detected in '" + name +
                          "'. No valid data sets were found. Please contact Acme technical "
                          "support if you require further assistance recovering data from "
                          "this file.";
    const wxString afterEnd = "The compressed data of '" + name +
                              "' ends early: the file was cut short after its end line.";
    const std::string three = kExample + Tagged("T02") + Tagged("T03");
    // One member holding the whole text with its end line. Without its trailer all of the text
    // still inflates, so the three data sets are kept and the message says that the cut came after
    // the end line.
    const std::string packed = Gzip(WithEnd(three));
    // Deflate holds back what it has not yet coded: a cut keeps less than the
    // text up to it. Flushed members make each data set end at a known byte.
    const std::string flushed = Gzip(kExample) + Gzip(Tagged("T02")) + Gzip(Tagged("T03"));
    const size_t two = Gzip(kExample).size() + Gzip(Tagged("T02")).size();
    struct Case
    {
        std::string bytes;
        std::vector<wxString> tags;
        std::vector<wxString> errors; // unwrapped
        const char* why;
    } const cases[] = {
        {packed.substr(0, packed.size() - 8),
         {"T01", "T02", "T03"},
         {afterEnd, recovered},
         "the trailer missing"},
        {packed.substr(0, packed.size() - 1),
         {"T01", "T02", "T03"},
         {afterEnd, recovered},
         "the last byte missing"},
        // How much of the third data set inflates before the cut is zlib's.
        {flushed.substr(0, two + 30),
         {"T01", "T02"},
         {"file truncated at line 4", recovered},
         "cut inside the third data set"},
        {flushed.substr(0, two),
         {"T01", "T02"},
         {"file truncated at line 43", recovered},
         "whole members up to the second data set: only the end line is missing"},
        {packed.substr(0, 2), {}, {"file truncated at line 1", none}, "only the signature"},
        {packed.substr(0, 10), {}, {"file truncated at line 1", none}, "only the gzip header"},
    };
    for (const auto& c : cases) {
        WriteBytes(dir.Path() / "cut.log", c.bytes);
        const Loaded out = Load(name);
        // Being cut short is no read error: even two bytes of signature load successfully, with an
        // empty list and two messages.
        ASSERT_TRUE(out.ok) << c.why;
        EXPECT_EQ(Tags(*out.list), c.tags) << c.why;
        std::vector<wxString> unwrapped;
        for (wxString message : out.errors) {
            message.Replace("\n", " ");
            unwrapped.push_back(message.Trim());
        }
        ASSERT_EQ(unwrapped.size(), c.errors.size())
            << c.why << ": " << ::testing::PrintToString(out.errors);
        EXPECT_TRUE(unwrapped[0].StartsWith(c.errors[0])) << c.why << ": " << unwrapped[0];
        EXPECT_EQ(unwrapped[1], c.errors[1]) << c.why;
    }
}

// When the uncompressed text is a whole number of 4096-byte reader buffers,
// the parser meets the end line without asking for more data; a cut-off
// trailer must be noticed all the same.
TEST(LoadLogFile, CutOffTrailerIsReportedWhateverTheTextLength)
{
    TempDir dir;
    // 8192 and 4096 bytes fill two buffers and one exactly; 8191 and 8193 lie one byte to either
    // side, where the text ends inside a buffer.
    for (size_t size : {8191u, 8192u, 8193u, 4096u}) {
        const std::string packed = Gzip(LogOfSize(size));
        WriteBytes(dir.Path() / "cut.log", packed.substr(0, packed.size() - 8));
        const Loaded out = Load(dir.File("cut.log"));
        ASSERT_TRUE(out.ok) << size;
        EXPECT_EQ(out.list->size(), 1u) << size;
        ASSERT_EQ(out.errors.size(), 2u) << "text of " << size << " bytes, trailer cut off";
        EXPECT_TRUE(out.errors[0].StartsWith("The compressed data of '")) << out.errors[0];
    }
}

// A line longer than the reader keeps: its data set fails, the bytes still
// count towards the end line, and memory stays bounded however long it is.
TEST(LoadLogFile, OverlongLinesFailTheirDataSetOnly)
{
    VendorScope vendor("Acme");
    TempDir dir;
    // Digits only, so that nothing but the length of the line can be wrong with it.
    const std::string huge(LogReader::kMaxLineBytes + 1000, '7');
    // The end line is computed over the overlong line too, so the checks pass only if the bytes
    // the reader drops are still counted. The missing integrity message below proves it.
    const std::string text =
        WithEnd(Replace(Tagged("T01"), "---,\n", huge + ",\n") + Tagged("T02"));
    WriteBytes(dir.Path() / "long.log", text);
    const Loaded out = Load(dir.File("long.log"));
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(Tags(*out.list), std::vector<wxString>{"T02"});
    ASSERT_EQ(out.errors.size(), 2u) << "the error and the summary, no integrity message";
    EXPECT_EQ(out.errors[0], wxString::Format("parse error line 20 character %zu, line too long",
                                              LogReader::kMaxLineBytes + 1));

    // Without a line feed the file is simply cut short, compressed or not.
    const std::string zeros(2 * LogReader::kMaxLineBytes, '\0');
    WriteBytes(dir.Path() / "zeros.gz", Gzip(zeros));
    const Loaded bomb = Load(dir.File("zeros.gz"));
    // Zeros without a line feed are text that stops early, not damaged data: the load succeeds and
    // reports a truncated first line.
    ASSERT_TRUE(bomb.ok);
    ASSERT_FALSE(bomb.errors.empty());
    EXPECT_EQ(bomb.errors[0], "file truncated at line 1");
}

TEST(WrapText, FillsLinesUpToSixtyCharacters)
{
    const std::string w59(59, 'a');
    const std::string w60(60, 'b');
    const std::string w70(70, 'c');
    // The limit counts the blank between words: 58 letters, a blank and "x" make 60 and stay
    // together, while 59 letters make 61 and break. A word over the limit is left whole, since
    // cutting it could spoil a file name in a message.
    struct Case
    {
        std::string text;
        std::string wrapped;
        const char* why;
    } cases[] = {
        {"", "", "empty"},
        {" \t\r\n ", "", "blanks only"},
        {"one", "one", "one word"},
        {"  one  two  ", "one two", "runs of blanks become one, ends dropped"},
        {"a\tb\r\nc\nd", "a b c d", "tabs and line ends separate words"},
        {w59 + " x", w59 + "\nx", "61 characters break"},
        {std::string(58, 'a') + " x", std::string(58, 'a') + " x", "exactly 60 stay"},
        {w60, w60, "a 60-character word"},
        {"a " + w70 + " b", "a\n" + w70 + "\nb", "a longer word stands alone, unbroken"},
        {w70 + " " + w70, w70 + "\n" + w70, "two long words"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapText(wxString::FromUTF8(c.text)), wxString::FromUTF8(c.wrapped)) << c.why;

    // A sentence of 13 ten-character words: five words (54 characters) a line.
    std::string sentence;
    // Thirteen words of 10 letters and 12 blanks make 142 characters. A sixth word would bring a
    // line to 65, so the lines hold 5, 5 and 3 words.
    for (int i = 0; i < 13; ++i)
        sentence += (i ? " " : "") + std::string(10, char('a' + i));
    ASSERT_EQ(sentence.size(), 142u);
    const wxString wrapped = WrapText(sentence);
    // The '\0' turns off wxSplit's escape character, which is a backslash by default.
    const wxArrayString lines = wxSplit(wrapped, '\n', '\0');
    ASSERT_EQ(lines.size(), 3u);
    for (const wxString& line : lines)
        EXPECT_LE(line.length(), 60u);
    EXPECT_EQ(lines[0].length(), 54u);
    // Putting blanks back for the line breaks must give the sentence again, which shows that
    // wrapping neither loses nor reorders words.
    wxString joined = wrapped;
    joined.Replace("\n", " ");
    EXPECT_EQ(joined, sentence);
}

} // namespace
