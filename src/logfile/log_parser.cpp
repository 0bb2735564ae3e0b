#include "logfile/log_parser.h"

#include "logfile/ascii_text.h"
#include "logfile/date_text.h"
#include "logfile/errors.h"
#include "logfile/log_reader.h"
#include "logfile/number_text.h"
#include "logfile/page_advice.h"
#include "logfile/record_sharing.h"
#include "logfile/translate.h"

#include <wx/translation.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <new>

namespace {

bool FieldIsNumber(std::string_view field)
{
    double v;
    return ParseNumber(field, v);
}

void ApplyChannelLine(LogReader& reader, ParameterRec& param, const ParamEntry& entry,
                      const wxString& upperName, const FieldPos& valuePos)
{
    if (upperName == wxS("SENSOR")) {
        const wxString& value = entry.value.Text();
        const int dash = value.Find('-');
        if (dash == wxNOT_FOUND) {
            param.sensorType = value;
            param.sensorSerial.clear();
        } else {
            param.sensorType = value.Left(dash);
            param.sensorSerial = value.Mid(dash + 1);
        }
    } else if (upperName == wxS("OUTSIDE DIAMETER")) {
        reader.ReadNumber(valuePos);
        param.outsideDiameter = entry;
    } else if (upperName == wxS("WALL THICKNESS")) {
        param.wallThickness = entry;
    } else if (upperName == wxS("FLUID")) {
        param.fluid = entry;
    } else if (upperName == wxS("UNITS")) {
        param.units = entry;
    }
    param.entries.push_back(entry);
}

void ApplyCommonLine(LogReader& reader, CommonRec& common, const ParamEntry& entry,
                     const wxString& upperName, const FieldPos& valuePos)
{
    if (upperName == wxS("INTERVAL")) {
        reader.ReadNumber(valuePos);
        reader.Expect("s");
        common.interval = entry;
    } else if (upperName == wxS("DATE FORMAT")) {
        const wxString value = LowerAscii(entry.value.Text());
        if (value == wxS("dd/mm/yy"))
            common.dateFormat = wxS("%d/%m/%y");
        else if (value == wxS("mm/dd/yy"))
            common.dateFormat = wxS("%m/%d/%y");
        else if (value == wxS("yy/mm/dd"))
            common.dateFormat = wxS("%y/%m/%d");
        else
            reader.Fail(valuePos, wxTRANSLATE("invalid date format"));
    }
    common.entries.push_back(entry);
}

// Gives the columns room for the rows the rest of the input is likely to hold,
// judged from the first rows, so a large table is not copied as it grows.
// Room that was not needed is handed back when the table is complete.
//
// A wide table is judged after fewer rows: each of its columns would
// otherwise grow from one row through every power of two, and a few empty
// rows under a heading of thousands of columns spent most of their load on
// those small blocks.
class TableReservation
{
public:
    TableReservation(LogReader& reader, MeasurementData& table) : m_reader(reader), m_table(table)
    {
        m_startRemaining = reader.RemainingHint();
        const size_t columns = std::max<size_t>(table.columns.size(), 1);
        m_sampleRows = uint32_t(std::clamp<size_t>(kSampleCells / columns, 1, kSampleRows));
        m_slackRows = std::min<size_t>(kSlackRows, kSlackCells / columns);
    }

    void Row(uint32_t rows)
    {
        if (rows != m_sampleRows || m_startRemaining == 0 || m_table.columns.empty())
            return;
        const uint64_t remaining = m_reader.RemainingHint();
        if (remaining == 0 || remaining >= m_startRemaining)
            return;
        const uint64_t used = m_startRemaining - remaining;
        // Rows still to come at the sampled length, with a little slack;
        // never more rows than bytes left.
        uint64_t expected = remaining * rows / used;
        expected += expected / 32 + std::min<uint64_t>(64, m_slackRows);
        expected = std::min<uint64_t>(expected, remaining);
        // Nor more cells than the rest can give: a written cell takes at
        // least a byte, and empty cells padding short rows are bounded.
        expected = std::min<uint64_t>(expected, (2 * remaining + m_reader.PaddingLeft()) /
                                                    m_table.columns.size());
        expected = std::min<uint64_t>(expected, UINT32_MAX);
        try {
            for (DataColumn& column : m_table.columns) {
                column.values.reserve(size_t(rows + expected));
                AdviseLargePages(column.values.data(), column.values.capacity() * sizeof(double));
            }
        } catch (const std::bad_alloc&) {
            // Only a head start; the vectors grow as usual.
        }
    }

