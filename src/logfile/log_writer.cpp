#include "logfile/log_writer.h"

#include "logfile/date_text.h"
#include "logfile/errors.h"
#include "logfile/file_streams.h"
#include "logfile/local_time.h"
#include "logfile/log_streams.h"
#include "logfile/number_text.h"
#include "logfile/text_codec.h"
#include "logfile/translate.h"

#include <wx/log.h>
#include <wx/stream.h>

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>

namespace {

// The character printf-style "%g" puts between the digits of 1.1 in the
// current process locale.
char LocaleDecimalPoint()
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%g", 1.1);
    return buf[1];
}

bool EqualsNoCaseAscii(const wxString& a, const char* b)
{
    return a.CmpNoCase(wxString::FromAscii(b)) == 0;
}

// Whether the pattern names only parts of the date, so that its text is the
// same all day long.
bool IsDateOnlyPattern(const wxString& pattern)
{
    static const wxString kDateSpecifiers = "aAbBdDeFhjmxyY%";
    for (size_t i = 0; i < pattern.length(); ++i) {
        if (pattern[i] != '%')
            continue;
        if (++i >= pattern.length() || kDateSpecifiers.Find(pattern[i]) == wxNOT_FOUND)
            return false;
    }
    return true;
}

// Rows written in one go.
constexpr size_t kRowBatchBytes = size_t(64) << 10;

void AppendTwoDigits(std::string& out, int value)
{
    out += char('0' + value / 10);
    out += char('0' + value % 10);
}

} // namespace

// The time stamps of a data section, row after row: the date pattern, then
// " %H:%M:%S" and, with milliseconds, the point and "%l", in local time. A
// date-time conversion and a formatting pass per row would cost more than
// the rest of the row, so the date text is made once per day (by the
// toolkit, from the date pattern alone) and the local time once per minute.
// The date pattern on its own also keeps a "%x" date the same as on the
// START line: in one pattern with "%l" the toolkit drops the leading zero of
// a two-digit year from 2000 to 2009 ("03/06/9").
class LogWriter::StampFormatter
{
public:
    StampFormatter(const wxString& datePattern, bool withMs, const wxString& point)
        : m_datePattern(datePattern), m_withMs(withMs), m_fast(IsDateOnlyPattern(datePattern))
    {
        if (!AppendUtf8(m_point, point))
            throw WriteError(wxString());
        m_slowPattern = datePattern + " %H:%M:%S";
        if (withMs)
            m_slowPattern << point << "%l";
    }

    /// UTF-8 text of the stamp `ms` milliseconds after the epoch.
    const std::string& Format(int64_t ms)
    {
        int64_t sec = ms / 1000;
        int msec = int(ms % 1000);
        if (msec < 0) {
            msec += 1000;
            --sec;
        }
        // Before 1970 the toolkit computes local time itself, not through the
        // C library; leave those (never logged by an instrument) to it.
        if (!m_fast || sec < 0)
            return Slow(ms);
        if (!m_cached || sec < m_spanStart || sec >= m_spanEnd) {
            if (!StartSpan(sec))
                return Slow(ms);
        }
        m_text = m_prefix;
        AppendTwoDigits(m_text, m_spanFirstSecond + int(sec - m_spanStart));
        if (m_withMs) {
            m_text += m_point;
            m_text += char('0' + msec / 100);
            AppendTwoDigits(m_text, msec % 100);
        }
        return m_text;
    }

private:
    // Local time of `sec`, and the span of seconds around it that share its
    // date and hour and minute: the rest of the minute when the offset from
    // UTC stays the same through it, else this second alone.
    bool StartSpan(int64_t sec)
    {
        const time_t t = time_t(sec);
        struct tm local;
        long offset = 0;
        if (!ToLocalTime(t, local, offset))
            return false;
        m_spanStart = sec;
        m_spanEnd = sec + 1;
        m_spanFirstSecond = local.tm_sec;
        if (local.tm_sec < 60) {
            const time_t last = time_t(sec - local.tm_sec + 59);
            struct tm end;
            long endOffset = 0;
            if (ToLocalTime(last, end, endOffset) && endOffset == offset &&
                end.tm_min == local.tm_min && end.tm_sec == 59) {
                m_spanStart = sec - local.tm_sec;
                m_spanEnd = m_spanStart + 60;
                m_spanFirstSecond = 0;
            }
        }
        if (!m_cached || local.tm_year != m_year || local.tm_yday != m_yday) {
            m_date.clear();
            if (!AppendUtf8(m_date, FormatLogDateTime(wxDateTime(t), m_datePattern)))
                throw WriteError(wxString());
            m_year = local.tm_year;
            m_yday = local.tm_yday;
        }
        m_prefix = m_date;
        m_prefix += ' ';
        AppendTwoDigits(m_prefix, local.tm_hour);
        m_prefix += ':';
        AppendTwoDigits(m_prefix, local.tm_min);
        m_prefix += ':';
        m_cached = true;
        return true;
    }

