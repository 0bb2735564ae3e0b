#pragma once

#include "logfile/records.h"

#include <wx/grid.h>

#include <memory>
#include <vector>

/// What a GridTable reads of a measurement table: the data set's columns,
/// shared rather than copied (a long series holds millions of values), and a
/// copy of its own of the few fields that filling the grid changes.
struct GridRecord
{
    std::shared_ptr<const std::vector<DataColumn>> columns;
    wxDateTime start;
    wxDateTime stop;
    double interval = 0; ///< seconds between rows
    uint32_t rows = 0;

    /// The row count as the grid counts rows (an int).
    int GridRows() const;

    /// A record on `data`: its columns shared, the other fields copied.
    static std::shared_ptr<GridRecord> Of(const std::shared_ptr<const MeasurementData>& data);
};

/// The rows of a measurement table with a computed time column. Cells are
/// never stored: each is formatted when the grid asks for it.
class GridTable : public wxGridTableBase
{
public:
    explicit GridTable(std::shared_ptr<const GridRecord> record);

    int GetNumberRows() override;
    int GetNumberCols() override;
    bool IsEmptyCell(int row, int col) override;
    wxString GetValue(int row, int col) override;
    void SetValue(int, int, const wxString&) override {}
    wxString GetTypeName(int row, int col) override;
    bool CanGetValueAs(int row, int col, const wxString& typeName) override;
    double GetValueAsDouble(int row, int col) override;
    wxString GetColLabelValue(int col) override;

    const std::shared_ptr<const GridRecord>& Record() const { return m_record; }
    /// The date-time format of the time column, fixed at construction.
    const wxString& TimeFormat() const { return m_timeFormat; }

private:
    /// The column behind grid column `col` (>= 1) if it has row `row`.
    const DataColumn* Column(int row, int col) const;
    double Value(int row, int col) const;
    wxString TimeText(int row) const;

    std::shared_ptr<const GridRecord> m_record;
    wxString m_timeFormat;
};