    /// Rows that may be read from `rows` on before the one Row() samples at.
    uint32_t RowsBeforeSample(uint32_t rows) const
    {
        return rows <= m_sampleRows ? m_sampleRows - rows : UINT32_MAX - rows;
    }

    void Finish(uint32_t rows)
    {
        for (DataColumn& column : m_table.columns) {
            if (column.values.capacity() <= 2 * size_t(rows) + m_slackRows)
                continue;
            try {
                std::vector<double> tight;
                tight.reserve(column.values.size());
                AdviseLargePages(tight.data(), tight.capacity() * sizeof(double));
                tight.assign(column.values.begin(), column.values.end());
                column.values.swap(tight);
            } catch (const std::bad_alloc&) {
                // Keeping the larger block is harmless.
            }
        }
    }

private:
    static constexpr uint32_t kSampleRows = 1024;
    static constexpr size_t kSampleCells = 16384;
    // Unused room a table may keep: a few pages per column, but less per
    // column when there are many, so a file of many small wide tables does
    // not keep room for rows it never had.
    static constexpr size_t kSlackRows = 4096;
    static constexpr size_t kSlackCells = 65536;
    LogReader& m_reader;
    MeasurementData& m_table;
    uint32_t m_sampleRows = kSampleRows;
    size_t m_slackRows = kSlackRows;
    uint64_t m_startRemaining = 0;
};

} // namespace

void SplitHeading(const wxString& heading, wxString& channel, wxString& quantity, wxString& unit)
{
    const int bracket = heading.Find('[');
    const wxString beforeBracket = bracket == wxNOT_FOUND ? heading : heading.Left(bracket);
    const int colon = beforeBracket.Find(':');
    channel = colon == wxNOT_FOUND ? beforeBracket : beforeBracket.Left(colon);
    quantity = colon == wxNOT_FOUND ? wxString() : beforeBracket.Mid(colon + 1);
    unit.clear();
    if (bracket != wxNOT_FOUND) {
        const wxString after = heading.Mid(bracket + 1);
        const int close = after.Find(']');
        unit = close == wxNOT_FOUND ? after : after.Left(close);
    }
}