    const std::string& Slow(int64_t ms)
    {
        m_text.clear();
        if (!AppendUtf8(m_text, FormatLogDateTime(wxDateTime(wxLongLong(ms)), m_slowPattern)))
            throw WriteError(wxString());
        return m_text;
    }

    wxString m_datePattern;
    wxString m_slowPattern;
    std::string m_point;
    bool m_withMs;
    bool m_fast;
    bool m_cached = false;
    int64_t m_spanStart = 0;
    int64_t m_spanEnd = 0;
    int m_spanFirstSecond = 0;
    int m_year = 0;
    int m_yday = 0;
    std::string m_date;
    std::string m_prefix;
    std::string m_text;
};

LogWriter::LogWriter(std::shared_ptr<wxOutputStream> output, const LogWriterOptions& options)
    : m_output(std::move(output)), m_options(options)
{
    if (!AppendUtf8(m_separator, m_options.separator))
        throw WriteError(wxString());
    m_line.reserve(256);
}

void LogWriter::AppendField(std::string_view utf8)
{
    if (!m_lineEmpty)
        m_line += m_separator;
    m_lineEmpty = false;
    if (!m_separator.empty() && utf8.find(m_separator) != std::string_view::npos) {
        m_line += '"';
        for (char c : utf8) {
            if (c == '"')
                m_line += '"';
            m_line += c;
        }
        m_line += '"';
    } else {
        m_line.append(utf8.data(), utf8.size());
    }
}

void LogWriter::AppendEncoded(const wxString& text)
{
    m_scratch.clear();
    if (!AppendUtf8(m_scratch, text))
        throw WriteError(wxString());
    AppendField(m_scratch);
}

void LogWriter::WriteField(const wxString& text)
{
    AppendEncoded(text);
}

void LogWriter::WriteValue(const FieldValue& value)
{
    AppendEncoded(value.Display(m_options.formatText, m_options.formatNumber));
}

void LogWriter::WriteText(const wxString& text)
{
    if (!m_options.formatText && !m_options.formatNumber)
        AppendEncoded(text); // Display() with both flags off is the text itself
    else
        WriteValue(FieldValue(text));
}

void LogWriter::WriteNumber(double value)
{
    char buf[32];
    const size_t n = FormatDefault(value, buf);
    if (m_options.formatNumber) {
        const char point = LocaleDecimalPoint();
        for (size_t i = 0; i < n; ++i)
            if (buf[i] == '.')
                buf[i] = point;
    }
    AppendField(std::string_view(buf, n));
}

void LogWriter::WriteLine()
{
    m_line += "\r\n";
    FlushLines();
}

