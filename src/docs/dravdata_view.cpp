/*
 * Shows a document in one of two ways: the document's first view uses the main window's tree, list
 * and detail pages, a further view gets a child frame with detail pages only. A valid m_entry
 * marks the first kind; m_tree and m_list stay null in the second. Selecting a tree entry leads
 * through OnTreeSelChanged to ActivateLogFile, which fills the list, and focusing a row leads to
 * SetDataSet, which fills the pages. A drag runs from BeginDrag through DragTo to a drop, and
 * m_dropTarget must stay set until the copy or move is done.
 */
#include "docs/dravdata_view.h"

#include "app/core/install_settings.h"
#include "docs/dataset_edit.h"
#include "docs/dataset_props_dlg.h"
#include "docs/doc_tree_data.h"
#include "docs/drag_cursors.h"
#include "docs/dravdata_doc.h"
#include "docs/main_list_ctrl.h"
#include "docs/main_window.h"
#include "logfile/translate.h"
#include "views/command_ids.h"
#include "views/detail_book.h"
#include "views/frame_events.h"
#include "views/graph_fill.h"
#include "views/grid_fill.h"
#include "views/plot_ctrl.h"
#include "views/plot_list_ctrl.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/treectrl.h>
#include <wx/xrc/xmlres.h>

#include <memory>
#include <set>

wxIMPLEMENT_DYNAMIC_CLASS(DravDataView, wxView);

// The entries accept any control id, so the tree and list handlers compare the event's source with
// their own control and skip the rest.
wxBEGIN_EVENT_TABLE(DravDataView, wxView)
    EVT_TREE_SEL_CHANGED(wxID_ANY, DravDataView::OnTreeSelChanged)
        EVT_TREE_ITEM_RIGHT_CLICK(wxID_ANY, DravDataView::OnTreeRightClick)
            EVT_LIST_ITEM_FOCUSED(wxID_ANY, DravDataView::OnListFocused)
                EVT_LIST_ITEM_ACTIVATED(wxID_ANY, DravDataView::OnListActivated)
                    EVT_LIST_ITEM_RIGHT_CLICK(wxID_ANY, DravDataView::OnListRightClick)
                        EVT_LIST_BEGIN_DRAG(wxID_ANY, DravDataView::OnListBeginDrag)
                            EVT_LIST_BEGIN_RDRAG(wxID_ANY, DravDataView::OnListBeginDrag)
                                EVT_MOTION(DravDataView::OnMouse) EVT_LEFT_UP(DravDataView::OnMouse)
                                    EVT_MIDDLE_UP(DravDataView::OnMouse)
                                        EVT_RIGHT_UP(DravDataView::OnMouse)
                                            EVT_MOUSE_CAPTURE_LOST(DravDataView::OnCaptureLost)
                                                EVT_CHAR_HOOK(DravDataView::OnCharHook)
                                                    wxEND_EVENT_TABLE()

                                                        namespace
{

    // Gives nullptr for an invalid item and for one without view data, such as the root.
    DravDataView* ViewOf(wxTreeCtrl * tree, const wxTreeItemId& item)
    {
        auto* data =
            item.IsOk() ? dynamic_cast<DocTreeDataBase*>(tree->GetItemData(item)) : nullptr;
        return data ? data->View() : nullptr;
    }

} // namespace

// A drag still running would leave the main window with the mouse captured and the drag cursor
// set.
DravDataView::~DravDataView()
{
    if (Dragging())
        EndDrag();
}

DravDataDoc* DravDataView::Doc() const
{
    return static_cast<DravDataDoc*>(GetDocument());
}

