#pragma once

// Lexical layer of the log-file reader: lines, comma-separated fields with
// their positions, the byte count and Adler-32 checksum compared with the end
// line, typed fields, and the table of status marks.
//
// Lines are kept as raw bytes and decoded only when a text is needed, so the
// measurement rows (almost all of a file) never pass through wide strings.

#include "logfile/plain_rows.h"
#include "logfile/records.h"
#include "logfile/text_codec.h"

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class wxInputStream;
class ReadAheadInputStream;
class RowScanThread;

/// A copy of a field with the line and position it came from.
struct FieldPos
{
    wxString field;
    int lineNo = 0;
    int charPos = 0;
};

class LogReader
{
public:
    /// Longest line kept: far past anything the format holds (a row of a
    /// thousand channels is some tens of kilobytes). A longer line fails.
    static constexpr size_t kMaxLineBytes = size_t(16) << 20;

    /// Block keywords that end a run of unrecognised lines.
    enum class Keyword
    {
        None,
        Header,
        Parameter,
        Data,
        End
    };

    explicit LogReader(std::shared_ptr<wxInputStream> input);
    ~LogReader();
    LogReader(const LogReader&) = delete;
    LogReader& operator=(const LogReader&) = delete;

    /// Checks the previous line (strict mode), reads, counts and decodes the next.
    void NextLine();
    /// Forgets the rest of the current line, then NextLine().
    void SkipLine();
    /// Starts the current line again from its first field.
    void RestartLine();
    /// Advances to the next comma-separated field of the line.
    void NextField()
    {
        // One pass for position, token and stripping: this runs for every cell.
        const size_t n = m_line.size();
        m_charPos = int(m_tokPos);
        if (m_strict && !HasMoreFields())
            FailNoField();
        size_t p = m_tokPos;
        while (p < n && (m_line[p] == ' ' || m_line[p] == '\t'))
            ++p;
        m_charPos = p < n ? int(p) : -1;
        m_fieldDecoded = false;
        if (!HasMoreFields()) {
            m_field = std::string_view();
            return;
        }
        size_t b = m_tokPos;
        size_t e = b;
        const char* line = m_line.data();
        while (e < n && line[e] != ',')
            ++e;
        if (e < n) {
            m_tokPos = e + 1;
            m_lastDelim = true;
        } else {
            m_tokPos = n;
            m_lastDelim = false;
        }
        while (b < e && IsTrimSpace(line[b]))
            ++b;
        while (e > b && IsTrimSpace(line[e - 1]))
            --e;
        m_field = std::string_view(line + b, e - b);
    }
    /// Reads the current line as exactly `count` numbers, the usual measurement
    /// row, leaving the line fully read. False (and nothing changed) when the
    /// line is anything else; the caller then reads it field by field.
    bool ReadNumberRow(double* values, size_t count);
    /// Reads the lines after the current one, as long as each is a plain
    /// row of `columns` (see plain_rows.h) the buffer holds whole, at most
    /// `maxRows`, into the columns, as NextLine() and the row loop would
    /// have read them one by one; the reader is left on the last one.
    /// Returns how many it read. The current line must be fully read.
    uint32_t ReadPlainRows(std::vector<DataColumn>& columns, uint32_t maxRows);
    /// How the rows of tables are read: one by one (ReadPlainRows() reads
    /// none), in runs on the loading thread, or in runs split over a second
    /// thread where the buffer holds enough of them. For every reader made
    /// from then on; the results are the same, only the speed differs.
    enum class RowReading
    {
        OneByOne,
        Runs,
        Parallel
    };
    /// Where the buffer holds fewer bytes of lines than this, the rows stay
    /// on the loading thread: the hand-over would cost more than it saves.
    static constexpr size_t kSplitBytes = size_t(64) << 10;
    /// `splitBytes` other than kSplitBytes lets tests split small tables.
    static void SetRowReading(RowReading mode, size_t splitBytes = kSplitBytes);
    /// Raw bytes of the input not read yet, when the input's size is known (else 0).
    uint64_t RemainingHint() const;
    /// Whether the line has another field.
    bool HasMoreFields() const { return m_tokPos < m_line.size() || m_lastDelim; }
    /// How many fields the rest of the line holds.
    size_t FieldsLeft() const
    {
        if (!HasMoreFields())
            return 0;
        const std::string_view rest = m_line.substr(m_tokPos);
        return 1 + size_t(std::count(rest.begin(), rest.end(), ','));
    }

