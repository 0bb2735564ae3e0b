/*
 * Turns an input stream into trimmed lines and comma-separated fields, while keeping the line
 * number, byte count and Adler-32 checksum that the #END line is checked against. Refill() fills
 * one buffer, converting UTF-16 to UTF-8 on the way, ReadRawLine() cuts lines from it and
 * NextLine() makes one of them current; the field calls then work on that line and decode text
 * only when asked. ReadPlainRows() skips this path for table rows that lie whole in the buffer,
 * and TakeRun() then brings the shared state to where NextLine() would have left it. Lines and
 * fields are views into the buffer or the spill string, so they last only until the next line is
 * read.
 */
#include "logfile/log_reader.h"

#include "logfile/adler32.h"
#include "logfile/ascii_text.h"
#include "logfile/date_text.h"
#include "logfile/errors.h"
#include "logfile/number_text.h"
#include "logfile/read_ahead_stream.h"
#include "logfile/row_scan_thread.h"
#include "logfile/text_codec.h"
#include "logfile/translate.h"

#include <wx/translation.h>

#include <wx/stream.h>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <thread>

namespace {

std::string_view StripField(std::string_view field)
{
    return TrimBytes(field);
}

// An unsigned number made of digits of the base only, without overflow.
bool ParseUnsigned(std::string_view text, int base, uint64_t& value)
{
    // An empty text is no number, so a missing field never passes for 0.
    if (text.empty())
        return false;
    uint64_t v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        // Tested before multiplying, since unsigned arithmetic would wrap silently. In base 10
        // with v at 1844674407370955161, a digit 5 still fits (it gives UINT64_MAX) while a digit
        // 6 is refused.
        if (v > (UINT64_MAX - d) / base)
            return false;
        v = v * base + d;
    }
    // Written only on success; a caller's value is untouched by a text that fails.
    value = v;
    return true;
}

// Case does not matter. A word with '#' that is none of the four gives None, so its line is
// handled like any line without a keyword.
LogReader::Keyword KeywordOf(std::string_view token)
{
    if (token.empty() || token[0] != '#')
        return LogReader::Keyword::None;
    if (EqualsNoCaseAscii(token, "#HEADER"))
        return LogReader::Keyword::Header;
    if (EqualsNoCaseAscii(token, "#PARAMETER"))
        return LogReader::Keyword::Parameter;
    if (EqualsNoCaseAscii(token, "#Data"))
        return LogReader::Keyword::Data;
    if (EqualsNoCaseAscii(token, "#END"))
        return LogReader::Keyword::End;
    return LogReader::Keyword::None;
}

// Defaults for the whole process. Each reader copies them when it is constructed, so
// SetRowReading() does not affect readers that already exist.
std::atomic<LogReader::RowReading> g_rowReading{LogReader::RowReading::Parallel};
std::atomic<size_t> g_splitBytes{LogReader::kSplitBytes};

} // namespace

LogReader::LogReader(std::shared_ptr<wxInputStream> input)
    : m_input(std::move(input)), m_marks(std::make_shared<MarkTable>()),
      m_rowReading(g_rowReading.load()), m_splitBytes(std::max<size_t>(g_splitBytes.load(), 2))
{
    // A second view of the stream m_input owns, null when the stream is of another class.
    m_readAhead = dynamic_cast<ReadAheadInputStream*>(m_input.get());
    // Not zeroed: a small file would pay for clearing a megabyte it never uses.
    try {
        // The extra byte is for the '\0' that ReadPlainRows() puts behind the last byte of a
        // buffer that may be full.
        m_buf.reset(new char[kBufferSize + 1]);
        m_bufSize = kBufferSize;
    } catch (const std::bad_alloc&) {
        // Short of memory the file is read in the small pieces of old.
        m_buf.reset(new char[kSmallBufferSize + 1]);
        m_bufSize = kSmallBufferSize;
    }
}

void LogReader::SetRowReading(RowReading mode, size_t splitBytes)
{
    g_rowReading = mode;
    g_splitBytes = splitBytes;
}

LogReader::~LogReader() = default;