void LogWriter::EndRow(size_t rowStart)
{
    // A strict reader wants at least one field on a row line, and an
    // empty line has none: a row of empty cells (or of no columns) keeps
    // one separator, which reads back as the same empty cells.
    if (m_strict && m_line.size() == rowStart)
        m_line += m_separator;
    m_line += "\r\n";
    m_lineEmpty = true;
    // Rows go out in batches: one checksum call and one write for many.
    if (m_line.size() >= kRowBatchBytes)
        FlushLines();
}

void LogWriter::FlushLines()
{
    // Every byte counts, zero bytes included, as the reader counts them.
    m_checksum = uint32_t(
        adler32_z(m_checksum, reinterpret_cast<const Bytef*>(m_line.data()), m_line.size()));
    m_output->Write(m_line.data(), m_line.size());
    const size_t written = m_output->LastWrite();
    m_byteCount += uint32_t(m_line.size());
    const size_t size = m_line.size();
    m_line.clear();
    m_lineEmpty = true;
    if (written < size)
        throw WriteError(wxString());
}

void LogWriter::WriteVerbatim(const wxString& text)
{
    m_line.clear();
    if (!AppendUtf8(m_line, text))
        throw WriteError(wxString());
    WriteLine();
}

bool IsReadStrictly(const ChanSetList& list)
{
    if (list.empty())
        return false;
    const FieldValue& revision = list.front().second->header->swRev1;
    return revision.IsNumber() && revision.Number() < 3.0;
}

void LogWriter::WriteLog(const ChanSetList& list)
{
    // Exports are not read back as log files: they keep every data set.
    m_leftOutDataSets.clear();
    ChanSetList writable;
    if (!m_options.exportMode)
        writable = WritableDataSets(list, &m_leftOutDataSets);
    const ChanSetList& written = m_options.exportMode ? list : writable;
    m_strict = !m_options.exportMode && IsReadStrictly(written);
    m_leadingRevision =
        written.empty() ? wxString() : written.front().second->header->swRev1.Text();
    m_wroteDataSets = !written.empty();
    m_leftOut = 0;
    auto first = written.begin();
    while (first != written.end()) {
        auto last = first + 1;
        while (last != written.end() && last->second->data == first->second->data)
            ++last;
        WriteDataSet(first, last, first == written.begin(), last == written.end());
        first = last;
    }
    const uint32_t count = m_byteCount;
    char checksum[16];
    std::snprintf(checksum, sizeof checksum, "%08lx", static_cast<unsigned long>(m_checksum));
    WriteText("#END");
    WriteText(wxString::Format("%lu", static_cast<unsigned long>(count)));
    WriteText(checksum);
    WriteLine();
}