namespace {

void ParseHeader(LogReader& reader, HeaderRec& header, FieldPos& datePos, RecordSharing& sharing)
{
    reader.NextField();
    reader.Expect("#HEADER");
    reader.NextLine();
    reader.NextField();
    header.tagNo = sharing.Text(reader);
    reader.NextField();
    header.identifier = sharing.Text(reader);
    reader.NextField();
    datePos = reader.Position();
    reader.NextField();
    reader.ReadTime(header.dateTime);
    reader.NextLine();
    reader.NextField();
    reader.Expect("Product");
    reader.NextField();
    header.model = sharing.Text(reader);
    reader.NextField();
    header.serial = sharing.Text(reader);
    reader.NextLine();
    reader.NextField();
    reader.Expect("HW");
    reader.NextField();
    header.hwRev1 = sharing.Field(reader, true);
    reader.NextField();
    header.hwRev2 = sharing.Field(reader, true);
    reader.NextField();
    reader.Expect("SW");
    reader.NextField();
    header.swRev1 = sharing.Field(reader, true);
    reader.NextField();
    header.swRev2 = sharing.Field(reader, true);
    reader.NextLine();
    reader.CollectExtra(header.extraLines);
}

// ParseHeader() for a reader that only counts failures (SetQuiet): the same
// checks, answered with false and the reader left on the line that failed,
// as a thrown error would leave it. Millions of broken headers in a file of
// short lines would otherwise cost an exception each, far more than reading
// the lines.
bool ParseHeaderQuietly(LogReader& reader, HeaderRec& header, FieldPos& datePos,
                        RecordSharing& sharing)
{
    const bool strict = reader.Strict();
    // A missing field fails in strict mode and reads as empty otherwise.
    const auto next = [&] {
        if (strict && !reader.HasMoreFields())
            return false;
        reader.NextField();
        return true;
    };
    const auto lineDone = [&] {
        if (strict && reader.HasMoreFields())
            return false;
        reader.SkipLine();
        return true;
    };
    const auto text = [&](SharedText& out) {
        if (!next())
            return false;
        out = sharing.Text(reader);
        return true;
    };
    const auto revision = [&](FieldValue& out) {
        if (!next())
            return false;
        out = sharing.Field(reader, true);
        return true;
    };

    // After a kept data set the reader may be on any line (a keyword, or
    // anything at all in strict mode).
    if (!next() || !reader.FieldIs("#HEADER") || !lineDone())
        return false;
    // The tag line is decoded only once its time has been found good.
    std::string_view tagLine[3];
    int dateChar = 0;
    for (std::string_view& field : tagLine) {
        if (!next())
            return false;
        field = reader.FieldBytes();
        dateChar = reader.FieldCharPos();
    }
    if (!next() || !ParseDateTimeText(reader.Field(), wxS("%H:%M:%S"), header.dateTime))
        return false;
    header.tagNo = sharing.Text(reader, tagLine[0]);
    header.identifier = sharing.Text(reader, tagLine[1]);
    datePos.field = reader.DecodeInLine(tagLine[2]);
    datePos.lineNo = reader.LineNo();
    datePos.charPos = dateChar;
    if (!lineDone())
        return false;
    if (!next() || !reader.FieldIs("Product") || !text(header.model) || !text(header.serial) ||
        !lineDone())
        return false;
    if (!next() || !reader.FieldIs("HW") || !revision(header.hwRev1) || !revision(header.hwRev2) ||
        !next() || !reader.FieldIs("SW") || !revision(header.swRev1) || !revision(header.swRev2) ||
        !lineDone())
        return false;
    reader.CollectExtra(header.extraLines);
    return true;
}

// Where Parse() goes on after a data set failed on the current line: a
// "#HEADER" line other than the one the failed data set began on starts the
// next data set and is read again; otherwise the next "#HEADER" line does.
void MoveToNextDataSet(LogReader& reader)
{
    if (!reader.AtEnd()) {
        const bool resumeOnHeader = reader.LineNo() > 0 &&
                                    reader.FirstKeyword() == LogReader::Keyword::Header &&
                                    reader.LineNo() != reader.DataSetStartLine();
        if (resumeOnHeader)
            reader.RestartLine();
        else
            reader.SkipLine();
    }
    while (!reader.AtEnd() && reader.FirstKeyword() != LogReader::Keyword::Header)
        reader.SkipLine();
}

} // namespace

namespace {

void ParseParameterBlock(LogReader& reader, ParameterRec& param, CommonRec& common, bool compat,
                         RecordSharing& sharing)
{
    reader.NextField();
    reader.Expect("#PARAMETER");
    reader.NextLine();
    reader.NextField();
    bool commonMode = reader.FieldIs("COMMON");
    if (!commonMode)
        param.channel = sharing.Field(reader);

    for (;;) {
        reader.NextLine();
        if (reader.LineStartsWithHash())
            break;
        reader.NextField();
        const FieldValue name = sharing.Field(reader);
        reader.NextField();
        const FieldPos valuePos = reader.Position();
        const FieldValue value = sharing.Field(reader);
        reader.NextField();
        const FieldValue unit = sharing.Field(reader);
        const ParamEntry entry(name, value, unit);
        const wxString upperName = UpperAscii(name.Text());
        if (compat && upperName == wxS("INTERVAL"))
            commonMode = true;
        if (commonMode)
            ApplyCommonLine(reader, common, entry, upperName, valuePos);
        else
            ApplyChannelLine(reader, param, entry, upperName, valuePos);
    }
    reader.CollectExtra(commonMode ? common.extraLines : param.extraLines);
}

} // namespace

void ParseHeader(LogReader& reader, HeaderRec& header, FieldPos& datePos)
{
    RecordSharing sharing;
    ParseHeader(reader, header, datePos, sharing);
}

void ParseParameterBlock(LogReader& reader, ParameterRec& param, CommonRec& common, bool compat)
{
    RecordSharing sharing;
    ParseParameterBlock(reader, param, common, compat, sharing);
}