bool DravDataView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
        return false;

    wxFrame* main = MainWindow();
    // This view is already in the document's list here, so a count of 1 means it is the first. A
    // second view counts 2 and takes the child frame.
    if (doc->GetViews().size() == 1 && main) {
        m_tree = XRCCTRL(*main, "tree_docs", wxTreeCtrl);
        m_list = XRCCTRL(*main, "list_main", MainListCtrl);
        if (!m_tree || !m_list)
            return false;
        if (m_tree->IsEmpty())
            m_tree->AddRoot(Tr("Log files"));
        // The tree owns the item data, but that data only points to this view, so OnClose deletes
        // the entry before the view goes away.
        m_entry = m_tree->AppendItem(m_tree->GetRootItem(), doc->GetUserReadableName(), -1, -1,
                                     new DocTreeData(this));
        m_tree->Expand(m_tree->GetRootItem());
        SetFrame(main);
    } else {
        wxFrame* child = CreateChildFrame(doc, this);
        if (!child)
            return false;
        SetFrame(child);
    }

    // The result is null when the frame holds no such book, so m_book is tested before its methods
    // are called.
    m_book = dynamic_cast<DetailBook*>(GetFrame()->FindWindow(DetailBookId()));

    // Commands with identifiers known only at run time.
    Bind(wxEVT_MENU, &DravDataView::OnOpen, this, cmd::Id(cmd::Open));
    for (const char* name : {cmd::ParamRec, cmd::Table, cmd::Graph}) {
        Bind(wxEVT_MENU, &DravDataView::OnOpenPage, this, cmd::Id(name));
        Bind(wxEVT_UPDATE_UI, &DravDataView::OnUpdateDataSetCommand, this, cmd::Id(name));
    }
    Bind(wxEVT_MENU, &DravDataView::OnDataSetProperties, this, cmd::Id(cmd::DataSetProps));
    Bind(wxEVT_UPDATE_UI, &DravDataView::OnUpdateDataSetCommand, this, cmd::Id(cmd::DataSetProps));
    Bind(wxEVT_MENU, &DravDataView::OnDelete, this, cmd::Id(cmd::Delete));
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& e) {
            // DataSetsHaveFocus is false without a list, so m_list is not touched in a child
            // window.
            e.Enable(DataSetsHaveFocus() && m_list->GetSelectedItemCount() > 0);
        },
        cmd::Id(cmd::Delete));
    for (const char* name : {cmd::Copy, cmd::Move}) {
        Bind(wxEVT_MENU, &DravDataView::OnCopyOrMove, this, cmd::Id(name));
        // They answer a drop; at any other time there is nothing to copy to.
        Bind(
            wxEVT_UPDATE_UI,
            [this](wxUpdateUIEvent& e) { e.Enable(Dragging() && m_dropTarget.IsOk()); },
            cmd::Id(name));
    }
    for (const char* name : {cmd::PreviewParam, cmd::PreviewTable, cmd::PreviewGraph})
        Bind(wxEVT_MENU, &DravDataView::OnPreviewToggle, this, cmd::Id(name));
    Bind(wxEVT_MENU, &DravDataView::OnPreviewAll, this, cmd::Id(cmd::PreviewAll));
    Bind(wxEVT_MENU, &DravDataView::OnPreviewAll, this, cmd::Id(cmd::RestoreLayout));
    BindPrintCommands();

    // Selecting comes last because its event can fill the list and pages through this view, which
    // needs the members set above.
    if (m_entry.IsOk())
        m_tree->SelectItem(m_entry);
    return true;
}

// Selecting an entry that is already selected sends no event, so the selection is dropped first.
// This matters after loading: OnCreate selected the entry while the document was still empty, and
// only a new selection brings the loaded data into the list.
void DravDataView::OnUpdate(wxView*, wxObject*)
{
    if (!m_entry.IsOk())
        return;
    m_tree->UnselectAll();
    m_tree->SelectItem(m_entry);
}

// A child window has no entry and keeps the title it was given in OpenInNewWindow.
void DravDataView::OnChangeFilename()
{
    if (!m_entry.IsOk())
        return;
    // Called for a new name and for a change of the modified flag, which
    // may come from an edit of a document that is not the one shown.
    const wxString label = Doc()->Label();
    m_tree->SetItemText(m_entry, label);
    if (m_tree->GetSelection() == m_entry)
        SetMainTitle(label + " - " + AppTitle());
}