    /// The current field as raw bytes (stripped), and decoded.
    std::string_view FieldBytes() const { return m_field; }
    const wxString& Field();
    bool FieldIs(const char* keyword) const;

    /// The current line (trimmed), decoded.
    const wxString& Line();
    bool LineStartsWithHash() const { return !m_line.empty() && m_line[0] == '#'; }
    /// Keyword of the line's first field, as last recognised (not updated once at the end).
    Keyword FirstKeyword() const { return m_firstKeyword; }

    /// Throws the positioned ParseError with the detail (a program text,
    /// translated only when it is needed) when the condition is false.
    void Check(bool condition, const char* detail)
    {
        if (!condition)
            Fail(detail);
    }
    void Check(const FieldPos& pos, bool condition, const char* detail)
    {
        if (!condition)
            Fail(pos, detail);
    }
    [[noreturn]] void Fail(const char* detail);
    [[noreturn]] void Fail(const FieldPos& pos, const char* detail);
    [[noreturn]] void FailWith(const wxString& detail);
    void Expect(const char* keyword);
    double ReadNumber();
    double ReadNumber(const FieldPos& pos);
    void ReadTime(wxDateTime& dt);
    void ReadDate(wxDateTime& dt, const wxString& pattern);
    void ReadDate(const FieldPos& pos, wxDateTime& dt, const wxString& pattern);
    FieldPos Position();
    /// Position() of the current field without its text.
    int FieldCharPos() { return CharPosition(m_charPos); }
    /// Bytes of the current line (a field's, kept from before), decoded as the line is.
    wxString DecodeInLine(std::string_view bytes) { return DecodeBytes(bytes, LineIsUtf8()); }

    /// Appends unrecognised lines up to the next block keyword (not in strict mode).
    void CollectExtra(wxArrayString& lines);

    /// Inserts a mark text; returns its id and whether it was new.
    std::pair<uint32_t, bool> AddMark(const wxString& text);
    bool IsMark(const wxString& text) const;
    /// AddMark() of the current field, without decoding plain ASCII fields again.
    std::pair<uint32_t, bool> AddFieldMark();
    bool FieldIsMark();
    const MarkTablePtr& Marks() const { return m_marks; }
    /// Different mark texts a load may hold beyond one per 64 bytes read:
    /// each costs some hundred bytes of table and index, far more than a
    /// short text takes in the file, and an instrument knows a handful.
    static constexpr size_t kMarkAllowance = 65536;
    /// Fails the line when the mark table has outgrown that bound.
    void CheckMarkCount();

    int LineNo() const { return m_lineNo; }
    bool AtEnd() const { return m_atEnd; }
    /// Whether the input ran out before an end line ("file truncated").
    bool InputEnded() const { return m_inputEnded; }
    bool Strict() const { return m_strict; }
    void SetStrict(bool strict) { m_strict = strict; }
    int DataSetNo() const { return m_dataSetNo; }
    void IncrementDataSetNo() { ++m_dataSetNo; }
    uint32_t ByteCount() const { return m_byteCount; }
    uint32_t Checksum();
    const wxString& IntegrityMessage() const { return m_integrityMessage; }

    /// Whether parse errors carry their message. A caller that has listed
    /// enough of them only counts the rest, which then cost no text.
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    bool Quiet() const { return m_quiet; }
    /// Failures the parser found in quiet mode without throwing, only counted.
    void CountQuietFailure() { ++m_quietFailures; }
    uint64_t QuietFailures() const { return m_quietFailures; }

    /// Raw bytes of all lines read so far.
    uint64_t BytesRead() const { return m_bytesRead; }

    /// Empty cells a load may add for fields its rows lack, beyond one per
    /// byte read: padding costs memory that the file did not pay for (a few
    /// empty rows under a heading of thousands of columns would take
    /// gigabytes), so a file can never make the load outgrow it by much.
    static constexpr uint64_t kPaddingAllowance = uint64_t(1) << 16;
    /// Counts `cells` of padding for the data set being read; fails the line
    /// when the padding of the kept data sets and this one passes the bound.
    void CountPadding(size_t cells);
    /// Empty cells the load may still add were no more bytes read.
    uint64_t PaddingLeft() const
    {
        const uint64_t used = m_keptPadding + m_setPadding;
        const uint64_t allowed = kPaddingAllowance + m_bytesRead;
        return used < allowed ? allowed - used : 0;
    }
    /// Starts counting the padding of a new data set, the previous one's
    /// forgotten unless it was kept.
    void BeginDataSetPadding() { m_setPadding = 0; }
    void KeepDataSetPadding()
    {
        m_keptPadding += m_setPadding;
        m_setPadding = 0;
    }