namespace {

// Where the table began, for the messages about its STOP line.
struct TableStart
{
    int dataLine = 0;
    wxString startLine;
};

// The "#Data" keyword and the START line after it.
TableStart ReadTableStart(LogReader& reader, MeasurementData& table, const CommonRec& common)
{
    TableStart start;
    start.dataLine = reader.LineNo();
    reader.NextField();
    reader.Expect("#Data");
    reader.NextLine();
    start.startLine = reader.Line();
    reader.NextField();
    reader.Expect("START");
    reader.NextField();
    reader.ReadDate(table.start, common.dateFormat);
    reader.NextField();
    reader.ReadTime(table.start);
    return start;
}

// The heading line: a column for each field, tied to the channel its heading
// names (the last channel when it names none known). Returns how many
// columns are not totalisers, which strict reading requires in every row.
size_t ReadHeadings(LogReader& reader, MeasurementData& table,
                    const std::vector<FieldValue>& channels, RecordSharing& sharing)
{
    std::map<wxString, const FieldValue*> channelMap;
    for (const FieldValue& name : channels) {
        wxString key = UpperAscii(name.Text());
        key.Replace(wxS("CHANNEL "), wxS("CH"));
        channelMap[key] = &name;
    }

    reader.NextLine();
    // Room for every column up front: a column is copied, not moved, when
    // the vector grows (its strings have no move that cannot throw), and a
    // heading of thousands of columns spent much of its load on those copies.
    table.columns.reserve(std::min(reader.FieldsLeft(), kMaxDataColumns));
    size_t nonTotal = 0;
    const MarkTablePtr& marks = reader.Marks();
    while (reader.HasMoreFields()) {
        reader.NextField();
        reader.Check(table.columns.size() < kMaxDataColumns, wxTRANSLATE("too many columns"));
        // Made in place: a data set whose heading fails is dropped whole.
        DataColumn& column = table.columns.emplace_back();
        column.marks = MarkColumn(marks);
        const size_t index = table.columns.size() - 1;
        const HeadingParts* parts = sharing.KnownHeading(index, reader.FieldBytes());
        if (!parts) {
            HeadingParts made;
            wxString channel, quantity, unit;
            SplitHeading(reader.Field(), channel, quantity, unit);
            made.unit = FieldValue(unit);
            wxString heading = FieldValue(channel).Display(true, true);
            if (!quantity.empty())
                heading << wxS(":") << FieldValue(quantity).Display(true, true);
            if (!unit.empty())
                heading << wxS("[") << FieldValue(unit).Display(true, true) << wxS("]");
            made.heading = heading;
            made.text = reader.Field();
            made.channelKey = UpperAscii(channel);
            made.total = UpperAscii(quantity) == wxS("TOT");
            parts = &sharing.KeepHeading(index, reader.FieldBytes(), std::move(made));
        }
        column.unit = parts->unit;
        column.heading = parts->heading;
        column.headingText = parts->text;
        auto found = channelMap.find(parts->channelKey);
        if (found != channelMap.end())
            column.channel = *found->second;
        else if (!channels.empty())
            column.channel = channels.back();
        if (!parts->total)
            ++nonTotal;
    }
    return nonTotal;
}

// One cell from the current field: its number, or its text as a mark.
void AppendCell(LogReader& reader, DataColumn& column, bool strict)
{
    const std::string_view field = reader.FieldBytes();
    double v;
    if (ParseNumber(field, v)) {
        column.AppendNumber(v);
        return;
    }
    // The empty text is always the table's first mark.
    const auto mark = field.empty() ? std::make_pair(uint32_t(0), false) : reader.AddFieldMark();
    if (strict && mark.second && !IsErrorCode(field))
        reader.Fail(wxTRANSLATE("unknown value"));
    if (mark.second)
        reader.CheckMarkCount();
    column.AppendMark(mark.first);
}

// A row that is not all numbers, read field by field from its first field.
void ReadMixedRow(LogReader& reader, MeasurementData& table, size_t nonTotal, bool strict)
{
    const size_t columnCount = table.columns.size();
    size_t counted = 0;
    for (size_t c = 0; c < columnCount; ++c) {
        AppendCell(reader, table.columns[c], strict);
        ++counted;
        if (counted == columnCount)
            break;
        if (!reader.HasMoreFields() && (!strict || counted >= nonTotal)) {
            // The line has ended: the rest of the row is empty cells
            // (only trailing totalisers may be left out in strict mode).
            reader.CountPadding(columnCount - counted);
            for (size_t k = counted; k < columnCount; ++k)
                table.columns[k].AppendMark(0);
            counted = columnCount;
            break;
        }
        reader.NextField();
    }
    if (!strict)
        return;
    while (counted < nonTotal + 2 && reader.HasMoreFields()) {
        reader.NextField();
        ++counted;
        const std::string_view field = reader.FieldBytes();
        if (!(FieldIsNumber(field) || reader.FieldIsMark() || IsErrorCode(field)))
            reader.Fail(wxTRANSLATE("unknown value"));
    }
}

// The rows after the heading line, up to the STOP line (the reader is left
// on it) or the end of the input. Returns how many there were.
uint32_t ReadRows(LogReader& reader, MeasurementData& table, size_t nonTotal)
{
    const bool strict = reader.Strict();
    const size_t columnCount = table.columns.size();
    std::vector<double> rowValues(columnCount);
    TableReservation reservation(reader, table);
    reader.NextLine();
    uint32_t rows = 0;
    while (!reader.AtEnd()) {
        reservation.Row(rows);
        if (columnCount > 0 && reader.ReadNumberRow(rowValues.data(), columnCount)) {
            for (size_t c = 0; c < columnCount; ++c)
                table.columns[c].AppendNumber(rowValues[c]);
        } else {
            reader.NextField();
            if (reader.FieldIs("STOP"))
                break;
            ReadMixedRow(reader, table, nonTotal, strict);
        }
        ++rows;
        rows += reader.ReadPlainRows(table.columns, reservation.RowsBeforeSample(rows));
        reader.NextLine();
    }
    reservation.Finish(rows);
    return rows;
}

// The STOP line the reader is on: its time must not be before the start,
// and the rows must fill the span between them at the interval.
void CheckStopLine(LogReader& reader, MeasurementData& table, const CommonRec& common,
                   const TableStart& start)
{
    const wxString stopLine = reader.Line();
    reader.NextField();
    reader.ReadDate(table.stop, common.dateFormat);
    reader.NextField();
    reader.ReadTime(table.stop);
    const int64_t s = (table.stop - table.start).GetMilliseconds().GetValue() / 1000;
    if (s < 0)
        throw ParseError(wxString::Format(Tr("%s earlier than %s in %s section line %d"), stopLine,
                                          start.startLine, "#Data", start.dataLine));
    double named = 0;
    if (!RowsFitSpan(table.rows, s, table.interval, &named))
        throw ParseError(wxString::Format(
            Tr("%d data rows found in %s section line %d, %g expected (%s %s INTERVAL %g)"),
            int(table.rows), "#Data", start.dataLine, named, start.startLine, stopLine,
            table.interval));
}

// The data section up to its STOP line, row count checked. True when it ends
// with the reader on the STOP line, false when it ran into the end line.
bool ParseTable(LogReader& reader, MeasurementData& table, const CommonRec& common,
                const std::vector<FieldValue>& channels, RecordSharing& sharing)
{
    const TableStart start = ReadTableStart(reader, table, common);
    const size_t nonTotal = ReadHeadings(reader, table, channels, sharing);
    const uint32_t rows = ReadRows(reader, table, nonTotal);

    FieldValue intervalValue = common.interval.value;
    intervalValue.IsNumber();
    const double interval = intervalValue.Number();
    table.interval = interval;
    table.rows = rows;

    if (!reader.AtEnd()) {
        CheckStopLine(reader, table, common, start);
        return true;
    }
    // No STOP line: the table ends with its last row. Without any row the
    // stop time is the start time.
    table.noStopLine = true;
    if (rows == 0)
        table.stop = table.start;
    else
        table.stop = ShiftedTime(table.start, RowOffsetMs(interval, rows - 1));
    return false;
}

// The lines after the table: nothing in them can make the data set invalid.
void FinishTable(LogReader& reader, MeasurementData& table, bool stopped)
{
    if (stopped)
        reader.NextLine();
    reader.CollectExtra(table.extraLines);
}

} // namespace

