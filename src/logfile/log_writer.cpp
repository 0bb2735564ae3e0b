#include "log_writer.h"

#include "date_text.h"
#include "errors.h"
#include "file_streams.h"
#include "log_streams.h"
#include "number_text.h"
#include "text_codec.h"
#include "translate.h"

#include <wx/log.h>
#include <wx/stream.h>

#include <zlib.h>

#include <cmath>
#include <cstdio>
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

} // namespace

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

void LogWriter::WriteField(const wxString& text) { AppendEncoded(text); }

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

void LogWriter::WriteLog(const ChanSetList& list)
{
    auto first = list.begin();
    while (first != list.end()) {
        auto last = first + 1;
        while (last != list.end() && last->second->data == first->second->data)
            ++last;
        WriteDataSet(first, last);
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

void LogWriter::WriteDataSet(ChanSetList::const_iterator first, ChanSetList::const_iterator last)
{
    const ChanSet& lead = *first->second;
    const HeaderRec& header = *lead.header;
    const CommonRec& common = *lead.common;
    const MeasurementData& data = *lead.data;
    const wxString datePattern = m_options.localeDate ? wxString("%x") : common.dateFormat;
    auto writeExtra = [this](const wxArrayString& lines) {
        if (m_options.writeExtraLines)
            for (const wxString& line : lines)
                WriteVerbatim(line);
    };

    WriteText("#HEADER");
    WriteLine();
    WriteText(header.tagNo);
    WriteText(header.identifier);
    WriteText(FormatDateTime(header.dateTime, datePattern));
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
    writeExtra(header.extraLines);

    std::set<wxString> written;
    for (auto it = first; it != last; ++it) {
        const ParameterRec& param = *it->second->param;
        written.insert(param.channel.Text());
        WriteText("#PARAMETER");
        WriteLine();
        WriteValue(param.channel);
        WriteLine();
        for (const ParamEntry& entry : param.entries) {
            WriteValue(entry.name);
            if (m_options.localeDate && EqualsNoCaseAscii(entry.name.Text(), "DATE FORMAT"))
                WriteText("Default");
            else
                WriteValue(entry.value);
            WriteValue(entry.unit);
            WriteLine();
        }
        writeExtra(param.extraLines);
    }

    WriteText("#PARAMETER");
    WriteLine();
    WriteText("COMMON");
    WriteLine();
    for (const ParamEntry& entry : common.entries) {
        WriteValue(entry.name);
        WriteValue(entry.value);
        WriteValue(entry.unit);
        WriteLine();
    }
    writeExtra(common.extraLines);

    WriteText("#Data");
    WriteLine();
    WriteText("START");
    WriteText(FormatDateTime(data.start, datePattern));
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
    WriteText("STOP");
    WriteText(FormatDateTime(data.stop, datePattern));
    WriteText(FormatDateTime(data.stop, "%H:%M:%S"));
    WriteLine();
    writeExtra(data.extraLines);
}

wxString LogWriter::TimeStampPattern(const wxString& datePattern, double interval) const
{
    wxString pattern = datePattern + " %H:%M:%S";
    if (interval != std::floor(interval))
        pattern << wxUniChar(m_options.formatNumber ? LocaleDecimalPoint() : '.') << "%l";
    return pattern;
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
    const wxString stampPattern =
        m_options.exportMode ? TimeStampPattern(datePattern, data.interval) : wxString();
    const char point = m_options.formatNumber ? LocaleDecimalPoint() : '.';
    static const std::string kEmpty;
    for (uint32_t r = 0; r < data.rows; ++r) {
        if (m_options.exportMode)
            WriteText(FormatDateTime(RowTime(data, r), stampPattern));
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
                AppendField(std::string_view(buf, n));
            } else {
                const uint32_t id = column.marks.IdAt(r);
                if (id == 0 || !column.marks.Table())
                    AppendField(kEmpty);
                else
                    AppendField(MarkText(column.marks.Table(), id));
            }
        }
        WriteLine();
    }
}

bool SaveLogFile(const wxString& fileName, const ChanSetList& list)
{
    int error = 0;
    std::shared_ptr<LogOutputStream> output = OpenLogOutput(fileName, &error);
    if (!output) {
        wxLogSysError(error, Tr("Cannot create '%s'."), fileName);
        return false;
    }
    try {
        LogWriter writer(output);
        writer.WriteLog(list);
    } catch (const WriteError&) {
        if (output->Error())
            wxLogSysError(output->Error(), Tr("Cannot write '%s'; the file was not changed."),
                          fileName);
        else
            wxLogError(Tr("Cannot write '%s'; the file was not changed."), fileName);
        return false;
    }
    if (!output->Commit()) {
        if (output->Error())
            wxLogSysError(output->Error(), Tr("Cannot write '%s'; the file was not changed."),
                          fileName);
        else
            wxLogError(Tr("Cannot write '%s'; the file was not changed."), fileName);
        return false;
    }
    return true;
}
