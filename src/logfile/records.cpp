#include "logfile/records.h"

#include "logfile/date_text.h"
#include "logfile/number_text.h"
#include "logfile/text_codec.h"
#include "logfile/translate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
}

SharedText::SharedText(const wxString& text)
{
    if (!text.empty())
        m_text = std::make_shared<const wxString>(text);
}

const wxString& SharedText::EmptyText()
{
    static const wxString empty;
    return empty;
}

FieldValue::FieldValue(const wxString& text, bool fixed)
{
    if (text.empty()) {
        // Every header starts with four of these before its lines are read.
        static const std::shared_ptr<const Node> emptyFixed =
            std::make_shared<const Node>(Node{wxString(), true, false, 0, wxString()});
        if (fixed)
            m_node = emptyFixed;
        return;
    }
    auto node = std::make_shared<Node>();
    node->text = text;
    node->fixed = fixed;
    m_node = std::move(node);
}

const wxString& FieldValue::Text() const
{
    static const wxString empty;
    return m_node ? m_node->text : empty;
}

bool FieldValue::IsNumber() const
{
    if (!m_node || m_node->text.empty())
        return false;
    const Node& node = *m_node;
    if (node.parsed)
        return !std::isnan(node.number);

    double v = 0;
    bool isNumber = false;
    if (node.text.IsAscii()) {
        const wxScopedCharBuffer ascii = node.text.ToAscii();
        isNumber = ParseNumber(std::string_view(ascii.data(), ascii.length()), v);
    }
    if (isNumber) {
        const wxString stripped = TrimText(node.text);
        const int dot = stripped.Find('.');
        int precision;
        if (node.fixed)
            precision = dot == wxNOT_FOUND ? 0 : int(stripped.length()) - dot - 1;
        else
            precision = int(stripped.length()) - (dot == wxNOT_FOUND ? 0 : 1);
        // The C library's formatting in the process locale: its decimal
        // separator follows the user-interface language.
        char buf[512];
        const int n = std::snprintf(buf, sizeof buf, node.fixed ? "%.*f" : "%.*g", precision, v);
        if (n >= 0 && size_t(n) < sizeof buf)
            node.formatted = IsAscii(std::string_view(buf, size_t(n)))
                                 ? DecodeBytes(std::string_view(buf, size_t(n)), true)
                                 : wxString(buf, wxConvLibc, size_t(n));
        else
            node.formatted = wxString::Format(node.fixed ? "%.*f" : "%.*g", precision, v);
        node.number = v;
    } else {
        node.formatted = TrLog(node.text);
        node.number = kNaN;
    }
    node.parsed = true;
    return isNumber;
}

wxString FieldValue::Display(bool formatText, bool formatNumber) const
{
    if (!m_node || m_node->text.empty())
        return wxString();
    if (!formatText && !formatNumber)
        return m_node->text;
    const bool number = IsNumber();
    if (number)
        return formatNumber ? m_node->formatted : m_node->text;
    return formatText ? m_node->formatted : m_node->text;
}

const wxString& ParamEntry::DisplayText() const
{
    if (!m_display)
        m_display = std::make_shared<const wxString>(value.Display(true, true) + " " +
                                                     unit.Display(true, true));
    return *m_display;
}

namespace {

// The instrument's own marks: every table knows them from the start.
constexpr const char* kStandardMarks[] = {"", "???", "!!!", "***", "+++", "---"};

} // namespace

MarkTable::MarkTable()
{
    for (const char* text : kStandardMarks)
        Add(text);
}

bool IsErrorCode(std::string_view text)
{
    return text.size() == 3 && (text[0] == 'E' || text[0] == 'e') && text[1] >= '0' &&
           text[1] <= '9' && text[2] >= '0' && text[2] <= '9';
}

bool StrictReaderAccepts(const wxString& text)
{
    for (const char* mark : kStandardMarks)
        if (text == mark)
            return true;
    return text.length() == 3 && text.IsAscii() && IsErrorCode(text.ToStdString());
}

std::pair<uint32_t, bool> MarkTable::Add(const wxString& text)
{
    auto it = m_index.find(text);
    if (it != m_index.end())
        return {it->second, false};
    const uint32_t id = uint32_t(m_texts.size());
    m_texts.push_back(text);
    m_index.emplace(text, id);
    return {id, true};
}

int64_t MarkTable::Find(const wxString& text) const
{
    auto it = m_index.find(text);
    return it == m_index.end() ? -1 : int64_t(it->second);
}

MarkColumn::MarkColumn(MarkTablePtr table) : m_table(std::move(table)) {}

uint32_t MarkColumn::IdAt(size_t row) const
{
    // The last run that starts at or before the row.
    auto it = std::upper_bound(m_runs.begin(), m_runs.end(), row,
                               [](size_t r, const Run& run) { return r < run.row; });
    if (it == m_runs.begin())
        return 0;
    --it;
    return row - it->row < it->count ? it->id : 0;
}

const wxString& MarkColumn::operator[](size_t row) const
{
    static const wxString empty;
    const uint32_t id = IdAt(row);
    return id == 0 || !m_table ? empty : m_table->Text(id);
}

void MarkColumn::PushMark(uint32_t id)
{
    if (id != 0) {
        if (!m_runs.empty() && m_runs.back().id == id &&
            m_runs.back().row + m_runs.back().count == m_rows)
            ++m_runs.back().count;
        else
            m_runs.push_back({uint32_t(m_rows), 1, id});
    }
    ++m_rows;
}

DataColumn::DataColumn() : min(kNaN), max(kNaN) {}

void DataColumn::AppendMark(uint32_t markId)
{
    values.push_back(kNaN);
    marks.PushMark(markId);
}

int64_t CutToInt64(double v)
{
    // Values past the range of a date-time cannot come from a real recording;
    // clamp them instead of invoking undefined behaviour.
    constexpr double kLimit = 4.0e18;
    if (std::isnan(v))
        return 0;
    if (v >= kLimit)
        return int64_t(kLimit);
    if (v <= -kLimit)
        return -int64_t(kLimit);
    return int64_t(v);
}

int64_t RowOffsetMs(double interval, uint32_t row)
{
    return CutToInt64(double(row) * interval * 1000.0 + 0.5);
}

bool RowsFitSpan(uint32_t rows, int64_t seconds, double interval, double* named)
{
    // START and STOP carry whole seconds, so the last row may lie anywhere
    // in the STOP second: any row count from the rows up to the STOP time
    // to the rows before the next second is consistent. (With sub-second
    // intervals no whole-second STOP matches an even span exactly, and a
    // saved data set that had no STOP line would not load again.) The
    // small allowances keep binary rounding (33 / 1.1 = 29.999...) from
    // costing a row.
    const double expected = std::floor(double(seconds) / interval + 1 + 1e-9);
    const double latest = std::ceil(double(seconds + 1) / interval - 1e-9);
    if (named)
        *named = double(rows) > expected && latest > expected ? latest : expected;
    return double(rows) >= expected && double(rows) <= std::max(expected, latest);
}

wxDateTime RowTime(const MeasurementData& data, uint32_t row)
{
    return ShiftedTime(data.start, RowOffsetMs(data.interval, row));
}