// Ends a drag first, then closes by kind of view. A child window destroys its own frame if asked;
// a main view only gives up its tree entry, since the main window stays for the other files.
bool DravDataView::OnClose(bool deleteWindow)
{
    if (Dragging())
        EndDrag();
    if (!m_entry.IsOk()) {
        if (deleteWindow && GetFrame()) {
            wxWindow* frame = GetFrame();
            SetFrame(nullptr);
            frame->Destroy();
        }
        return true;
    }
    const wxTreeItemId entry = m_entry;
    // From here on OnUpdate, ShowEntry and ShowDataSets do nothing for this view, even if the
    // steps below set off events.
    m_entry = wxTreeItemId();
    // The list and the detail pages belong to the selected entry; a file
    // closed in the background leaves them alone.
    if (m_tree->GetSelection() != entry || !m_tree->IsSelected(entry)) {
        m_tree->Delete(entry);
        Activate(false);
        return true;
    }
    // The neighbour is looked up while the entry still exists. Closing B in A B C picks C, closing
    // the last entry picks the one before it, and closing the only one picks the root.
    wxTreeItemId next = m_tree->GetNextSibling(entry);
    if (!next.IsOk())
        next = m_tree->GetPrevSibling(entry);
    if (!next.IsOk())
        next = m_tree->GetRootItem();
    SetDataSet(0, nullptr);
    m_list->Clear();
    // The tree would only mark a neighbour as current, without telling
    // anyone; selecting it properly makes its view fill the list, the
    // pages and the title (or, for the root, empty them).
    m_tree->Delete(entry);
    if (next.IsOk() && next != entry)
        m_tree->SelectItem(next);
    // By now the neighbour's view may have become the current one through the selection;
    // deactivating this view does not undo that.
    Activate(false);
    return true;
}

void DravDataView::ShowEntry()
{
    if (m_entry.IsOk() && !m_tree->IsSelected(m_entry))
        m_tree->SelectItem(m_entry);
}

// Takes over the list and pages that the main views share. With `selectFirst` false no data set is
// chosen and the pages are emptied, so that the caller can select rows itself. A view without a
// list just shows its current data set again.
void DravDataView::ActivateLogFile(bool selectFirst)
{
    Activate(true);
    if (m_list) {
        m_list->Fill(*Doc()->List());
        ChanSetPair first(0, nullptr);
        if (selectFirst && m_list->GetItemCount() > 0)
            first = m_list->PairAt(0);
        // The current data set is set before the row is focused, so the
        // focus notification finds nothing new to show.
        m_currentNumber = first.first;
        m_current = first.second;
        if (m_current) {
            m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            m_list->EnsureVisible(0);
        }
    }
    SetDataSet(m_currentNumber, m_current);
    SetMainTitle(Doc()->Label() + " - " + AppTitle());
}

// The number is 0 whenever there is no set: a call with 5 and nullptr stores 0. The row selection
// in the list is left alone.
void DravDataView::SetDataSet(int number, const ChanSetPtr& set)
{
    m_currentNumber = set ? number : 0;
    m_current = set;
    FillParameterGrid();
    FillMeasurementGrid();
    FillGraph();
}

// The fill methods use `::` to reach the free functions of the same name, which the members would
// otherwise hide.
void DravDataView::FillParameterGrid()
{
    ::FillParameterGrid(m_book, m_current);
}

void DravDataView::FillMeasurementGrid()
{
    ::FillMeasurementGrid(m_book, m_current);
}

void DravDataView::FillGraph()
{
    DravDataDoc* doc = Doc();
    ::FillGraph(m_book, doc && doc->List() ? doc->List().get() : nullptr, m_currentNumber,
                m_current);
}