// Returns the number of bytes read, 0 at the end of the input. A read error that came with some
// bytes is kept in m_readFailed and thrown by the next call.
size_t LogReader::ReadInput(char* buffer, size_t size)
{
    if (m_readFailed)
        throw ReadError(wxString());
    size_t got;
    if (m_readAhead) {
        got = m_readAhead->ReadFully(buffer, size);
    } else {
        m_input->Read(buffer, size);
        got = m_input->LastRead();
    }
    if (m_input->GetLastError() == wxSTREAM_READ_ERROR) {
        // The bytes that came before the failure are read as usual (however
        // large the buffer); the failure shows when more are needed.
        if (got == 0)
            throw ReadError(wxString());
        m_readFailed = true;
    }
    return got;
}

// Runs once, on the first piece read, before a line is cut from it.
void LogReader::DetectEncoding()
{
    m_encodingKnown = true;
    const auto* b = reinterpret_cast<const unsigned char*>(m_buf.get());
    const size_t n = m_bufEnd;
    // Editors on some systems put a UTF-8 byte-order mark in front; the byte
    // count and checksum start at the first header line, so it is not counted.
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        std::memmove(m_buf.get(), m_buf.get() + 3, n - 3);
        m_bufEnd = n - 3;
        return;
    }
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        // FE FF is the big-endian mark, FF FE the little-endian one.
        m_utf16 = std::make_unique<Utf16ToUtf8>(b[0] == 0xFE);
        // The bytes behind the mark are still UTF-16, so they leave the line buffer and wait here;
        // RefillUtf16() uses them up before it reads more input.
        m_rawPending.assign(m_buf.get() + 2, n - 2);
        m_bufPos = m_bufEnd = 0;
    }
}

bool LogReader::RefillUtf16()
{
    // Two bytes give at most three of UTF-8, so a decoded piece fits the buffer.
    constexpr size_t kRaw = kSmallBufferSize / 2 - 4;
    char raw[kRaw];
    m_decoded.clear();
    // An empty buffer would be taken for the end of the input, so pieces are fed until some text
    // comes out or the input really ends.
    while (m_decoded.empty()) {
        size_t got;
        if (!m_rawPending.empty()) {
            got = std::min(kRaw, m_rawPending.size());
            std::memcpy(raw, m_rawPending.data(), got);
            m_rawPending.erase(0, got);
        } else {
            got = ReadInput(raw, kRaw);
        }
        if (got == 0) {
            // Finish() may still add text for what the decoder held back, so m_decoded is copied
            // out below even at the end.
            m_utf16->Finish(m_decoded);
            break;
        }
        m_utf16->Feed(raw, got, m_decoded);
    }
    std::memcpy(m_buf.get(), m_decoded.data(), m_decoded.size());
    m_bufPos = 0;
    m_bufEnd = m_decoded.size();
    return m_bufEnd > 0;
}

bool LogReader::Refill()
{
    // Must come first: the pending checksum run is only a pair of pointers into the buffer that is
    // about to be overwritten.
    FlushChecksum();
    if (m_utf16)
        return RefillUtf16();
    m_bufPos = 0;
    // The toolkit clears the whole of a buffer it reads into (once, where
    // bytes were put back): the first read, which tells the encoding, is
    // small, so that a small file does not pay for clearing a megabyte.
    m_bufEnd = ReadInput(m_buf.get(), m_encodingKnown ? m_bufSize : kSmallBufferSize);
    // While the source is behind, ReadPlainRows() does not split its work with the second thread.
    if (m_readAhead)
        m_sourceBehind = !m_readAhead->TakeWasAhead();
    if (!m_encodingKnown) {
        DetectEncoding();
        if (m_utf16)
            return RefillUtf16();
    }
    return m_bufEnd > 0;
}