void ParseData(LogReader& reader, MeasurementData& table, const CommonRec& common,
               const std::vector<FieldValue>& channels)
{
    RecordSharing sharing;
    FinishTable(reader, table, ParseTable(reader, table, common, channels, sharing));
}

void Parse(LogReader& reader, ChanSetList& list)
{
    RecordSharing sharing;
    Parse(reader, list, sharing);
}

void Parse(LogReader& reader, ChanSetList& list, RecordSharing& sharing)
{
    MoveToNextDataSet(reader);

    // Headers read quietly fail by the million in a hostile file: one record
    // serves every attempt, and a new one is made only for a header that held.
    HeaderRec quietHeader;
    while (!reader.AtEnd()) {
        reader.SetDataSetStartLine(reader.LineNo());
        reader.BeginDataSetPadding();
        sharing.BeginDataSet();
        FieldPos datePos;
        std::shared_ptr<HeaderRec> header;
        if (reader.Quiet()) {
            quietHeader.dateTime = wxDateTime();
            if (!ParseHeaderQuietly(reader, quietHeader, datePos, sharing)) {
                reader.CountQuietFailure();
                MoveToNextDataSet(reader);
                continue;
            }
            header = std::make_shared<HeaderRec>(std::move(quietHeader));
            quietHeader = HeaderRec();
        } else {
            header = std::make_shared<HeaderRec>();
            ParseHeader(reader, *header, datePos, sharing);
        }
        auto common = std::make_shared<CommonRec>();
        auto table = std::make_shared<MeasurementData>();
        std::vector<std::shared_ptr<ParameterRec>> params;
        std::vector<FieldValue> channels;

        // Asked of a copy: the record's own value makes its display text only
        // if it is ever shown.
        const FieldValue swRev = header->swRev1;
        const bool swIsNumber = swRev.IsNumber();
        const double sw = swRev.Number();
        const bool compat = swIsNumber && sw < 2.0;
        if (reader.DataSetNo() == 1)
            reader.SetStrict(swIsNumber && sw < 3.0);

        // A data set that is only a header fails on the line after it, as
        // ParseParameterBlock() would find (non-strict reading has collected
        // every line up to a keyword).
        if (reader.Quiet() && reader.FirstKeyword() != LogReader::Keyword::Parameter) {
            reader.CountQuietFailure();
            MoveToNextDataSet(reader);
            continue;
        }
        int paramLine = 0;
        do {
            paramLine = reader.LineNo();
            auto param = std::make_shared<ParameterRec>();
            ParseParameterBlock(reader, *param, *common, compat, sharing);
            if (!param->channel.Text().empty()) {
                channels.push_back(param->channel);
                params.push_back(std::move(param));
            }
        } while (!reader.AtEnd() && reader.FirstKeyword() == LogReader::Keyword::Parameter);

        if (common->entries.empty())
            throw ParseError(wxString::Format(Tr("%s %s block missing line %d"), "#PARAMETER",
                                              "COMMON", reader.LineNo()));
        if (common->dateFormat.empty())
            throw ParseError(
                wxString::Format(Tr("Required field '%s' missing from %s block line %d"),
                                 "DATE FORMAT", "#PARAMETER", paramLine));
        if (common->interval.value.Text().empty())
            throw ParseError(
                wxString::Format(Tr("Required field '%s' missing from %s block line %d"),
                                 "INTERVAL", "#PARAMETER", paramLine));

        reader.ReadDate(datePos, header->dateTime, common->dateFormat);
        const bool stopped = ParseTable(reader, *table, *common, channels, sharing);

        const auto keep = [&] {
            const int number = reader.DataSetNo();
            // Shared only now: the header's date is read after the parameter
            // blocks, and the common block fills up over all of them.
            const std::shared_ptr<const HeaderRec> sharedHeader = sharing.Share(header);
            const std::shared_ptr<const CommonRec> sharedCommon = sharing.Share(common);
            for (size_t i = 0; i < params.size(); ++i) {
                auto set = std::make_shared<ChanSet>();
                set->header = sharedHeader;
                set->param = sharing.Share(params[i], i);
                set->common = sharedCommon;
                set->data = table;
                list.emplace_back(number, std::move(set));
            }
            reader.IncrementDataSetNo();
            reader.KeepDataSetPadding();
        };
        try {
            FinishTable(reader, *table, stopped);
        } catch (const ParseError&) {
            // The STOP line checked out, so the data set is whole: a download
            // or copy that stopped right after it lost only the end line. The
            // data set is kept and the cut still reported.
            if (!reader.InputEnded())
                throw;
            keep();
            throw;
        }
        keep();
    }
}