// Returns nullptr when no data set is current. The document already has a view, so OnCreate gives
// the new one a child frame. Pages are created before SetDataSet, which then fills them; an empty
// caption means all pages.
DravDataView* DravDataView::OpenInNewWindow(const wxString& caption)
{
    if (!m_current)
        return nullptr;
    auto* view = dynamic_cast<DravDataView*>(
        GetDocument()->GetDocumentTemplate()->CreateView(GetDocument()));
    if (!view || !view->Book())
        return view;
    DetailBook* book = view->Book();
    if (caption.empty())
        book->ShowAllPages();
    else
        book->CreatePageByCaption(caption);
    view->SetDataSet(m_currentNumber, m_current);
    if (m_book)
        book->SetShowGrid(m_book->GetShowGrid());
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(view->GetFrame()))
        frame->SetTitle(wxString::Format(
            "%s %s %d %s - %s", GetDocument()->GetUserReadableName(), Tr("Data Set"),
            m_currentNumber, m_current->param->channel.Display(true, true), AppTitle()));
    // The event is queued, so it is handled only after the running handler has returned to the
    // event loop.
    wxQueueEvent(view->GetFrame(), new wxCommandEvent(EVT_SHOW_CHILD));
    return view;
}

std::vector<ChanSetPtr> DravDataView::SelectedSets() const
{
    std::vector<ChanSetPtr> sets;
    if (!m_list)
        return sets;
    // The search starts before the first row with -1 and goes on from each hit; -1 as a result
    // ends it. The sets therefore come in row order.
    for (long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = m_list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        if (ChanSetPtr set = m_list->PairAt(row).second)
            sets.push_back(set);
    }
    return sets;
}

// Works on the rows selected in the list and the entry in m_dropTarget. The sets are collected
// first, because selecting the target's entry below refills that same list.
void DravDataView::CopyOrMove(bool move)
{
    DravDataView* target = m_tree ? ViewOf(m_tree, m_dropTarget) : nullptr;
    if (!target)
        return;
    const std::vector<ChanSetPtr> sets = SelectedSets();
    const ChanSetPtr previous = m_current;
    PlacedPairs taken;
    if (move)
        taken = Doc()->RemoveDataSets(sets);
    PlacedPairs put = target->Doc()->AddDataSets(sets);
    // One record holds both halves, so a move is kept as a single edit. For a copy the source
    // document is nullptr and `taken` is empty.
    DataSetEdit::Record(
        new DataSetEdit(move ? Doc() : nullptr, std::move(taken), target->Doc(), std::move(put)));

    // With the drop target still set, selecting the target's entry shows
    // its document without choosing a data set.
    m_tree->SelectItem(m_dropTarget);
    target->SelectRows(sets, previous);
}

// Brings this document to the front with the given sets selected. The list is refilled even if the
// entry was selected already, since no event would come then and the document's list may have
// changed.
void DravDataView::ShowDataSets(const std::vector<ChanSetPtr>& sets)
{
    if (!m_entry.IsOk())
        return;
    if (Dragging())
        EndDrag();
    if (m_tree->GetSelection() != m_entry)
        m_tree->SelectItem(m_entry);
    ActivateLogFile(false);
    SelectRows(sets, nullptr);
}

// Rows are matched by channel set and not by number, because a set can get another number in the
// target document. Without `focus` the first match is focused and shown; if `focus` is not among
// the matches, rows are selected but none is focused.
void DravDataView::SelectRows(const std::vector<ChanSetPtr>& sets, const ChanSetPtr& focus)
{
    if (!m_list)
        return;
    const std::set<const ChanSet*> wanted = [&] {
        std::set<const ChanSet*> s;
        for (const ChanSetPtr& set : sets)
            s.insert(set.get());
        return s;
    }();
    bool focused = false;
    for (long row = 0; row < m_list->GetItemCount(); ++row) {
        const ChanSetPair pair = m_list->PairAt(row);
        if (!wanted.count(pair.second.get()))
            continue;
        m_list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        if (!focused && (!focus || pair.second == focus)) {
            focused = true;
            m_list->SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
            m_list->EnsureVisible(row);
            // Setting the focus may have shown the set through OnListFocused already; the test
            // avoids filling the pages twice.
            if (m_current != pair.second)
                SetDataSet(pair.first, pair.second);
        }
    }
}