// Returns the next line with its '\n'. It is a view into the buffer if the line lies whole in it,
// otherwise the line is put together in m_spill.
std::string_view LogReader::ReadRawLine()
{
    m_overlong = false;
    if (m_bufPos < m_bufEnd) {
        const char* begin = m_buf.get() + m_bufPos;
        const void* nl = std::memchr(begin, '\n', m_bufEnd - m_bufPos);
        if (nl) {
            const char* end = static_cast<const char*>(nl) + 1;
            m_bufPos = end - m_buf.get();
            m_rawInBuffer = true;
            return std::string_view(begin, end - begin);
        }
    }
    m_spill.clear();
    // 1 is the Adler-32 of no bytes, the value a checksum starts from.
    m_tailChecksum = 1;
    m_tailLength = 0;
    KeepSpill(m_buf.get() + m_bufPos, m_bufEnd - m_bufPos);
    m_bufPos = m_bufEnd;
    for (;;) {
        if (!Refill()) {
            // Input that ends without a final '\n' lands here as well, and the unfinished line is
            // not returned. m_inputEnded is set only here, whereas m_atEnd is also set by an #END
            // line.
            m_atEnd = true;
            m_inputEnded = true;
            throw ParseError(wxString::Format(Tr("file truncated at line %d"), m_lineNo));
        }
        const void* nl = std::memchr(m_buf.get(), '\n', m_bufEnd);
        if (nl) {
            const size_t n = static_cast<const char*>(nl) + 1 - m_buf.get();
            KeepSpill(m_buf.get(), n);
            m_bufPos = n;
            m_rawInBuffer = false;
            return m_spill;
        }
        KeepSpill(m_buf.get(), m_bufEnd);
        m_bufPos = m_bufEnd;
    }
}

void LogReader::KeepSpill(const char* data, size_t size)
{
    // Past the longest line kept, or once memory ran short for the line, the
    // rest is only counted: the line fails, and the reader still gets past it.
    const size_t room = kMaxLineBytes > m_spill.size() ? kMaxLineBytes - m_spill.size() : 0;
    // With room for 10 bytes and a piece of 25, 10 are kept and 15 go to the tail. Once m_overlong
    // is set nothing more is kept, so the tail stays one unbroken stretch.
    size_t kept = m_overlong ? 0 : std::min(room, size);
    try {
        m_spill.append(data, kept);
    } catch (const std::bad_alloc&) {
        // A failed append leaves the string as it was, so the whole piece is counted in the tail.
        kept = 0;
    }
    if (kept < size) {
        m_overlong = true;
        m_tailChecksum = Adler32(m_tailChecksum, data + kept, size - kept);
        m_tailLength += size - kept;
    }
}

// Takes the raw line, line end included. The count is 32 bits wide and wraps.
void LogReader::CountBytes(std::string_view raw)
{
    m_byteCount += uint32_t(raw.size());
    // Lines inside the buffer are checksummed in runs, one call per buffer.
    const bool inBuffer = m_rawInBuffer;
    // The line begins where the pending run ends, so the run just grows and no checksum is
    // computed yet.
    if (inBuffer && raw.data() == m_spanEnd) {
        m_spanEnd = raw.data() + raw.size();
        return;
    }
    // Adler-32 depends on the order of the bytes: the earlier run has to go in before this line
    // starts a new one or is added itself.
    FlushChecksum();
    if (inBuffer) {
        m_spanBegin = raw.data();
        m_spanEnd = raw.data() + raw.size();
    } else {
        // A spilled line is added at once, because m_spill is reused for the next one.
        m_checksum = Adler32(m_checksum, raw.data(), raw.size());
    }
}

void LogReader::FlushChecksum()
{
    if (m_spanBegin != m_spanEnd)
        m_checksum = Adler32(m_checksum, m_spanBegin, size_t(m_spanEnd - m_spanBegin));
    m_spanBegin = m_spanEnd = nullptr;
}

uint32_t LogReader::Checksum()
{
    FlushChecksum();
    return m_checksum;
}

void LogReader::ResetTokenizer()
{
    m_tokPos = 0;
    m_lastDelim = false;
}