void LogWriter::WriteDataSet(ChanSetList::const_iterator first, ChanSetList::const_iterator last,
                             bool leading, bool endsFile)
{
    const ChanSet& lead = *first->second;
    const HeaderRec& header = *lead.header;
    const CommonRec& common = *lead.common;
    const MeasurementData& data = *lead.data;
    const wxString datePattern = m_options.localeDate ? wxString("%x") : common.dateFormat;
    // A strict reader takes unrecognised lines only after the first header,
    // read before the file's strictness is known.
    auto writeExtra = [this](const wxArrayString& lines, bool strictReaderTakesThem = false) {
        if (!m_options.writeExtraLines)
            return;
        if (m_strict && !strictReaderTakesThem) {
            m_leftOut += lines.size();
            return;
        }
        for (const wxString& line : lines)
            WriteVerbatim(line);
    };

    // Dates in the user's notation follow none of the logged formats: a DATE
    // FORMAT line that kept its value would have them read back with the
    // day and month (or the year) swapped.
    auto writeEntry = [this](const ParamEntry& entry) {
        WriteValue(entry.name);
        if (m_options.localeDate && EqualsNoCaseAscii(entry.name.Text(), "DATE FORMAT"))
            WriteText("Default");
        else
            WriteValue(entry.value);
        WriteValue(entry.unit);
        WriteLine();
    };

    WriteText("#HEADER");
    WriteLine();
    WriteText(header.tagNo);
    WriteText(header.identifier);
    WriteText(FormatLogDateTime(header.dateTime, datePattern));
    WriteText(FormatDateTime(header.dateTime, "%H:%M:%S"));
    WriteLine();
    WriteText("Product");
    WriteText(header.model);
    WriteText(header.serial);
    WriteLine();
    WriteText("HW");
    WriteValue(header.hwRev1);
    WriteValue(header.hwRev2);
    WriteText("SW");
    WriteValue(header.swRev1);
    WriteValue(header.swRev2);
    WriteLine();
    writeExtra(header.extraLines, leading);

    std::set<wxString> written;
    for (auto it = first; it != last; ++it) {
        const ParameterRec& param = *it->second->param;
        written.insert(param.channel.Text());
        WriteText("#PARAMETER");
        WriteLine();
        WriteValue(param.channel);
        WriteLine();
        for (const ParamEntry& entry : param.entries)
            writeEntry(entry);
        writeExtra(param.extraLines);
    }

    WriteText("#PARAMETER");
    WriteLine();
    WriteText("COMMON");
    WriteLine();
    for (const ParamEntry& entry : common.entries)
        writeEntry(entry);
    writeExtra(common.extraLines);

    WriteText("#Data");
    WriteLine();
    WriteText("START");
    WriteText(FormatLogDateTime(data.start, datePattern));
    WriteText(FormatDateTime(data.start, "%H:%M:%S"));
    WriteLine();
    std::vector<size_t> columns;
    for (size_t c = 0; c < data.columns.size(); ++c) {
        if (written.count(data.columns[c].channel.Text())) {
            columns.push_back(c);
            // A saved file keeps the heading as read; the display form (in the
            // user's language) belongs to exports only.
            const DataColumn& column = data.columns[c];
            const bool display = m_options.formatText || m_options.formatNumber;
            WriteText(display || column.headingText.empty() ? column.heading : column.headingText);
        }
    }
    WriteLine();
    WriteRows(data, columns, datePattern);
    // Read without a STOP line, the table ran into the end line; a STOP line
    // made up from its rows would demand a row count of its own, which a
    // table of no rows, or one of an interval that is not positive, never
    // meets. Ending the file, it reads back just as it was read.
    if (data.noStopLine && endsFile && !m_options.exportMode)
        return;
    WriteText("STOP");
    WriteText(FormatLogDateTime(data.stop, datePattern));
    WriteText(FormatDateTime(data.stop, "%H:%M:%S"));
    WriteLine();
    writeExtra(data.extraLines);
}

const std::string& LogWriter::MarkText(const MarkTablePtr& table, uint32_t id)
{
    auto& cache = m_markCache[table.get()];
    auto it = cache.find(id);
    if (it != cache.end())
        return it->second;
    const wxString text = table ? table->Text(id) : wxString();
    const wxString shown =
        (m_options.formatText || m_options.formatNumber)
            ? FieldValue(text).Display(m_options.formatText, m_options.formatNumber)
            : text;
    std::string utf8;
    if (!AppendUtf8(utf8, shown))
        throw WriteError(wxString());
    return cache.emplace(id, std::move(utf8)).first->second;
}