void DravDataView::SetMainTitle(const wxString& title)
{
    if (wxFrame* main = MainWindow())
        main->SetTitle(title);
}

void DravDataView::ShowPopup(const char* menuName, wxWindow* window, const wxPoint& position)
{
    // PopupMenu returns only after the menu has closed and does not take ownership, so the menu
    // can be freed at the end of this method.
    std::unique_ptr<wxMenu> menu(wxXmlResource::Get()->LoadMenu(menuName));
    if (menu)
        window->PopupMenu(menu.get(), position);
}

void DravDataView::OnTreeSelChanged(wxTreeEvent& event)
{
    if (!m_tree || event.GetEventObject() != m_tree) {
        event.Skip();
        return;
    }
    // The event may reach a view other than the one selected, so the work goes to the view stored
    // in the entry. A set m_dropTarget means a drop is under way and CopyOrMove picks the rows;
    // otherwise the first row is chosen.
    if (DravDataView* view = ViewOf(m_tree, event.GetItem())) {
        view->ActivateLogFile(!m_dropTarget.IsOk());
    } else {
        if (m_list)
            m_list->Clear();
        SetDataSet(0, nullptr);
        SetMainTitle(AppTitle());
    }
}

void DravDataView::OnTreeRightClick(wxTreeEvent& event)
{
    if (!m_tree || !ViewOf(m_tree, event.GetItem())) {
        event.Skip();
        return;
    }
    wxFrame* main = MainWindow();
    // The menu opens over the main window, so the point goes from tree to screen to frame
    // coordinates. With the tree at (0, 50) in the frame, (10, 20) becomes (10, 70).
    const wxPoint inFrame = main->ScreenToClient(m_tree->ClientToScreen(event.GetPoint()));
    ShowPopup("menu_tree_popup", main, inFrame);
}

void DravDataView::OnListFocused(wxListEvent& event)
{
    if (!m_list || event.GetEventObject() != m_list) {
        event.Skip();
        return;
    }
    const ChanSetPair pair = m_list->PairAt(event.GetIndex());
    // The number is compared as well as the set, and an unchanged pair is ignored. That keeps the
    // focus set in ActivateLogFile from filling the pages again.
    if (pair.second && (pair.first != m_currentNumber || pair.second != m_current))
        SetDataSet(pair.first, pair.second);
}

void DravDataView::OnListActivated(wxListEvent& event)
{
    // The graph's series list in the detail pages sends the same event, so it is sorted out before
    // the data-set list is checked.
    if (m_book && m_book->GraphList() && event.GetEventObject() == m_book->GraphList()) {
        OnGraphListActivated(event);
        return;
    }
    if (!m_list || event.GetEventObject() != m_list) {
        event.Skip();
        return;
    }
    wxCommandEvent open;
    OnOpen(open);
}

// The list has already toggled the row; the series goes to the end of the
// layer list, so it is drawn on top and gets a fresh pen.
void DravDataView::OnGraphListActivated(wxListEvent& event)
{
    PlotCtrl* graph = m_book->Graph();
    // This shared pointer keeps the layer alive between its removal and its return to the graph.
    const std::shared_ptr<PlotLayer> layer = m_book->GraphList()->LayerAt(event.GetIndex());
    if (!graph || !layer)
        return;
    graph->Freeze();
    graph->RemoveLayer(layer);
    graph->AddLayer(layer);
    graph->Relayout();
    graph->UpdateAll();
    graph->Thaw();
}