std::string_view LogReader::NextToken()
{
    if (!HasMoreFields())
        return std::string_view();
    const size_t comma = m_line.find(',', m_tokPos);
    std::string_view token;
    if (comma == std::string_view::npos) {
        token = m_line.substr(m_tokPos);
        m_tokPos = m_line.size();
        m_lastDelim = false;
    } else {
        // For "a," this returns "a" and leaves m_tokPos at 2, the line's size, with m_lastDelim
        // true. That flag alone tells it from the line "a", which is used up after its one field.
        token = m_line.substr(m_tokPos, comma - m_tokPos);
        m_tokPos = comma + 1;
        m_lastDelim = true;
    }
    return token;
}

void LogReader::NextLine()
{
    if (m_strict) {
        // Points at the comma before the first unread field: in "a,b" with only "a" read, m_tokPos
        // is 2 and the position 1, shown as character 2.
        m_charPos = int(m_tokPos) - 1;
        Check(!HasMoreFields(), wxTRANSLATE("too many fields"));
    }
    // Raised before the read, so that a truncation error names the line that could not be
    // completed.
    ++m_lineNo;
    m_charPos = 0;
    // Cleared before reading: ReadRawLine() can overwrite the bytes these views point to, and it
    // can throw.
    m_line = std::string_view();
    m_field = std::string_view();
    m_lineDecoded = m_fieldDecoded = false;
    m_lineUtf8 = -1;
    ResetTokenizer();

    const std::string_view raw = ReadRawLine();
    m_bytesRead += raw.size() + (m_overlong ? m_tailLength : 0);
    m_line = TrimBytes(raw);

    if (!m_atEnd) {
        if (!m_line.empty() && m_line[0] == '#') {
            const size_t comma = m_line.find(',');
            m_firstKeyword = KeywordOf(StripField(m_line.substr(0, comma)));
        } else {
            m_firstKeyword = Keyword::None;
        }
        if (m_firstKeyword != Keyword::End) {
            // Counting starts with the first #HEADER line and then takes in every line before
            // #END. A line "x", then "#HEADER", then #END, each ended by '\n', gives a count of 8.
            // For UTF-16 input the converted bytes are counted.
            if (m_byteCount != 0 || m_firstKeyword == Keyword::Header) {
                CountBytes(raw);
                if (m_overlong) {
                    // CountBytes() has added only the kept part of the line. Combining it with the
                    // tail's checksum gives the value of the whole line, so the check at #END
                    // still works after an overlong line.
                    FlushChecksum();
                    // Only the length modulo Adler-32's prime counts, which
                    // fits the length type of every zlib (32 bits on Windows).
                    m_checksum = uint32_t(
                        adler32_combine(m_checksum, m_tailChecksum, z_off_t(m_tailLength % 65521)));
                    m_byteCount += uint32_t(m_tailLength);
                }
            }
        } else {
            m_atEnd = true;
            CheckEndLine();
        }
    }
    // CheckEndLine() has used up fields of the line; this makes them readable again from the
    // first.
    ResetTokenizer();
    if (m_overlong && !m_atEnd) {
        // Nothing of the line is used: it cannot be read as it was written.
        const int position = CharPosition(int(m_line.size()));
        // Emptied only after the position was taken from it. With the keyword dropped too, an
        // overlong line that starts with #HEADER does not begin a data set when parsing resumes.
        m_line = std::string_view();
        m_firstKeyword = Keyword::None;
        Throw(m_lineNo, position, Tr(wxTRANSLATE("line too long")));
    }
}

// A mismatch does not throw; it is left in m_integrityMessage. The length is looked at only if the
// checksum did not fail, so there is one message at most.
void LogReader::CheckEndLine()
{
    NextToken(); // "#END"
    const std::string_view lengthText = StripField(NextToken());
    const std::string_view checksumText = StripField(NextToken());
    const uint32_t checksum = Checksum();

    // Outside strict mode both values must be present once bytes were counted. In strict mode a
    // value is checked only if it is given.
    const bool required = !m_strict && m_byteCount != 0;
    bool checksumFailed = false;
    if (required || !checksumText.empty()) {
        uint64_t v = 0;
        if (!ParseUnsigned(checksumText, 16, v) || v != checksum) {
            m_integrityMessage = wxString::Format(Tr("Checksum failed %08lx."),
                                                  static_cast<unsigned long>(checksum));
            checksumFailed = true;
        }
    }
    if (!checksumFailed && (required || !lengthText.empty())) {
        uint64_t v = 0;
        if (!ParseUnsigned(lengthText, 10, v) || v != m_byteCount)
            m_integrityMessage = wxString::Format(Tr("Length check failed %lu."),
                                                  static_cast<unsigned long>(m_byteCount));
    }
}