    /// Line on which the data set being parsed began (0 before the first).
    int DataSetStartLine() const { return m_dataSetStartLine; }
    void SetDataSetStartLine(int line) { m_dataSetStartLine = line; }

private:
    [[noreturn]] void FailNoField();
    std::string_view ReadRawLine();
    bool Refill();
    size_t ReadInput(char* buffer, size_t size);
    void DetectEncoding();
    bool RefillUtf16();
    void CountBytes(std::string_view raw);
    void KeepSpill(const char* data, size_t size);
    void FlushChecksum();
    void CheckEndLine();
    void ResetTokenizer();
    std::string_view NextToken();
    bool LineIsUtf8();
    int CharPosition(int bytePos);
    void ThrowIfQuiet();
    [[noreturn]] void Throw(int lineNo, int charPos, const wxString& detail);
    [[noreturn]] void FailTyped(const FieldPos* pos, bool empty, const char* kind);

    // Counts the rows of [begin, end) as read, with the Adler-32 of their
    // bytes when it was computed already.
    void TakeRun(const char* begin, const char* end, const char* lastLine, uint32_t rows,
                 const uint32_t* checksum);

    std::shared_ptr<wxInputStream> m_input;
    // Large enough that a second thread can be given half of its rows at a
    // time, which costs a hand-over each; one more byte ends its text for
    // the number scan.
    static constexpr size_t kBufferSize = size_t(1) << 20;
    static constexpr size_t kSmallBufferSize = size_t(32) << 10;
    std::unique_ptr<char[]> m_buf;
    size_t m_bufSize = 0;
    size_t m_bufPos = 0;
    size_t m_bufEnd = 0;
    std::string m_spill; // a line that crossed a buffer refill
    // The encoding is told by a byte-order mark at the very start. UTF-16 is
    // turned into UTF-8 as it is read, so everything past the buffer sees the
    // text as an instrument writes it (and the end line's checksum matches).
    bool m_encodingKnown = false;
    std::unique_ptr<Utf16ToUtf8> m_utf16;
    std::string m_rawPending; // UTF-16 bytes read while detecting, not decoded yet
    std::string m_decoded;
    bool m_rawInBuffer = false; // whether the last raw line lies in m_buf
    // A line longer than any the format can hold keeps only its beginning in
    // memory; the rest is still counted and checksummed, then the line fails.
    bool m_overlong = false;
    uint32_t m_tailChecksum = 1; // Adler-32 of the bytes past the kept part
    uint64_t m_tailLength = 0;

    int m_lineNo = 0;
    int m_charPos = 0; // in bytes of m_line; -1 when there is none
    std::string_view m_line;
    std::string_view m_field;
    Keyword m_firstKeyword = Keyword::None;
    size_t m_tokPos = 0;
    bool m_lastDelim = false;

    wxString m_lineText;
    bool m_lineDecoded = false;
    int m_lineUtf8 = -1; // unknown until asked
    wxString m_fieldText;
    bool m_fieldDecoded = false;

    int m_dataSetNo = 1;
    int m_dataSetStartLine = 0;
    bool m_atEnd = false;
    bool m_inputEnded = false;
    bool m_readFailed = false;
    uint32_t m_byteCount = 0;
    uint64_t m_bytesRead = 0;
    uint64_t m_keptPadding = 0;
    uint64_t m_setPadding = 0;
    uint32_t m_checksum = 1;
    const char* m_spanBegin = nullptr; // counted bytes not yet in m_checksum
    const char* m_spanEnd = nullptr;
    wxString m_integrityMessage;
    bool m_strict = false;
    bool m_quiet = false;
    uint64_t m_quietFailures = 0;

    MarkTablePtr m_marks;
    AsciiMarkIndex m_asciiMarks;

    RowReading m_rowReading;
    size_t m_splitBytes;
    std::unique_ptr<RowScanThread> m_rowThread; // made on first use
    bool m_rowThreadTried = false;
    // Off after a split whose first half stopped short (its second half was
    // read for nothing), on again once a run reads to the buffer's end.
    bool m_splitRows = true;
    double m_splitShare = 0.5; // of the buffer's lines the loading thread reads
    // Where the input is read ahead and its thread did not get ahead since
    // the last refill, the rows stay on this thread: the other core is busy
    // reading (inflating).
    ReadAheadInputStream* m_readAhead = nullptr;
    bool m_sourceBehind = false;
};
