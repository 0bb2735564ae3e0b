#pragma once

// The in-memory records of a log file. They are filled by the parser, never
// changed afterwards, and shared read-only by the document and every view.

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

/// A text that never changes once made, held by every copy: the records of
/// a file of many data sets repeat most of their texts, and a wxString copy
/// is a copy of every character.
class SharedText
{
public:
    SharedText() = default;
    SharedText(const wxString& text);
    SharedText(const char* text) : SharedText(wxString(text)) {}
    SharedText(const wchar_t* text) : SharedText(wxString(text)) {}

    const wxString& str() const { return m_text ? *m_text : EmptyText(); }
    operator const wxString&() const { return str(); }
    bool empty() const { return !m_text; }
    /// Whether both hold the very same text object, not only equal texts.
    bool SameAs(const SharedText& other) const { return m_text == other.m_text; }

private:
    static const wxString& EmptyText();
    std::shared_ptr<const wxString> m_text; // null for the empty text
};

// A shared text stands in formatted messages like the string it holds.
template <> struct wxFormatStringSpecifier<SharedText>
{
    enum
    {
        value = wxFormatString::Arg_String
    };
};
template <> struct wxArgNormalizerWchar<SharedText> : public wxArgNormalizerWchar<const wxString&>
{
    wxArgNormalizerWchar(const wxString& text, const wxFormatString* format, unsigned index)
        : wxArgNormalizerWchar<const wxString&>(text, format, index)
    {
    }
};

/// One field of a log-file line, stored as read, with cached number and display text.
/// Copies share the text and the caches.
class FieldValue
{
public:
    FieldValue() = default;
    explicit FieldValue(const wxString& text, bool fixed = false);

    const wxString& Text() const;
    bool Fixed() const { return m_node && m_node->fixed; }

    /// Whether the text is a number; fills the caches on first use.
    bool IsNumber() const;
    /// The cached number after IsNumber(): the value, or NaN.
    double Number() const { return m_node && m_node->parsed ? m_node->number : 0; }
    /// The text to show: numbers re-formatted and texts translated as the flags ask.
    wxString Display(bool formatText, bool formatNumber) const;
    /// Whether both are copies of one value (then their texts are equal too).
    bool SameAs(const FieldValue& other) const { return m_node == other.m_node; }

private:
    // Most values of a file are never shown, so what showing one needs is
    // made on first use; the same value repeats in every data set of a file,
    // which then holds it once.
    struct Node
    {
        wxString text;
        bool fixed = false;
        mutable bool parsed = false;
        mutable double number = 0;
        mutable wxString formatted;
    };
    std::shared_ptr<const Node> m_node; // null for an empty text that is not fixed
};

/// One parameter line: name, value, unit.
class ParamEntry
{
public:
    ParamEntry() = default;
    ParamEntry(const FieldValue& name, const FieldValue& value, const FieldValue& unit)
        : name(name), value(value), unit(unit)
    {
    }

    FieldValue name;
    FieldValue value;
    FieldValue unit;

    /// Value and unit as shown to the user, joined by one blank.
    const wxString& DisplayText() const;
    bool operator==(const ParamEntry& other) const { return DisplayText() == other.DisplayText(); }
    bool operator!=(const ParamEntry& other) const { return !(*this == other); }

private:
    mutable std::shared_ptr<const wxString> m_display; // made on first use
};

struct HeaderRec
{
    SharedText tagNo;
    SharedText identifier;
    wxDateTime dateTime; // invalid until read
    SharedText model;
    SharedText serial;
    FieldValue hwRev1{wxString(), true}, hwRev2{wxString(), true};
    FieldValue swRev1{wxString(), true}, swRev2{wxString(), true};
    wxArrayString extraLines;
};

struct ParameterRec
{
    std::vector<ParamEntry> entries;
    FieldValue channel;
    wxString sensorType;
    wxString sensorSerial;
    ParamEntry outsideDiameter;
    ParamEntry wallThickness;
    ParamEntry fluid;
    ParamEntry units;
    wxArrayString extraLines;
};

struct CommonRec
{
    std::vector<ParamEntry> entries;
    wxString dateFormat; // "%d/%m/%y", "%m/%d/%y" or "%y/%m/%d"; empty until read
    ParamEntry interval;
    wxArrayString extraLines;
};