// Called before the empty cells are appended: a row of 3 fields under 10 headings asks for 7.
// Padding of the current data set is counted apart from that of the kept ones, and the limit for
// both grows with the bytes read.
void LogReader::CountPadding(size_t cells)
{
    m_setPadding += cells;
    if (m_keptPadding + m_setPadding > kPaddingAllowance + m_bytesRead)
        Fail(wxTRANSLATE("too many fields missing from the data rows"));
}

void LogReader::CheckMarkCount()
{
    // Past the fixed allowance, 64 bytes of input earn one more text: 6400 bytes read allow 100
    // more.
    if (m_marks->Size() > kMarkAllowance + m_bytesRead / 64)
        Fail(wxTRANSLATE("too many different texts in the data rows"));
}

void LogReader::SkipLine()
{
    // Counts the rest of the line as read, since NextLine() would otherwise refuse unread fields
    // in strict mode.
    m_tokPos = m_line.size();
    m_lastDelim = false;
    NextLine();
}

// Goes back to the first field of the current line without reading; line number, byte count and
// keyword stay as they are.
void LogReader::RestartLine()
{
    ResetTokenizer();
    m_field = std::string_view();
    m_fieldDecoded = false;
}

void LogReader::FailNoField()
{
    Fail(wxTRANSLATE("another field expected"));
}

// Succeeds only if the untouched line holds exactly `count` numbers. With a count of 3, "1, 2 ,3"
// is taken while "1,2" and "1,2,3,4" are not. On false the tokenizer has not moved, so the caller
// can read the same line by fields, but `values` may be partly overwritten.
bool LogReader::ReadNumberRow(double* values, size_t count)
{
    if (m_tokPos != 0 || m_line.empty())
        return false;
    // The trimmed line is always followed by the line end it was cut from, so
    // a number can be scanned without checking for the end of the line.
    const char* p = m_line.data();
    const char* end = p + m_line.size();
    for (size_t i = 0; i < count; ++i) {
        while (p < end && IsTrimSpace(*p))
            ++p;
        p = ScanNumberTerminated(p, values[i]);
        if (!p)
            return false;
        while (p < end && IsTrimSpace(*p))
            ++p;
        if (i + 1 < count) {
            if (p >= end || *p != ',')
                return false;
            ++p;
        }
    }
    if (p != end)
        return false;
    // The fields count as read, so the next NextLine() finds nothing left over.
    m_tokPos = m_line.size();
    m_lastDelim = false;
    m_field = std::string_view();
    m_fieldDecoded = false;
    return true;
}

