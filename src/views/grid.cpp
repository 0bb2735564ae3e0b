#include "views/grid.h"

#include "app/core/install_settings.h"
#include "logfile/translate.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(Grid, wxGrid);

size_t GridSelection::RowCount() const
{
    size_t count = 0;
    for (const auto& run : rowRuns)
        count += size_t(run.second - run.first + 1);
    return count;
}

size_t GridSelection::ColCount() const
{
    size_t count = 0;
    for (const auto& run : colRuns)
        count += size_t(run.second - run.first + 1);
    return count;
}

bool GridSelection::HasRow(int row) const
{
    return std::any_of(rowRuns.begin(), rowRuns.end(),
                       [row](const auto& run) { return run.first <= row && row <= run.second; });
}

bool GridSelection::HasCol(int col) const
{
    return std::any_of(colRuns.begin(), colRuns.end(),
                       [col](const auto& run) { return run.first <= col && col <= run.second; });
}

// The resources create the grid with the default constructor and Create();
// binding works before the window exists.
Grid::Grid()
{
    BindEvents();
}

Grid::Grid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxGrid(parent, id, pos, size, style)
{
    BindEvents();
}

void Grid::BindEvents()
{
    // Bound on the grid itself: the frames forward copy and select all with
    // ProcessEventLocally, which reaches only the grid's own handlers.
    Bind(wxEVT_MENU, &Grid::OnCopy, this, wxID_COPY);
    Bind(wxEVT_UPDATE_UI, &Grid::OnUpdateCopy, this, wxID_COPY);
    Bind(wxEVT_MENU, &Grid::OnSelectAll, this, wxID_SELECTALL);
    Bind(wxEVT_UPDATE_UI, &Grid::OnUpdateSelectAll, this, wxID_SELECTALL);
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &Grid::OnRightClick, this);
    Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &Grid::OnRightClick, this);
    Bind(wxEVT_GRID_RANGE_SELECTED, &Grid::OnRangeSelected, this);
    // The toolkit's grid copies on Ctrl+C by itself, before the menu's
    // accelerator is looked at, and refuses several whole rows or columns.
    // A bound handler runs before the grid's own, so the keys copy as the
    // menu command does. The cell window passes its keys on to the grid.
    Bind(wxEVT_KEY_DOWN, &Grid::OnKeyDown, this);
}

GridSelection Grid::Selection() const
{
    GridSelection sel;
    if (!GetTable())
        return sel;
    const int lastRow = GetNumberRows() - 1;
    const int lastCol = GetNumberCols() - 1;
    for (const wxGridBlockCoords& block : GetSelectedBlocks()) {
        if (block.GetLeftCol() == 0 && block.GetRightCol() == lastCol)
            sel.rowRuns.emplace_back(block.GetTopRow(), block.GetBottomRow());
        else if (block.GetTopRow() == 0 && block.GetBottomRow() == lastRow)
            sel.colRuns.emplace_back(block.GetLeftCol(), block.GetRightCol());
        else if (block.GetTopLeft() == block.GetBottomRight())
            sel.cells.push_back(block.GetTopLeft());
        else
            sel.blocks.push_back(block);
    }
    return sel;
}

bool Grid::SelectionText(wxString& text) const
{
    text.clear();
    wxGridTableBase* table = GetTable();
    if (!table)
        return false;
    const GridSelection sel = Selection();
    if (sel.Total() >= 2 && !sel.RowsOnly() && !sel.ColsOnly())
        return false;

    const int numCols = GetNumberCols();
    const auto appendLine = [&](int row, auto&& eachCol) {
        bool first = true;
        eachCol([&](int col) {
            if (!first)
                text += '\t';
            first = false;
            text += table->GetValue(row, col);
        });
        text += '\n';
    };

    if (!sel.cells.empty()) {
        text = table->GetValue(sel.cells.front().GetRow(), sel.cells.front().GetCol());
    } else if (!sel.blocks.empty()) {
        const wxGridBlockCoords& b = sel.blocks.front();
        for (int row = b.GetTopRow(); row <= b.GetBottomRow(); ++row)
            appendLine(row, [&](auto&& put) {
                for (int col = b.GetLeftCol(); col <= b.GetRightCol(); ++col)
                    put(col);
            });
    } else if (!sel.rowRuns.empty()) {
        for (const auto& run : sel.rowRuns)
            for (int row = run.first; row <= run.second; ++row)
                appendLine(row, [&](auto&& put) {
                    for (int col = 0; col < numCols; ++col)
                        put(col);
                });
    } else if (!sel.colRuns.empty()) {
        for (int row = 0; row < GetNumberRows(); ++row)
            appendLine(row, [&](auto&& put) {
                for (const auto& run : sel.colRuns)
                    for (int col = run.first; col <= run.second; ++col)
                        put(col);
            });
    } else {
        if (CursorValid())
            text = table->GetValue(GetGridCursorRow(), GetGridCursorCol());
    }
    return true;
}