// The page shown here is remembered by caption, so that the new window, which has all pages, opens
// on the same one.
void DravDataView::OnOpen(wxCommandEvent&)
{
    wxString selectedCaption;
    if (m_book && m_book->GetSelection() != wxNOT_FOUND)
        selectedCaption = m_book->GetPageText(m_book->GetSelection());
    if (DravDataView* view = OpenInNewWindow(wxString())) {
        if (!selectedCaption.empty() && view->Book())
            view->Book()->SelectPageByCaption(selectedCaption);
    }
}

void DravDataView::OnOpenPage(wxCommandEvent& event)
{
    const DetailCaptions& captions = Captions();
    const int id = event.GetId();
    // OnCreate binds three commands to this handler, so an id that is neither of the first two
    // means the graph.
    OpenInNewWindow(id == cmd::Id(cmd::ParamRec) ? captions.parameters
                    : id == cmd::Id(cmd::Table)  ? captions.measurements
                                                 : captions.graph);
}

void DravDataView::OnListRightClick(wxListEvent& event)
{
    if (!m_list || event.GetEventObject() != m_list) {
        event.Skip();
        return;
    }
    ShowPopup("menu_list_popup", m_list, event.GetPoint());
}

bool DravDataView::DataSetsHaveFocus() const
{
    if (!m_list)
        return false;
    // The focus may lie in a window inside the list or tree, so the parents are searched too.
    // Without any focused window the loop does not run and the result is false.
    for (const wxWindow* window = wxWindow::FindFocus(); window; window = window->GetParent()) {
        if (window == m_list || window == m_tree)
            return true;
    }
    return false;
}

void DravDataView::OnDelete(wxCommandEvent&)
{
    // The Del key reaches this command from every pane of the frame; in the
    // detail pages it must not take away the data sets chosen in the list.
    if (!DataSetsHaveFocus())
        return;
    // The rows leave the control here; the same sets are then taken out of the document, whose
    // removed pairs and positions go into the edit record.
    const std::vector<ChanSetPtr> sets = m_list->DeleteSelectedRows();
    if (sets.empty())
        return;
    DataSetEdit::Record(new DataSetEdit(Doc(), Doc()->RemoveDataSets(sets), nullptr, {}));
    SetDataSet(0, nullptr);
}

void DravDataView::OnCopyOrMove(wxCommandEvent& event)
{
    if (m_dropTarget.IsOk())
        CopyOrMove(event.GetId() == cmd::Id(cmd::Move));
}

void DravDataView::OnDataSetProperties(wxCommandEvent&)
{
    if (m_current)
        ShowDataSetProperties(GetFrame(), m_current, m_currentNumber);
}

void DravDataView::OnUpdateDataSetCommand(wxUpdateUIEvent& event)
{
    event.Enable(m_current != nullptr);
}

void DravDataView::OnPreviewToggle(wxCommandEvent& event)
{
    // Only a page being switched on needs filling. The fill goes first, before the skipped event
    // reaches the frame.
    if (m_book && event.IsChecked()) {
        const int id = event.GetId();
        if (id == cmd::Id(cmd::PreviewParam)) {
            m_book->ShowParameterPage(true);
            FillParameterGrid();
        } else if (id == cmd::Id(cmd::PreviewTable)) {
            m_book->ShowMeasurementPage(true);
            FillMeasurementGrid();
        } else {
            m_book->ShowGraphPage(true);
            FillGraph();
        }
    }
    event.Skip(); // the frame shows or hides the page and its pane
}

void DravDataView::OnPreviewAll(wxCommandEvent& event)
{
    if (m_book) {
        m_book->ShowAllPages();
        FillParameterGrid();
        FillMeasurementGrid();
        FillGraph();
    }
    event.Skip();
}

// Dragging data sets from the list onto another log file's entry.

bool DravDataView::BeginDrag()
{
    wxFrame* main = MainWindow();
    if (!m_list || !main || Dragging())
        return false;
    const int selected = m_list->GetSelectedItemCount();
    if (selected == 0)
        return false;
    // EndDrag puts this cursor back.
    m_savedCursor = main->GetCursor();
    main->SetCursor(DragCursor(selected > 1));
    // With the mouse captured, the main window gets the mouse events even over the tree. OnMouse
    // therefore expects that window as the source and passes on its coordinates.
    main->CaptureMouse();
    return true;
}