// Appends rows that follow the current line, as far as they lie in the buffer, and returns how
// many. Afterwards the last of them is the current line with its fields used up, so the caller
// goes on with NextLine(). On 0 the reader has not moved. In strict mode unread fields also give
// 0, which leaves the error to NextLine().
uint32_t LogReader::ReadPlainRows(std::vector<DataColumn>& columns, uint32_t maxRows)
{
    if (m_rowReading == RowReading::OneByOne || m_atEnd || m_overlong || columns.empty() ||
        maxRows == 0 || m_bufPos >= m_bufEnd || (m_strict && HasMoreFields()))
        return 0;
    char* buf = m_buf.get();
    buf[m_bufEnd] = '\0';
    const char* begin = buf + m_bufPos;
    const char* limit = buf + m_bufEnd;
    const bool counted = m_byteCount != 0;
    // Lines are counted while the count is not 0, which it could become again
    // by wrapping round: near there the lines go one by one.
    if (counted && m_byteCount > std::numeric_limits<uint32_t>::max() - kBufferSize)
        return 0;

    // The second half starts at a line start near the middle; a row takes
    // at least one byte, so neither half can reach `maxRows` unless both could.
    const char* split = nullptr;
    if (m_rowReading == RowReading::Parallel && m_splitRows && !m_sourceBehind &&
        size_t(limit - begin) >= m_splitBytes && maxRows >= size_t(limit - begin)) {
        // With 1,000,000 bytes and a share of 0.5 the search starts at byte 500,000, and the
        // second half begins behind the next '\n'.
        const char* middle = begin + size_t(double(limit - begin) * m_splitShare);
        const void* nl = std::memchr(middle, '\n', size_t(limit - middle));
        if (nl && static_cast<const char*>(nl) + 1 < limit) {
            if (!m_rowThreadTried) {
                // Tried once per reader: where there is one processor, or the thread does not run,
                // later buffers do not try again.
                m_rowThreadTried = true;
                if (std::thread::hardware_concurrency() > 1) {
                    auto thread = std::make_unique<RowScanThread>();
                    if (thread->Running())
                        m_rowThread = std::move(thread);
                }
            }
            if (m_rowThread) {
                split = static_cast<const char*>(nl) + 1;
                // Both scans now use the buffer and m_asciiMarks at the same time, so neither may
                // change until Wait() returns.
                m_rowThread->Begin(split, limit, m_asciiMarks, columns.size(), counted);
            }
        }
    }

    PlainRowsEnd first;
    try {
        first = ScanPlainRows(begin, split ? split : limit, m_asciiMarks, maxRows, columns);
    } catch (...) {
        // The thread reads the buffer: it must be done before the buffer can go.
        if (split)
            m_rowThread->Wait();
        throw;
    }
    // The first half has to be booked before the second, as line numbers, byte count and checksum
    // follow the order of the input.
    if (first.rows > 0)
        TakeRun(begin, first.end, first.lastLine, first.rows, nullptr);
    uint32_t rows = first.rows;
    if (split) {
        // This half's checksum while the thread may still be at its own.
        FlushChecksum();
        const bool read = m_rowThread->Wait();
        // The loading thread has more to do besides (its reads, the copy of
        // the batch): the split follows whichever half was done first.
        constexpr double kStep = 1.0 / 64;
        // One step takes 0.5 to 0.515625, and 16 steps reach the limit of 0.75.
        m_splitShare = m_rowThread->Waited() ? std::min(m_splitShare + kStep, 0.75)
                                             : std::max(m_splitShare - kStep, 0.25);
        const RowBatch& batch = m_rowThread->Batch();
        if (first.end != split) {
            // The first half stopped before the split, so the batch does not join on to it and is
            // dropped; its lines are read again later. Splitting pauses until one scan gets
            // through all whole lines of a buffer.
            m_splitRows = false;
        } else if (read && batch.scan.rows > 0) {
            AppendBatch(batch, columns);
            const uint32_t checksum = m_rowThread->Checksum();
            TakeRun(split, batch.scan.end, batch.scan.lastLine, batch.scan.rows, &checksum);
            rows += batch.scan.rows;
        }
    } else if (!m_splitRows && !std::memchr(first.end, '\n', size_t(limit - first.end))) {
        m_splitRows = true;
    }
    return rows;
}

// `lastLine` is where the run's last row starts. `checksum` is the run's own Adler-32 if the
// thread computed it, or null to have the bytes join the pending run.
void LogReader::TakeRun(const char* begin, const char* end, const char* lastLine, uint32_t rows,
                        const uint32_t* checksum)
{
    const size_t bytes = size_t(end - begin);
    m_lineNo += int(rows);
    m_bytesRead += bytes;
    if (m_byteCount != 0) {
        m_byteCount += uint32_t(bytes);
        if (checksum) {
            // The first half's pending bytes must be in m_checksum before the second half's value
            // is combined with it.
            FlushChecksum();
            m_checksum = uint32_t(adler32_combine(m_checksum, *checksum, z_off_t(bytes)));
        } else if (begin == m_spanEnd) {
            m_spanEnd = end;
        } else {
            FlushChecksum();
            m_spanBegin = begin;
            m_spanEnd = end;
        }
    }
    m_bufPos = size_t(end - m_buf.get());
    m_rawInBuffer = true;
    m_line = TrimBytes(std::string_view(lastLine, size_t(end - lastLine)));
    // The last row stays available as the current line, but with no field left to read.
    m_tokPos = m_line.size();
    m_lastDelim = false;
    m_charPos = 0;
    m_field = std::string_view();
    m_lineDecoded = m_fieldDecoded = false;
    m_lineUtf8 = -1;
    m_firstKeyword = Keyword::None;
}

