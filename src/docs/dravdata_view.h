#pragma once

// The view of a log-file document. A document's first view is its entry in
// the main frame's log-file tree and, while that entry is selected, drives
// the data-set list and the main frame's detail notebook; every further
// view is a data-set window showing one data set.

#include "logfile/records.h"

#include <wx/cursor.h>
#include <wx/docview.h>
#include <wx/treebase.h>

#include <optional>
#include <vector>

class DetailBook;
class DravDataDoc;
class MainListCtrl;
class wxListEvent;
class wxTreeCtrl;
class wxTreeEvent;

class DravDataView : public wxView
{
public:
    DravDataView() = default;
    ~DravDataView() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    /// Draws the graph page's graph for printing (view_printing.cpp).
    void OnDraw(wxDC* dc) override;
    wxPrintout* OnCreatePrintout() override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    void OnChangeFilename() override;
    bool OnClose(bool deleteWindow) override;

    /// Makes this view current, fills the list with its document and, when
    /// asked and possible, makes the first row the current data set.
    void ActivateLogFile(bool selectFirst);
    /// Selects this view's tree entry unless it is selected already, so
    /// that the list, the detail pages and the title show its document.
    void ShowEntry();
    /// Opens the current data set in a new data-set window with the page of
    /// that caption, or all pages for an empty caption. Returns the new view.
    DravDataView* OpenInNewWindow(const wxString& caption);
    /// Copies or moves the selected data sets to the drop target's document.
    void CopyOrMove(bool move);
    /// First view only: selects its tree entry and shows its document in
    /// the list with these data sets selected, the first of them current.
    void ShowDataSets(const std::vector<ChanSetPtr>& sets);

    /// Shows a data set (or none) on the detail pages.
    void SetDataSet(int number, const ChanSetPtr& set);
    void FillParameterGrid();
    void FillMeasurementGrid();
    /// Rebuilds the graph page from the current data set and every
    /// compatible data set of the document.
    void FillGraph();

    DravDataDoc* Doc() const;
    DetailBook* Book() const { return m_book; }
    const wxTreeItemId& TreeEntry() const { return m_entry; }
    const ChanSetPtr& Current() const { return m_current; }
    int CurrentNumber() const { return m_currentNumber; }

    /// Dragging rows of the list onto another log file's entry. The mouse
    /// handlers act while a drag is in progress; they are public so the
    /// steps can be driven one by one.
    bool BeginDrag();
    void DragTo(const wxPoint& framePosition);
    void DropWithLeftButton();
    void DropWithOtherButton(const wxPoint& framePosition);
    void EndDrag();
    bool Dragging() const { return m_savedCursor.has_value(); }
    const wxTreeItemId& DropTarget() const { return m_dropTarget; }

private:
    void OnTreeSelChanged(wxTreeEvent& event);
    void OnTreeRightClick(wxTreeEvent& event);
    void OnListFocused(wxListEvent& event);
    void OnListActivated(wxListEvent& event);
    void OnGraphListActivated(wxListEvent& event);
    void OnListRightClick(wxListEvent& event);
    void OnListBeginDrag(wxListEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnOpenPage(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnCopyOrMove(wxCommandEvent& event);
    void OnDataSetProperties(wxCommandEvent& event);
    void OnUpdateDataSetCommand(wxUpdateUIEvent& event);
    void OnPreviewToggle(wxCommandEvent& event);
    void OnPreviewAll(wxCommandEvent& event);

    /// Whether the keyboard focus is where data sets are chosen: the
    /// data-set list or the log-file tree.
    bool DataSetsHaveFocus() const;
    void BindPrintCommands();
    void SetMainTitle(const wxString& title);
    std::vector<ChanSetPtr> SelectedSets() const;
    /// Selects the list's rows of these data sets and focuses the row of
    /// `focus`, or the first selected row when `focus` is null.
    void SelectRows(const std::vector<ChanSetPtr>& sets, const ChanSetPtr& focus);
    void ShowPopup(const char* menuName, wxWindow* window, const wxPoint& position);

    wxTreeCtrl* m_tree = nullptr;
    wxTreeItemId m_entry;
    MainListCtrl* m_list = nullptr;
    DetailBook* m_book = nullptr;
    ChanSetPtr m_current;
    int m_currentNumber = 0;
    wxTreeItemId m_dropTarget;
    std::optional<wxCursor> m_savedCursor;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(DravDataView);
    wxDECLARE_EVENT_TABLE();
};