void Grid::Copy()
{
    if (!GetTable())
        return;
    wxString text;
    if (!SelectionText(text)) {
        wxMessageBox(Tr("Copy cannot be used on multiple selections."), AppTitle(),
                     wxOK | wxICON_ERROR, this);
        return;
    }
    // A clipboard that cannot be opened (another program holds it) is no
    // reason to bother the user.
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    }
}

bool Grid::CursorValid() const
{
    // A table replaced by a smaller one may leave the cursor behind.
    const int row = GetGridCursorRow(), col = GetGridCursorCol();
    return row >= 0 && col >= 0 && row < GetNumberRows() && col < GetNumberCols();
}

bool Grid::CanCopy() const
{
    if (!GetTable())
        return false;
    if (IsSelection())
        return true;
    return CursorValid() && CellsHaveFocus();
}

bool Grid::CellsHaveFocus() const
{
    // The toolkit gives the keyboard focus of the cells to the grid itself
    // (its cell window refuses it), so either counts.
    const wxWindow* focus = FindFocus();
    return focus && (focus == this || focus == GetGridWindow());
}

void Grid::SelectForContextMenu(int row, int col)
{
    if (!GetTable())
        return;
    if (row < 0 && col < 0) {
        SelectAll();
    } else if (col < 0) {
        if (!Selection().HasRow(row))
            SelectRow(row);
    } else if (row < 0) {
        if (!Selection().HasCol(col))
            SelectCol(col);
    } else if (!IsInSelection(row, col)) {
        ClearSelection();
        SetGridCursor(row, col);
        SelectBlock(row, col, row, col);
    }
}

void Grid::PopupContextMenu(wxMenu& menu, const wxPoint& pos)
{
    PopupMenu(&menu, pos);
}

void Grid::OnCopy(wxCommandEvent&)
{
    Copy();
}

void Grid::OnUpdateCopy(wxUpdateUIEvent& event)
{
    event.Enable(CanCopy());
}

void Grid::OnSelectAll(wxCommandEvent&)
{
    SelectAll();
}

void Grid::OnUpdateSelectAll(wxUpdateUIEvent& event)
{
    event.Enable(CanSelectAll());
}

void Grid::OnRightClick(wxGridEvent& event)
{
    SelectForContextMenu(event.GetRow(), event.GetCol());
    wxMenu menu;
    menu.Append(wxID_COPY);
    PopupContextMenu(menu, event.GetPosition());
}

void Grid::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (event.GetModifiers() == wxMOD_CONTROL &&
        (key == 'C' || key == WXK_INSERT || key == WXK_NUMPAD_INSERT)) {
        Copy();
        return;
    }
    event.Skip();
}

void Grid::OnRangeSelected(wxGridRangeSelectEvent& event)
{
    event.Skip();
    const GridSelection sel = Selection();
    if (sel.Total() < 2 || sel.RowsOnly() || sel.ColsOnly())
        return;
    // Clearing and selecting send range events of their own; by then the
    // selection holds at most one entry, so they end above.
    ClearSelection();
    if (!event.Selecting())
        return;
    const int top = event.GetTopRow(), bottom = event.GetBottomRow();
    const int left = event.GetLeftCol(), right = event.GetRightCol();
    if (left == right && top == 0 && bottom == GetNumberRows() - 1)
        SelectCol(left);
    else if (top == bottom && left == 0 && right == GetNumberCols() - 1)
        SelectRow(top);
    else
        SelectBlock(top, left, bottom, right);
}