// An estimate for reserving memory, with 0 for unknown. The stream's position lies behind what is
// buffered, so unread buffer bytes are added: size 10,000, position 4,000 and 500 unread bytes
// give 6,500, or 3,500 for UTF-16 with nothing pending.
uint64_t LogReader::RemainingHint() const
{
    const wxFileOffset size = m_input->GetLength();
    const wxFileOffset pos = m_input->TellI();
    if (size == wxInvalidOffset || pos == wxInvalidOffset || pos > size)
        return 0;
    if (m_utf16) // mostly two bytes of input for one of text
        return (uint64_t(size - pos) + m_rawPending.size()) / 2 + (m_bufEnd - m_bufPos);
    return uint64_t(size - pos) + (m_bufEnd - m_bufPos);
}

bool LogReader::LineIsUtf8()
{
    // Decided once for the whole line, with -1 for not yet known, so all fields of a line are
    // decoded the same way.
    if (m_lineUtf8 < 0)
        m_lineUtf8 = IsValidUtf8(m_line) ? 1 : 0;
    return m_lineUtf8 == 1;
}

// Decoded on first use. The reference is to a member that is overwritten when a later field is
// decoded.
const wxString& LogReader::Field()
{
    if (!m_fieldDecoded) {
        m_fieldText = DecodeBytes(m_field, LineIsUtf8());
        m_fieldDecoded = true;
    }
    return m_fieldText;
}

bool LogReader::FieldIs(const char* keyword) const
{
    return EqualsNoCaseAscii(m_field, keyword);
}

const wxString& LogReader::Line()
{
    if (!m_lineDecoded) {
        m_lineText = DecodeBytes(m_line, LineIsUtf8());
        m_lineDecoded = true;
    }
    return m_lineText;
}

int LogReader::CharPosition(int bytePos)
{
    // NextLine() passes -1 if no field of the line was read; as a size_t that would become a huge
    // offset.
    if (bytePos < 0)
        return bytePos;
    // Messages count characters, not bytes: behind an "é" in UTF-8 the byte offset is 2 but the
    // position 1.
    return int(CharCount(m_line, size_t(bytePos), LineIsUtf8()));
}

// The failing calls run this before they build their message, because Throw() would test for quiet
// only after its arguments had been decoded and translated.
void LogReader::ThrowIfQuiet()
{
    if (m_quiet)
        throw ParseError(wxString());
}

void LogReader::Throw(int lineNo, int charPos, const wxString& detail)
{
    ThrowIfQuiet();
    // Positions count from 0 inside the reader and from 1 in messages.
    wxString message =
        wxString::Format(Tr("parse error line %d character %d"), lineNo, charPos + 1);
    if (!detail.empty())
        message << ", " << detail;
    throw ParseError(message);
}

void LogReader::Fail(const char* detail)
{
    ThrowIfQuiet();
    Throw(m_lineNo, CharPosition(m_charPos), *detail ? Tr(detail) : wxString());
}

void LogReader::Fail(const FieldPos& pos, const char* detail)
{
    ThrowIfQuiet();
    // A FieldPos already holds a character position, so it is not converted as m_charPos is.
    Throw(pos.lineNo, pos.charPos, *detail ? Tr(detail) : wxString());
}

void LogReader::FailWith(const wxString& detail)
{
    ThrowIfQuiet();
    Throw(m_lineNo, CharPosition(m_charPos), detail);
}

void LogReader::Expect(const char* keyword)
{
    if (!FieldIs(keyword)) {
        ThrowIfQuiet();
        FailWith(wxString::Format(Tr("%s expected"), keyword));
    }
}

