#pragma once

#include "logfile/records.h"

#include <wx/listctrl.h>

#include <memory>
#include <vector>

/// The list of the selected log file's data sets ("list_main"), created by
/// the resources under the class name "MainListCtrl". The list is virtual: it
/// keeps the pairs in row order and makes the texts of the rows it shows, so
/// a file of a hundred thousand data sets fills it at once. It owns its columns,
/// their stored widths and the stored sort order; selection, focus,
/// activation, right-click and drag notifications go on to the view; the
/// right click when the button is released without a drag.
class MainListCtrl : public wxListCtrl
{
public:
    /// Column indices, in display order.
    enum Column
    {
        ColNumber,
        ColIdentifier,
        ColTagNo,
        ColDateTime,
        ColChannel,
        ColUnits,
        ColRows,
        ColInterval,
        ColOutsideDiam,
        ColMedium,
        ColumnCount
    };

    /// Header images: the sort column shows ImageAscending while sorted
    /// ascending, ImageDescending otherwise.
    enum SortImage
    {
        ImageAscending,  ///< a downward-pointing triangle
        ImageDescending, ///< an upward-pointing triangle
    };

    MainListCtrl();
    MainListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxLC_REPORT | wxLC_VIRTUAL,
                 const wxValidator& validator = wxDefaultValidator,
                 const wxString& name = wxASCII_STR(wxListCtrlNameStr));
    ~MainListCtrl() override;

    /// The list of the main frame, or null while there is none.
    static MainListCtrl* Instance();

    /// Replaces all rows by one per pair (item keys 0, 1, 2, ... in list
    /// order) and sorts them.
    void Fill(const ChanSetList& list);
    /// Appends a row for the channel set and keeps the pair under the key;
    /// the rows are not sorted again.
    void AddRow(long key, int number, const ChanSetPtr& set);
    /// The pair shown in a row; (0, null) for -1 or a row without one.
    ChanSetPair PairAt(long row) const;
    /// The item key of a row (its pair's position in the list it was filled
    /// from); -1 for a row that does not exist.
    long KeyAt(long row) const;
    /// Deletes the selected rows; returns their channel sets in row order.
    std::vector<ChanSetPtr> DeleteSelectedRows();
    /// Deletes every row and forgets their pairs.
    void Clear();
    /// Sorts the rows by the stored sort column and direction and shows the
    /// indicator on that column's header.
    void SortRows();

    /// Inserts the columns if the list is in report mode and has none yet.
    void SetUpColumns();
    /// Switching to report mode sets the columns up (once events are
    /// processed, or at the next public operation).
    void SetWindowStyleFlag(long style) override;

    /// The comparison of two rows by a column, without the direction:
    /// negative, 0 or positive. Unknown columns compare equal.
    static int Compare(const ChanSetPair& a, const ChanSetPair& b, long column);

    /// The text of a cell, made when the list shows it.
    wxString OnGetItemText(long item, long column) const override;
    /// Rows have no images (the image list is the header's).
    int OnGetItemImage(long item) const override;
    int OnGetItemColumnImage(long item, long column) const override;

    /// Stored column widths are in quarters of the average character width.
    static int StoredToPixels(long stored, int charWidth);
    static long PixelsToStored(int pixels, int charWidth);

private:
    void Init();
    void OnCreate(wxWindowCreateEvent& event);
    void OnColumnClick(wxListEvent& event);
    void OnColumnEndDrag(wxListEvent& event);
    void OnDeleteItem(wxListEvent& event);
    void OnDeleteAllItems(wxListEvent& event);
    void OnRightClick(wxListEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void ShowSortIndicator(long column, long direction);
    /// Rows currently selected, in row order.
    std::vector<long> SelectedRows() const;

    /// A right click held back until the button is released, so that the
    /// press can start a drag instead of opening the menu.
    std::unique_ptr<wxEvent> m_heldRightClick;
    bool m_releasingRightClick = false;
    struct Row
    {
        long key;
        ChanSetPair pair;
    };
    std::vector<Row> m_rows; ///< in the order shown
    /// The column whose header shows the sort triangle, and its direction.
    long m_indicatorColumn = -1;
    long m_indicatorDirection = 0;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(MainListCtrl);
};
