#pragma once

#include <wx/grid.h>

#include <utility>
#include <vector>

class wxMenu;

/// The selection of a grid as four disjoint lists. The toolkit keeps only
/// blocks; a block spanning every column counts as its rows, one spanning
/// every row as its columns, a block of one cell as that cell.
struct GridSelection
{
    std::vector<wxGridCellCoords> cells;
    std::vector<wxGridBlockCoords> blocks;
    /// Runs of whole rows (first, last), in the order they were selected.
    std::vector<std::pair<int, int>> rowRuns;
    /// Runs of whole columns (first, last), in the order they were selected.
    std::vector<std::pair<int, int>> colRuns;

    size_t RowCount() const;
    size_t ColCount() const;
    /// Number of entries in the four lists, every row and column counted.
    size_t Total() const { return cells.size() + blocks.size() + RowCount() + ColCount(); }
    bool RowsOnly() const { return RowCount() > 0 && RowCount() == Total(); }
    bool ColsOnly() const { return ColCount() > 0 && ColCount() == Total(); }
    bool HasRow(int row) const;
    bool HasCol(int col) const;
};

/// The grid of the parameter and measurement pages, created by the resources
/// under the class name "Grid". It adds copying to the clipboard, a context
/// menu and a selection rule that keeps one block, one cell, whole rows or
/// whole columns.
class Grid : public wxGrid
{
public:
    Grid();
    Grid(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
         const wxSize& size = wxDefaultSize, long style = wxWANTS_CHARS);

    GridSelection Selection() const;
    /// The text the copy command puts on the clipboard; false (and no text)
    /// when the selection cannot be copied.
    bool SelectionText(wxString& text) const;
    /// The copy command: the message box for a mixed selection, else the
    /// clipboard.
    void Copy();
    bool CanCopy() const;
    bool CanSelectAll() const { return GetNumberRows() > 0; }
    /// What a right click at (row, col) selects before the menu opens; -1
    /// stands for the label side that was clicked.
    void SelectForContextMenu(int row, int col);

protected:
    /// Shows the context menu; tests replace it to look at the menu.
    virtual void PopupContextMenu(wxMenu& menu, const wxPoint& pos);
    /// Whether the cells have the keyboard focus; tests replace it, as
    /// programs sharing a display take the focus from each other.
    virtual bool CellsHaveFocus() const;

private:
    void BindEvents();
    bool CursorValid() const;
    void OnCopy(wxCommandEvent& event);
    void OnUpdateCopy(wxUpdateUIEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnUpdateSelectAll(wxUpdateUIEvent& event);
    void OnRightClick(wxGridEvent& event);
    void OnRangeSelected(wxGridRangeSelectEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(Grid);
};