void LogWriter::WriteRows(const MeasurementData& data, const std::vector<size_t>& columns,
                          const wxString& datePattern)
{
    const char point = m_options.formatNumber ? LocaleDecimalPoint() : '.';
    // A number is written with these characters only (and the decimal
    // sign): a separator without any of them never needs quotes around one.
    const bool numbersNeedNoQuotes =
        m_separator.find_first_of("0123456789.+-einf") == std::string::npos &&
        m_separator.find(point) == std::string::npos;
    std::unique_ptr<StampFormatter> stamps;
    if (m_options.exportMode)
        stamps = std::make_unique<StampFormatter>(
            datePattern, data.interval != std::floor(data.interval), wxString(wxUniChar(point)));
    const int64_t startMs = data.start.IsValid() ? data.start.GetValue().GetValue() : 0;
    static const std::string kEmpty;
    for (uint32_t r = 0; r < data.rows; ++r) {
        const size_t rowStart = m_line.size();
        // A time stamp is no text of the log file: it is neither translated
        // nor a number, so it goes out as it is formatted. (Looking each one
        // up in the catalogue would also keep every stamp in the toolkit's
        // table of untranslated texts until the program ends.)
        if (stamps) {
            const int64_t ms = startMs + RowOffsetMs(data.interval, r);
            AppendField(data.start.IsValid() ? std::string_view(stamps->Format(ms))
                                             : std::string_view());
        }
        for (size_t c : columns) {
            const DataColumn& column = data.columns[c];
            const double v = r < column.values.size() ? column.values[r] : std::nan("");
            if (!std::isnan(v)) {
                char buf[32];
                const size_t n = FormatDefault(v, buf);
                if (point != '.')
                    for (size_t i = 0; i < n; ++i)
                        if (buf[i] == '.')
                            buf[i] = point;
                if (numbersNeedNoQuotes) {
                    if (!m_lineEmpty)
                        m_line += m_separator;
                    m_lineEmpty = false;
                    m_line.append(buf, n);
                } else {
                    AppendField(std::string_view(buf, n));
                }
            } else {
                const uint32_t id = column.marks.IdAt(r);
                if (id == 0 || !column.marks.Table()) {
                    AppendField(kEmpty);
                } else if (m_strict && !StrictReaderAccepts(column.marks.Table()->Text(id))) {
                    AppendField(kEmpty);
                    ++m_leftOut;
                } else {
                    AppendField(MarkText(column.marks.Table(), id));
                }
            }
        }
        EndRow(rowStart);
    }
    if (!m_line.empty())
        FlushLines();
}

void ReportWriteFailure(const LogOutputStream& output, const wxString& path)
{
    if (output.Error())
        wxLogSysError(output.Error(), Tr("Cannot write '%s'; the file was not changed."), path);
    else
        wxLogError(Tr("Cannot write '%s'; the file was not changed."), path);
}

bool SaveLogFile(const wxString& fileName, const ChanSetList& list)
{
    int error = 0;
    std::shared_ptr<LogOutputStream> output = OpenLogOutput(fileName, &error);
    if (!output) {
        wxLogSysError(error, Tr("Cannot create '%s'."), fileName);
        return false;
    }
    size_t leftOut = 0;
    std::vector<LeftOutDataSet> leftOutDataSets;
    wxString leadingRevision;
    bool wroteDataSets = true;
    try {
        LogWriter writer(output);
        writer.WriteLog(list);
        leftOut = writer.LeftOut();
        leftOutDataSets = writer.LeftOutDataSets();
        leadingRevision = writer.LeadingRevision();
        wroteDataSets = writer.WroteDataSets();
    } catch (const WriteError&) {
        ReportWriteFailure(*output, fileName);
        return false;
    }
    for (const LeftOutDataSet& set : leftOutDataSets)
        wxLogWarning(Tr("Data set %d (tag '%s') was left out of '%s': %s."), set.number, set.tag,
                     fileName, set.reason);
    // A file holding only the end line in the place of one with data sets
    // would lose them all.
    if (!wroteDataSets && !list.empty()) {
        wxLogError(
            Tr("Nothing was written to '%s': none of the data sets that loaded can be saved."),
            fileName);
        return false;
    }
    if (!output->Commit()) {
        ReportWriteFailure(*output, fileName);
        return false;
    }
    if (leftOut > 0)
        wxLogWarning(Tr("'%s' was saved without %lu unrecognised lines or texts of measured "
                        "values: its first data set comes from software revision %s, whose "
                        "files cannot hold them."),
                     fileName, static_cast<unsigned long>(leftOut), leadingRevision);
    return true;
}