// Moves the drop highlight to the entry under the pointer. The root, the dragged file's own entry
// and empty space give no target, so m_dropTarget becomes invalid there and a drop does nothing.
void DravDataView::DragTo(const wxPoint& framePosition)
{
    wxFrame* main = MainWindow();
    if (!Dragging() || !m_tree || !main)
        return;
    const wxPoint inTree = m_tree->ScreenToClient(main->ClientToScreen(framePosition));
    wxTreeItemId candidate;
    if (wxRect(m_tree->GetClientSize()).Contains(inTree)) {
        int flags = 0;
        const wxTreeItemId hit = m_tree->HitTest(inTree, flags);
        if (hit.IsOk() && hit != m_tree->GetRootItem() && hit != m_entry)
            candidate = hit;
    }
    // Most movements stay on one entry; returning here saves the redraw.
    if (candidate == m_dropTarget)
        return;
    if (m_dropTarget.IsOk())
        m_tree->SetItemDropHighlight(m_dropTarget, false);
    if (candidate.IsOk())
        m_tree->SetItemDropHighlight(candidate, true);
    m_dropTarget = candidate;
    m_tree->Refresh();
}

// The left button copies without asking. EndDrag comes after CopyOrMove, since it clears the
// target that CopyOrMove reads.
void DravDataView::DropWithLeftButton()
{
    if (Dragging() && m_dropTarget.IsOk())
        CopyOrMove(false);
    EndDrag();
}

void DravDataView::DropWithOtherButton(const wxPoint& framePosition)
{
    // The chosen command arrives at OnCopyOrMove while the menu is open, so the target must still
    // be set then.
    if (Dragging() && m_dropTarget.IsOk())
        ShowPopup("menu_drop_popup", MainWindow(), framePosition);
    EndDrag();
}

// Drops, Escape, a lost capture and closing the view all end a drag here.
void DravDataView::EndDrag()
{
    wxFrame* main = MainWindow();
    // After a lost capture there is nothing to release, and ReleaseMouse must not be called
    // without one.
    if (main && main->HasCapture())
        main->ReleaseMouse();
    if (m_savedCursor && main)
        main->SetCursor(*m_savedCursor);
    m_savedCursor.reset();
    if (m_tree && m_dropTarget.IsOk())
        m_tree->SetItemDropHighlight(m_dropTarget, false);
    // With no target left, selecting an entry chooses its first data set again.
    m_dropTarget = wxTreeItemId();
}

void DravDataView::OnListBeginDrag(wxListEvent& event)
{
    if (!m_list || event.GetEventObject() != m_list) {
        event.Skip();
        return;
    }
    BeginDrag();
}

void DravDataView::OnMouse(wxMouseEvent& event)
{
    event.Skip();
    if (!Dragging() || event.GetEventObject() != MainWindow())
        return;
    const wxPoint position = event.GetPosition();
    // Moving() means motion without a button and Dragging() motion with one held; either moves the
    // target.
    if (event.Moving() || event.Dragging())
        DragTo(position);
    else if (event.LeftUp())
        DropWithLeftButton();
    else if (event.MiddleUp() || event.RightUp())
        DropWithOtherButton(position);
}

void DravDataView::OnCaptureLost(wxMouseCaptureLostEvent& event)
{
    // wxWidgets expects a window that captures the mouse to handle this event, so it is skipped
    // only outside a drag.
    if (Dragging())
        EndDrag();
    else
        event.Skip();
}

void DravDataView::OnCharHook(wxKeyEvent& event)
{
    // Escape is used up by the drag it cancels; outside a drag it passes on like other keys.
    if (Dragging() && event.GetKeyCode() == WXK_ESCAPE) {
        EndDrag();
        return;
    }
    event.Skip();
}