void LogReader::FailTyped(const FieldPos* pos, bool empty, const char* kind)
{
    ThrowIfQuiet();
    // "invalid number" for a text that is not one, "number expected" for none.
    const wxString detail =
        wxString::Format(empty ? Tr("%s expected") : Tr("invalid %s"), Tr(kind));
    if (pos)
        Throw(pos->lineNo, pos->charPos, detail);
    Throw(m_lineNo, CharPosition(m_charPos), detail);
}

double LogReader::ReadNumber()
{
    double v = 0;
    if (!ParseNumber(m_field, v))
        FailTyped(nullptr, m_field.empty(), wxTRANSLATE("number"));
    return v;
}

double LogReader::ReadNumber(const FieldPos& pos)
{
    double v = 0;
    bool ok = false;
    // Text with other characters is refused without being scanned.
    if (pos.field.IsAscii()) {
        const wxScopedCharBuffer ascii = pos.field.ToAscii();
        ok = ParseNumber(std::string_view(ascii.data(), ascii.length()), v);
    }
    if (!ok)
        FailTyped(&pos, pos.field.empty(), wxTRANSLATE("number"));
    return v;
}

// A date and a time are read into the same `dt` by separate calls, in either order: a header's
// time comes before its date, a START line's date before its time.
void LogReader::ReadTime(wxDateTime& dt)
{
    if (!ParseDateTimeText(Field(), wxS("%H:%M:%S"), dt))
        FailTyped(nullptr, m_field.empty(), wxTRANSLATE("time"));
}

void LogReader::ReadDate(wxDateTime& dt, const wxString& pattern)
{
    if (!ParseDateTimeText(Field(), pattern, dt))
        FailTyped(nullptr, m_field.empty(), wxTRANSLATE("date"));
}

// For a date whose pattern is known only later: the header's date waits until the parameter blocks
// have given DATE FORMAT.
void LogReader::ReadDate(const FieldPos& pos, wxDateTime& dt, const wxString& pattern)
{
    if (!ParseDateTimeText(pos.field, pattern, dt))
        FailTyped(&pos, pos.field.empty(), wxTRANSLATE("date"));
}

// Holds its own copy of the text and position, so it can still be used for reading and messages
// after the reader has moved on.
FieldPos LogReader::Position()
{
    FieldPos pos;
    pos.field = Field();
    pos.lineNo = m_lineNo;
    pos.charPos = CharPosition(m_charPos);
    return pos;
}

void LogReader::CollectExtra(wxArrayString& lines)
{
    if (m_strict || m_atEnd)
        return;
    // A '#' line with an unknown word is collected as well. Reading on can throw if the input ends
    // before a keyword line.
    while (m_firstKeyword == Keyword::None) {
        lines.Add(Line());
        SkipLine();
        if (m_atEnd)
            break;
    }
}

std::pair<uint32_t, bool> LogReader::AddMark(const wxString& text)
{
    return m_marks->Add(text);
}

bool LogReader::IsMark(const wxString& text) const
{
    return m_marks->Find(text) >= 0;
}

// Returns the mark's index and whether it is new. ASCII fields are looked up by their bytes, which
// saves decoding repeated texts. Others are not kept that way, since the same bytes can decode
// differently depending on the rest of the line.
std::pair<uint32_t, bool> LogReader::AddFieldMark()
{
    if (IsAscii(m_field)) {
        auto it = m_asciiMarks.find(m_field);
        if (it != m_asciiMarks.end())
            return {it->second, false};
        auto added = m_marks->Add(DecodeBytes(m_field, true));
        m_asciiMarks.emplace(std::string(m_field), added.first);
        return added;
    }
    return m_marks->Add(Field());
}

bool LogReader::FieldIsMark()
{
    if (IsAscii(m_field) && m_asciiMarks.find(m_field) != m_asciiMarks.end())
        return true;
    // A miss in m_asciiMarks proves nothing, as AddMark() adds texts to m_marks alone.
    return IsMark(Field());
}
