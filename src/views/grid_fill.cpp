#include "views/grid_fill.h"

#include "views/detail_book.h"
#include "views/grid.h"
#include "views/grid_table.h"
#include "views/param_grid_table.h"

namespace {

void Detach(Grid* grid)
{
    grid->ForceRefresh();
    grid->SetTable(nullptr);
}

/// Width of a column sized to its label only, with the margin the grid's own
/// auto-sizing leaves around a text.
int LabelWidth(Grid* grid, int col)
{
    const wxString label = grid->GetColLabelValue(col);
    if (label.empty())
        return grid->GetDefaultColSize();
    const wxFont font = grid->GetLabelFont();
    int width = 0, height = 0;
    grid->GetTextExtent(label, &width, &height, nullptr, nullptr, &font);
    return width + 10;
}

} // namespace

void FillParameterGrid(DetailBook* book, const ChanSetPtr& set)
{
    Grid* grid = book ? book->ParameterGrid() : nullptr;
    if (!grid)
        return;
    if (!set) {
        Detach(grid);
        return;
    }
    grid->SetTable(new ParamGridTable(set->param), true, wxGrid::wxGridSelectCells);
    grid->AutoSizeColumns(true);
    grid->ForceRefresh();
}

void FillMeasurementGrid(DetailBook* book, const ChanSetPtr& set)
{
    Grid* grid = book ? book->MeasurementGrid() : nullptr;
    if (!grid)
        return;
    if (!set) {
        Detach(grid);
        return;
    }
    const std::shared_ptr<GridRecord> record = GridRecord::Of(set->data);
    const uint32_t rows = record->rows;
    const int gridRows = record->GridRows();

    {
        wxGridUpdateLocker noRedraw(grid);
        // The grid takes the row count when the table is attached and sizes a
        // column over every row it knows of: attached with one row, sizing the
        // time column reads only the first row's time. The rest of the rows are
        // announced afterwards, which costs nothing per row.
        record->rows = 1;
        grid->SetTable(new GridTable(record), true, wxGrid::wxGridSelectCells);
        grid->AutoSizeColumn(0, true);
        record->rows = rows;
        if (gridRows > 1) {
            wxGridTableMessage appended(grid->GetTable(), wxGRIDTABLE_NOTIFY_ROWS_APPENDED,
                                        gridRows - 1);
            grid->ProcessTableMessage(appended);
        } else if (gridRows == 0) {
            wxGridTableMessage deleted(grid->GetTable(), wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, 1);
            grid->ProcessTableMessage(deleted);
        }
        // Values are never measured: a million rows would be read for it.
        for (int col = 1; col < grid->GetNumberCols(); ++col)
            grid->SetColSize(col, LabelWidth(grid, col));
    }
    grid->ForceRefresh();
}