/// The texts accepted in place of a number, stored once per load and shared by
/// every cell that holds one. Id 0 is the empty text.
class MarkTable
{
public:
    MarkTable();
    /// Inserts the text; returns its id and whether it was new.
    std::pair<uint32_t, bool> Add(const wxString& text);
    /// The id of the text, or -1 when it is not in the table.
    int64_t Find(const wxString& text) const;
    const wxString& Text(uint32_t id) const { return m_texts[id]; }
    size_t Size() const { return m_texts.size(); }

private:
    std::vector<wxString> m_texts;
    std::map<wxString, uint32_t> m_index;
};
using MarkTablePtr = std::shared_ptr<MarkTable>;

/// "E" or "e" and two digits: an instrument's error code, which a data row
/// may hold in any mode.
bool IsErrorCode(std::string_view text);
/// Whether a strictly read file may hold the text in a data row before any
/// row of it introduced the text: an error code or a mark every table starts with.
bool StrictReaderAccepts(const wxString& text);

/// The marks of one column: one text per row, empty for rows that hold a number.
/// Only rows with a non-empty mark take memory, and a run of rows with the same
/// mark (a sensor reporting "---" for hours) takes it once.
class MarkColumn
{
public:
    explicit MarkColumn(MarkTablePtr table = nullptr);

    size_t size() const { return m_rows; }
    const wxString& operator[](size_t row) const;
    /// Id in Table() of the row's mark; 0 (the empty text) for a number.
    uint32_t IdAt(size_t row) const;

    void PushEmpty(size_t count = 1) { m_rows += count; }
    void PushMark(uint32_t id);
    /// How many runs of rows with the same non-empty mark the column holds.
    size_t RunCount() const { return m_runs.size(); }
    const MarkTablePtr& Table() const { return m_table; }

private:
    struct Run
    {
        uint32_t row; ///< first row
        uint32_t count;
        uint32_t id;
    };
    MarkTablePtr m_table;
    std::vector<Run> m_runs;
    size_t m_rows = 0;
};

struct DataColumn
{
    std::vector<double> values;
    MarkColumn marks;
    SharedText heading;     ///< display form: channel, ":" quantity, "[" unit "]"
    SharedText headingText; ///< the heading field as read, which a saved file keeps
    FieldValue unit;
    FieldValue channel;
    double min;
    double max;

    DataColumn();
    /// Appends one row and updates min and max.
    void AppendNumber(double v)
    {
        // Inline: it runs for every cell of a load.
        values.push_back(v);
        marks.PushEmpty();
        if (std::isnan(v))
            return;
        // Written so that a NaN min or max (no number yet) is replaced too.
        if (!(v >= min))
            min = v;
        if (!(v <= max))
            max = v;
    }
    void AppendMark(uint32_t markId);
};

struct MeasurementData
{
    std::vector<DataColumn> columns;
    wxDateTime start;
    wxDateTime stop;
    double interval = 0;
    uint32_t rows = 0;
    wxArrayString extraLines;
    bool noStopLine = false; ///< the section ran into the end line; `stop` was computed
};

/// A double cut toward zero to a whole number, clamped to the date-time range.
int64_t CutToInt64(double v);
/// Milliseconds from the start to row n: n * interval * 1000, rounded half up.
int64_t RowOffsetMs(double interval, uint32_t row);
/// Whether `rows` rows taken `interval` seconds apart fit between a START
/// and a STOP line `seconds` apart; `named` gets the row count a message names.
bool RowsFitSpan(uint32_t rows, int64_t seconds, double interval, double* named = nullptr);
/// The time at which row n was taken.
wxDateTime RowTime(const MeasurementData& data, uint32_t row);

/// One channel of one data set. Channels of one data set share header, common
/// record and measurement table; the identical `data` pointer identifies them.
struct ChanSet
{
    std::shared_ptr<const HeaderRec> header;
    std::shared_ptr<const ParameterRec> param;
    std::shared_ptr<const CommonRec> common;
    std::shared_ptr<const MeasurementData> data;
};

using ChanSetPtr = std::shared_ptr<const ChanSet>;
using ChanSetPair = std::pair<int, ChanSetPtr>;
using ChanSetList = std::vector<ChanSetPair>;
using ChanSetListPtr = std::shared_ptr<ChanSetList>;
