#include "views/grid_table.h"

#include "logfile/date_text.h"
#include "logfile/translate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

wxString TimeFormatFor(const GridRecord& record)
{
    wxString format;
    // A series within one calendar day needs no date; any other does, or a
    // month of rows would repeat each time of day with nothing to tell the
    // days apart. The whole date is compared in local time, as the column
    // shows it.
    if (record.start.IsValid() && record.stop.IsValid() && !record.start.IsSameDate(record.stop))
        format = "%x ";
    format += "%H:%M:%S";
    if (std::floor(record.interval) != record.interval) {
        // The separator the user's numbers are shown with.
        format += wxString::Format("%g", 1.1)[1];
        format += "%l";
    }
    return format;
}

} // namespace

std::shared_ptr<GridRecord> GridRecord::Of(const std::shared_ptr<const MeasurementData>& data)
{
    auto record = std::make_shared<GridRecord>();
    if (!data)
        return record;
    // Aliasing pointer: it keeps the whole record alive and points at its
    // columns, so the copy costs one reference count, not the values.
    record->columns = std::shared_ptr<const std::vector<DataColumn>>(data, &data->columns);
    record->start = data->start;
    record->stop = data->stop;
    record->interval = data->interval;
    record->rows = data->rows;
    return record;
}

int GridRecord::GridRows() const
{
    return int(std::min<uint32_t>(rows, uint32_t(std::numeric_limits<int>::max())));
}

GridTable::GridTable(std::shared_ptr<const GridRecord> record)
    : m_record(std::move(record)), m_timeFormat(TimeFormatFor(*m_record))
{
}

int GridTable::GetNumberRows()
{
    return m_record->GridRows();
}

int GridTable::GetNumberCols()
{
    return m_record->columns ? int(m_record->columns->size()) + 1 : 1;
}

const DataColumn* GridTable::Column(int row, int col) const
{
    if (col < 1 || row < 0 || !m_record->columns || size_t(col) > m_record->columns->size())
        return nullptr;
    const DataColumn& column = (*m_record->columns)[size_t(col) - 1];
    return size_t(row) < column.values.size() ? &column : nullptr;
}

double GridTable::Value(int row, int col) const
{
    const DataColumn* column = Column(row, col);
    return column ? column->values[size_t(row)] : kNaN;
}

wxString GridTable::TimeText(int row) const
{
    if (row < 0 || !m_record->start.IsValid())
        return wxString();
    return FormatDateTime(
        ShiftedTime(m_record->start, RowOffsetMs(m_record->interval, uint32_t(row))), m_timeFormat);
}

bool GridTable::IsEmptyCell(int row, int col)
{
    if (col == 0)
        return row < 0 || !m_record->start.IsValid();
    const DataColumn* column = Column(row, col);
    return !column ||
           (std::isnan(column->values[size_t(row)]) && column->marks[size_t(row)].empty());
}

wxString GridTable::GetValue(int row, int col)
{
    if (col == 0)
        return TimeText(row);
    const DataColumn* column = Column(row, col);
    if (!column)
        return wxString();
    const double value = column->values[size_t(row)];
    return std::isnan(value) ? column->marks[size_t(row)] : wxString::Format("%g", value);
}

wxString GridTable::GetTypeName(int row, int col)
{
    // Numbers are drawn by the grid's float renderer; marks and times as text.
    if (col == 0 || std::isnan(Value(row, col)))
        return wxGRID_VALUE_STRING;
    return wxGRID_VALUE_FLOAT;
}

bool GridTable::CanGetValueAs(int, int col, const wxString& typeName)
{
    return typeName == wxGRID_VALUE_STRING || (typeName == wxGRID_VALUE_FLOAT && col > 0);
}

double GridTable::GetValueAsDouble(int row, int col)
{
    return Value(row, col);
}

wxString GridTable::GetColLabelValue(int col)
{
    if (col == 0)
        return Tr("Time");
    if (!m_record->columns || col < 1 || size_t(col) > m_record->columns->size())
        return wxString();
    return (*m_record->columns)[size_t(col) - 1].heading;
}
