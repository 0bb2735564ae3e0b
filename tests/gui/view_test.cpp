#include "shell_fixture.h"

#include "app/main_frame.h"
#include "docs/dataset_props_dlg.h"
#include "docs/doc_manager.h"
#include "docs/drag_cursors.h"
#include "docs/dravdata_doc.h"
#include "docs/dravdata_view.h"
#include "docs/main_list_ctrl.h"
#include "log_capture.h"
#include "logfile/log_loader.h"
#include "logfile/log_writer.h"
#include "views/command_ids.h"
#include "views/detail_book.h"
#include "views/grid.h"
#include "views/plot_ctrl.h"

#include <wx/cmdproc.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace {

class ViewTest : public ShellTest
{
protected:
    MainListCtrl* List() const { return XRCCTRL(*App().Frame(), "list_main", MainListCtrl); }

    static DravDataView* FirstView(wxDocument* doc)
    {
        return static_cast<DravDataView*>(doc->GetFirstView());
    }

    wxTreeItemId Entry(wxDocument* doc) const { return FirstView(doc)->TreeEntry(); }

    /// Numbers of the list's rows, in row order.
    std::vector<int> RowNumbers() const
    {
        std::vector<int> numbers;
        for (long row = 0; row < List()->GetItemCount(); ++row)
            numbers.push_back(List()->PairAt(row).first);
        return numbers;
    }

    std::vector<long> SelectedRows() const
    {
        std::vector<long> rows;
        for (long row = List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
             row = List()->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            rows.push_back(row);
        return rows;
    }

    void SelectOnly(std::initializer_list<long> rows) const
    {
        for (long row = 0; row < List()->GetItemCount(); ++row)
            List()->SetItemState(row, 0, wxLIST_STATE_SELECTED);
        for (long row : rows)
            List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }

    /// The centre of a tree entry in main-frame coordinates.
    wxPoint InFrame(const wxTreeItemId& item) const
    {
        wxRect rect;
        EXPECT_TRUE(Tree()->GetBoundingRect(item, rect, true));
        return App().Frame()->ScreenToClient(
            Tree()->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2));
    }

    /// Lets events run until the condition holds, for as long as a slow
    /// display might need.
    static bool WaitFor(const std::function<bool()>& condition, int seconds = 20)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Pump();
            wxMilliSleep(10);
        }
        return true;
    }

    /// The main frame shows `doc`: its entry is the one selected, and the
    /// list, the current data set, the detail pages and the title are its.
    void ExpectShows(DravDataDoc* doc) const
    {
        const wxString name = doc->GetUserReadableName();
        const wxTreeItemId selected = Tree()->GetSelection();
        EXPECT_TRUE(selected == Entry(doc) && Tree()->IsSelected(selected)) << name;
        EXPECT_EQ(App().Frame()->GetTitle().ToStdString(), (name + " - DravData").ToStdString());
        EXPECT_EQ(App().Docs()->GetCurrentView(), FirstView(doc)) << name;
        EXPECT_EQ(List()->GetItemCount(), long(doc->List()->size())) << name;
        EXPECT_EQ(FirstView(doc)->Current(), List()->PairAt(0).second) << name;
        EXPECT_GT(App().Frame()->Book()->ParameterGrid()->GetNumberRows(), 0) << name;
    }

    /// Nothing is shown: the root is selected, the list and pages are empty.
    void ExpectShowsNothing() const
    {
        EXPECT_TRUE(Tree()->IsSelected(Tree()->GetRootItem()));
        EXPECT_EQ(App().Frame()->GetTitle(), "DravData");
        EXPECT_EQ(List()->GetItemCount(), 0);
        EXPECT_EQ(App().Frame()->Book()->ParameterGrid()->GetNumberRows(), 0);
    }

    /// Adds `count` fresh data sets (loaded again, so new objects) to a document.
    void Grow(DravDataDoc* doc, int count) const
    {
        for (int i = 0; i < count; ++i) {
            ChanSetListPtr loaded;
            ASSERT_TRUE(LoadLogFile(SampleLogFile(), loaded));
            doc->AddDataSets({loaded->back().second}); // data set 2 has one channel
        }
    }
};

TEST_F(ViewTest, TreeEntriesAndTheRoot)
{
    ASSERT_TRUE(Start(Names({CopyOfSample("a.log"), CopyOfSample("b.log")})));
    // The last opened file is selected and shows its first data set.
    EXPECT_EQ(App().Frame()->GetTitle(), "b.log - DravData");
    EXPECT_EQ(List()->GetItemCount(), 3);
    EXPECT_EQ(SelectedRows(), std::vector<long>{0});
    DravDataView* b = FirstView(Documents()[1]);
    ASSERT_NE(b->Current(), nullptr);
    EXPECT_EQ(b->CurrentNumber(), 1);
    EXPECT_GT(App().Frame()->Book()->ParameterGrid()->GetNumberRows(), 0);

    Tree()->SelectItem(Tree()->GetRootItem());
    EXPECT_EQ(List()->GetItemCount(), 0);
    EXPECT_EQ(App().Frame()->GetTitle(), "DravData");
    EXPECT_EQ(App().Frame()->Book()->ParameterGrid()->GetNumberRows(), 0);

    Tree()->SelectItem(Entry(Documents()[0]));
    EXPECT_EQ(App().Frame()->GetTitle(), "a.log - DravData");
    EXPECT_EQ(App().Docs()->GetCurrentView(), FirstView(Documents()[0]));

    // Closing the shown file selects another entry, which fills the list.
    ModalAnswer none(wxID_CANCEL);
    EXPECT_TRUE(App().Docs()->CloseDocument(Documents()[0]));
    EXPECT_EQ(TreeEntries(), std::vector<wxString>{"b.log"});
}

TEST_F(ViewTest, TreeListPagesAndTitleAgreeAfterClosingAndOpening)
{
    ASSERT_TRUE(
        Start(Names({CopyOfSample("a.log"), CopyOfSample("b.log"), CopyOfSample("c.log")})));
    ModalAnswer none(wxID_CANCEL);
    DravDataDoc* a = Documents()[0];
    DravDataDoc* b = Documents()[1];
    DravDataDoc* c = Documents()[2];

    // The shown file closed: the next entry takes over, or the one before
    // when it was the last.
    Tree()->SelectItem(Entry(a));
    ASSERT_TRUE(App().Docs()->CloseDocument(a));
    Pump();
    ExpectShows(b);
    Tree()->SelectItem(Entry(c));
    ASSERT_TRUE(App().Docs()->CloseDocument(c));
    Pump();
    ExpectShows(b);

    // A file that fails to open leaves what was shown before.
    {
        LogCapture log;
        EXPECT_EQ(App().Docs()->CreateDocument(m_tmp.File("missing.log"), wxDOC_SILENT), nullptr);
    }
    Pump();
    ExpectShows(b);

    // A file closed in the background leaves the shown one alone.
    DravDataDoc* d = static_cast<DravDataDoc*>(
        App().Docs()->CreateDocument(CopyOfSample("d.log"), wxDOC_SILENT));
    ASSERT_NE(d, nullptr);
    Tree()->SelectItem(Entry(b));
    ASSERT_TRUE(App().Docs()->CloseDocument(d));
    Pump();
    ExpectShows(b);

    // Opening a file that is open already shows it.
    DravDataDoc* e = static_cast<DravDataDoc*>(
        App().Docs()->CreateDocument(CopyOfSample("e.log"), wxDOC_SILENT));
    ASSERT_NE(e, nullptr);
    Pump();
    ExpectShows(e);
    EXPECT_EQ(App().Docs()->CreateDocument(b->GetFilename(), wxDOC_SILENT), b);
    Pump();
    ExpectShows(b);

    // The last files closed: nothing is shown, and nothing is claimed.
    ASSERT_TRUE(App().Docs()->CloseDocument(b));
    ASSERT_TRUE(App().Docs()->CloseDocument(e));
    Pump();
    ExpectShowsNothing();
}

TEST_F(ViewTest, DeleteRemovesExactlyTheSelectedRows)
{
    ASSERT_TRUE(Start(Names({CopyOfSample("a.log")})));
    DravDataDoc* doc = Documents().front();
    Grow(doc, 3); // data sets 1 (two channels), 2, 3, 4, 5
    FirstView(doc)->ActivateLogFile(true);
    ASSERT_EQ(RowNumbers(), (std::vector<int>{1, 1, 2, 3, 4, 5}));
    SelectOnly({2, 3, 5});
    List()->SetFocus();
    wxCommandEvent del(wxEVT_MENU, cmd::Id(cmd::Delete));
    ModalAnswer none(wxID_CANCEL);
    App().Frame()->GetEventHandler()->ProcessEvent(del);
    EXPECT_TRUE(none.messages.empty()) << "no question is asked";
    EXPECT_EQ(RowNumbers(), (std::vector<int>{1, 1, 4}));
    std::vector<int> left;
    for (const ChanSetPair& pair : *doc->List())
        left.push_back(pair.first);
    EXPECT_EQ(left, (std::vector<int>{1, 1, 4}));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(FirstView(doc)->Current(), nullptr);
}

// The Del key is the Edit menu's accelerator in every pane of the frame; only
// where data sets are chosen may it delete them.
// Under Wine on the test display, input the toolkit's UI simulator sends
// (SendInput) never reaches the program's windows, even with the frame in
// the foreground; these real-input cases run where the display takes it.
#ifndef _WIN32
TEST_F(ViewTest, DelKeyDeletesDataSetsOnlyFromTheListOrTheTreePosix)
{
    ASSERT_TRUE(Start(Names({CopyOfSample("a.log")})));
    MainFrame* frame = App().Frame();
    DravDataDoc* doc = Documents().front();
    Grow(doc, 2); // four data sets, five rows
    FirstView(doc)->ActivateLogFile(true);
    DetailBook* book = frame->Book();
    int delKeys = 0;
    frame->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& e) {
        delKeys += e.GetKeyCode() == WXK_DELETE;
        e.Skip();
    });
    frame->Raise();
    wxUIActionSimulator sim;
    sim.MouseMove(frame->GetScreenRect().GetPosition() + wxPoint(40, 40));

    struct Case
    {
        const char* where;
        wxString page;
        std::function<wxWindow*()> window;
        bool deletes;
    };
    const Case cases[] = {
        // The field fault: Del in the read-only table took the list's data set.
        {"measurement grid", Captions().measurements,
         [&] { return book->MeasurementGrid()->GetGridWindow(); }, false},
        {"parameter grid", Captions().parameters,
         [&] { return book->ParameterGrid()->GetGridWindow(); }, false},
        {"graph", Captions().graph, [&] { return static_cast<wxWindow*>(book->Graph()); }, false},
        {"list", Captions().graph, [&] { return static_cast<wxWindow*>(List()); }, true},
        {"tree", Captions().graph, [&] { return static_cast<wxWindow*>(Tree()); }, true},
    };
    for (const Case& c : cases) {
        SelectOnly({0});
        book->SelectPageByCaption(c.page);
        c.window()->SetFocus();
        Pump();
        const size_t before = doc->List()->size();
        const int keysBefore = delKeys;
        sim.Char(WXK_DELETE);
        ASSERT_TRUE(WaitFor([&] { return delKeys > keysBefore; }))
            << c.where << ": the key never arrived";
        Pump();
        EXPECT_EQ(doc->List()->size(), c.deletes ? before - 1 : before) << c.where;
    }

    // The command itself, arriving before the menu noticed the focus moved.
    SelectOnly({0});
    book->SelectPageByCaption(Captions().measurements);
    book->MeasurementGrid()->GetGridWindow()->SetFocus();
    const size_t before = doc->List()->size();
    wxCommandEvent del(wxEVT_MENU, cmd::Id(cmd::Delete));
    frame->GetEventHandler()->ProcessEvent(del);
    EXPECT_EQ(doc->List()->size(), before);
}
#endif

TEST_F(ViewTest, DraggingRowsCopiesWithNewNumbersAndSelectsThem)
{
    ASSERT_TRUE(Start(Names({CopyOfSample("a.log"), CopyOfSample("b.log")})));
    DravDataDoc* a = Documents()[0];
    DravDataDoc* b = Documents()[1];
    Grow(b, 5); // B: 1, 2, ..., 7
    ASSERT_EQ(b->List()->back().first, 7);
    Tree()->SelectItem(Entry(a));
    DravDataView* view = FirstView(a);

    // Data set 2 of A is its last row.
    ASSERT_EQ(RowNumbers(), (std::vector<int>{1, 1, 2}));
    SelectOnly({2});
    List()->SetItemState(2, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    view->SetDataSet(2, List()->PairAt(2).second);
    const ChanSetPtr copied = List()->PairAt(2).second;

    ASSERT_TRUE(view->BeginDrag());
    EXPECT_TRUE(App().Frame()->HasCapture());
    // Over the own entry and over the root there is no target.
    view->DragTo(InFrame(Entry(a)));
    EXPECT_FALSE(view->DropTarget().IsOk());
    view->DragTo(InFrame(Tree()->GetRootItem()));
    EXPECT_FALSE(view->DropTarget().IsOk());
    view->DragTo(InFrame(Entry(b)));
    EXPECT_EQ(view->DropTarget(), Entry(b));
    view->DropWithLeftButton();
    EXPECT_FALSE(view->Dragging());
    EXPECT_FALSE(App().Frame()->HasCapture());

    EXPECT_EQ(Tree()->GetSelection(), Entry(b));
    EXPECT_EQ(App().Docs()->GetCurrentView(), FirstView(b));
    EXPECT_EQ(b->List()->back().first, 8);
    EXPECT_EQ(b->List()->back().second, copied);
    EXPECT_TRUE(b->IsModified());
    EXPECT_FALSE(a->IsModified()) << "a copy leaves the source alone";
    const std::vector<long> selected = SelectedRows();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(List()->PairAt(selected.front()).first, 8);
    EXPECT_EQ(FirstView(b)->Current(), copied);
}

TEST_F(ViewTest, MovingAllDataSetsEmptiesTheSourceAndEscapeCancels)
{
    ASSERT_TRUE(Start(Names({CopyOfSample("a.log"), CopyOfSample("b.log")})));
    DravDataDoc* a = Documents()[0];
    DravDataDoc* b = Documents()[1];
    Tree()->SelectItem(Entry(a));
    DravDataView* view = FirstView(a);

    // Escape ends a drag with nothing changed.
    SelectOnly({0, 1, 2});
    ASSERT_TRUE(view->BeginDrag());
    view->DragTo(InFrame(Entry(b)));
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    App().Frame()->GetEventHandler()->ProcessEvent(escape);
    EXPECT_FALSE(view->Dragging());
    EXPECT_FALSE(a->IsModified());
    EXPECT_FALSE(b->IsModified());

    // Move by the command the drop menu offers.
    ASSERT_TRUE(view->BeginDrag());
    view->DragTo(InFrame(Entry(b)));
    wxCommandEvent move(wxEVT_MENU, cmd::Id(cmd::Move));
    App().Frame()->GetEventHandler()->ProcessEvent(move);
    view->EndDrag();
    EXPECT_TRUE(a->List()->empty());
    EXPECT_TRUE(a->IsModified());
    EXPECT_EQ(TreeEntries(), (std::vector<wxString>{"*a.log", "*b.log"}));
    EXPECT_EQ(b->List()->size(), 6u);
    EXPECT_EQ(SelectedRows().size(), 3u);
}

// Edits show "*" before the file's name until it is saved; Ctrl+Z and
// Ctrl+Shift+Z (or Ctrl+Y) take a delete back and do it again, and undoing
// back to the saved state clears the "*".
// Under Wine on the test display, input the toolkit's UI simulator sends
// (SendInput) never reaches the program's windows, even with the frame in
// the foreground; these real-input cases run where the display takes it.
#ifndef _WIN32
TEST_F(ViewTest, UndoAndRedoOfADeleteFollowTheSavedStatePosix)
{
    ASSERT_TRUE(Start(Names({CopyOfSample("a.log")})));
    MainFrame* frame = App().Frame();
    DravDataDoc* doc = Documents().front();
    auto shown = [&] { return std::make_pair(frame->GetTitle(), TreeEntries().front()); };
    using Shown = std::pair<wxString, wxString>;
    const Shown clean("a.log - DravData", "a.log"), edited("*a.log - DravData", "*a.log");
    EXPECT_EQ(shown(), clean);
    auto undoEnabled = [&] {
        wxUpdateUIEvent update(wxID_UNDO);
        frame->ProcessWindowEvent(update);
        return update.GetEnabled();
    };
    EXPECT_FALSE(undoEnabled());

    frame->Raise();
    List()->SetFocus();
    SelectOnly({2});
    const ChanSetPtr second = List()->PairAt(2).second;
    wxCommandEvent del(wxEVT_MENU, cmd::Id(cmd::Delete));
    frame->GetEventHandler()->ProcessEvent(del);
    ASSERT_EQ(doc->List()->size(), 2u);
    EXPECT_EQ(shown(), edited);
    EXPECT_TRUE(undoEnabled());

    wxUIActionSimulator sim;
    sim.MouseMove(frame->GetScreenRect().GetPosition() + wxPoint(40, 40));
    struct Step
    {
        int key;
        int modifiers;
        size_t size;
        Shown shown;
    };
    const Step steps[] = {
        {'z', wxMOD_CONTROL, 3, clean},
        {'z', wxMOD_CONTROL | wxMOD_SHIFT, 2, edited},
        {'z', wxMOD_CONTROL, 3, clean},
        {'y', wxMOD_CONTROL, 2, edited},
    };
    for (const Step& step : steps) {
        // A key the display hands over while the program is still busy with
        // the last one can get lost on a loaded machine; it is pressed again.
        // That is safe: the history holds one edit, so a second undo or redo
        // finds nothing more to do.
        bool done = false;
        for (int attempt = 0; attempt < 3 && !done; ++attempt) {
            Pump(); // the menu learns what can be undone in idle time
            sim.Char(step.key, step.modifiers);
            done = WaitFor([&] { return doc->List()->size() == step.size; });
        }
        EXPECT_TRUE(done) << char(step.key);
        EXPECT_EQ(shown(), step.shown);
    }
    EXPECT_EQ(FirstView(doc)->Current(), nullptr);

    // Saving keeps the history; undoing from the saved state is an edit.
    ASSERT_TRUE(doc->Save());
    EXPECT_EQ(shown(), clean);
    wxCommandEvent undo(wxEVT_MENU, wxID_UNDO);
    frame->GetEventHandler()->ProcessEvent(undo);
    EXPECT_EQ(doc->List()->size(), 3u);
    EXPECT_EQ(shown(), edited);
    // The data set came back selected and current.
    EXPECT_EQ(SelectedRows(), std::vector<long>{2});
    EXPECT_EQ(FirstView(doc)->Current(), second);
    wxCommandEvent redo(wxEVT_MENU, wxID_REDO);
    frame->GetEventHandler()->ProcessEvent(redo);
    EXPECT_EQ(shown(), clean);
}
#endif

TEST_F(ViewTest, UndoOfAMoveRestoresBothFiles)
{
    ASSERT_TRUE(Start(Names({CopyOfSample("a.log"), CopyOfSample("b.log")})));
    MainFrame* frame = App().Frame();
    DravDataDoc* a = Documents()[0];
    DravDataDoc* b = Documents()[1];
    const ChanSetList before = *a->List();
    Tree()->SelectItem(Entry(a));
    DravDataView* view = FirstView(a);
    SelectOnly({1, 2});
    ASSERT_TRUE(view->BeginDrag());
    view->DragTo(InFrame(Entry(b)));
    view->CopyOrMove(true);
    view->EndDrag();
    ASSERT_EQ(a->List()->size(), 1u);
    ASSERT_EQ(b->List()->size(), 5u);

    // The move is undone from the file it went to, which is shown.
    auto send = [&](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    };
    send(wxID_UNDO);
    EXPECT_EQ(*a->List(), before) << "the same data sets under their old numbers";
    EXPECT_EQ(b->List()->size(), 3u);
    EXPECT_FALSE(a->IsModified());
    EXPECT_FALSE(b->IsModified());
    EXPECT_EQ(TreeEntries(), (std::vector<wxString>{"a.log", "b.log"}));
    EXPECT_EQ(Tree()->GetSelection(), Entry(b));

    send(wxID_REDO);
    EXPECT_EQ(a->List()->size(), 1u);
    EXPECT_EQ(b->List()->size(), 5u);
    EXPECT_EQ(TreeEntries(), (std::vector<wxString>{"*a.log", "*b.log"}));
    EXPECT_EQ(SelectedRows().size(), 2u) << "the moved rows are selected again";

    // With the source closed the move can no longer be taken back.
    ModalAnswer discard(wxID_NO);
    ASSERT_TRUE(App().Docs()->CloseDocument(a));
    Tree()->SelectItem(Entry(b));
    wxUpdateUIEvent update(wxID_UNDO);
    frame->ProcessWindowEvent(update);
    EXPECT_FALSE(update.GetEnabled());
    send(wxID_UNDO);
    EXPECT_EQ(b->List()->size(), 5u);
}

// Records the popup menus the program opens and answers each with keys, as
// the user would, so the test goes on.
class PopupAnswers
{
public:
    PopupAnswers(std::initializer_list<wxWindow*> windows, std::vector<int> keys)
        : m_keys(std::move(keys))
    {
        for (wxWindow* window : windows)
            window->Bind(wxEVT_MENU_OPEN, &PopupAnswers::OnOpen, this);
        m_windows.assign(windows);
    }
    ~PopupAnswers()
    {
        for (wxWindow* window : m_windows)
            window->Unbind(wxEVT_MENU_OPEN, &PopupAnswers::OnOpen, this);
    }

    /// The menus opened so far, by the command that tells them apart.
    std::vector<wxString> opened;

private:
    void OnOpen(wxMenuEvent& event)
    {
        // The window of the menu and its frame both hear of it.
        wxMenu* menu = event.GetMenu();
        if (menu && menu != m_last && !menu->GetParent() && !menu->GetMenuBar()) {
            m_last = menu;
            opened.push_back(menu->FindItem(cmd::Id(cmd::Copy))   ? "drop"
                             : menu->FindItem(cmd::Id(cmd::Open)) ? "list"
                                                                  : "other");
            wxTheApp->CallAfter([keys = m_keys] {
                wxUIActionSimulator sim;
                for (int key : keys)
                    sim.Char(key);
            });
        }
        event.Skip();
    }

    std::vector<int> m_keys;
    std::vector<wxWindow*> m_windows;
    const wxMenu* m_last = nullptr;
};

// The menu of a row opens when the right button is released, so that
// pressing it on a row can start a drag, which ends in the drop menu.
// Under Wine on the test display, input the toolkit's UI simulator sends
// (SendInput) never reaches the program's windows, even with the frame in
// the foreground; these real-input cases run where the display takes it.
#ifndef _WIN32
TEST_F(ViewTest, RightButtonOpensTheRowMenuOnReleaseAndDragsRowsPosix)
{
    ASSERT_TRUE(Start(Names({CopyOfSample("a.log"), CopyOfSample("b.log")})));
    MainFrame* frame = App().Frame();
    DravDataDoc* a = Documents()[0];
    DravDataDoc* b = Documents()[1];
    Tree()->SelectItem(Entry(a));
    frame->Raise();
    Pump();
    auto rowCentre = [&](long row) {
        wxRect rect;
        EXPECT_TRUE(List()->GetItemRect(row, rect));
        return List()->ClientToScreen(rect.GetPosition() + wxPoint(20, rect.height / 2));
    };
    wxUIActionSimulator sim;

    {
        PopupAnswers popups({List(), frame}, {WXK_ESCAPE});
        SelectOnly({1});
        sim.MouseMove(rowCentre(2));
        sim.MouseDown(wxMOUSE_BTN_RIGHT);
        ASSERT_TRUE(WaitFor([&] { return List()->GetItemState(2, wxLIST_STATE_SELECTED) != 0; }))
            << "the press selects its row";
        Pump();
        EXPECT_TRUE(popups.opened.empty()) << "no menu while the button is down";
        sim.MouseUp(wxMOUSE_BTN_RIGHT);
        EXPECT_TRUE(WaitFor([&] { return !popups.opened.empty(); }));
        EXPECT_EQ(popups.opened, std::vector<wxString>{"list"});
    }

    // Row 2 (data set 2) dragged with the right button onto b, and moved.
    PopupAnswers popups({List(), frame}, {WXK_DOWN, WXK_DOWN, WXK_RETURN});
    SelectOnly({2});
    const ChanSetPtr dragged = List()->PairAt(2).second;
    const wxPoint start = rowCentre(2);
    sim.MouseMove(start);
    sim.MouseDown(wxMOUSE_BTN_RIGHT);
    DravDataView* view = FirstView(a);
    // The list starts a drag after a few moves over rows.
    for (int step = 1; step <= 6; ++step) {
        sim.MouseMove(start + wxPoint(step * 4, 0));
        Pump();
    }
    ASSERT_TRUE(WaitFor([&] { return view->Dragging(); }));
    wxRect entry;
    ASSERT_TRUE(Tree()->GetBoundingRect(Entry(b), entry, true));
    const wxPoint target = Tree()->ClientToScreen(entry.GetPosition() + entry.GetSize() / 2);
    // The hand goes on moving over the entry until the drag sees it there: a
    // motion the display delivered before the list held the pointer is lost
    // to the drag, as it would be for a user, who then moves again.
    auto overB = [&] { return view->DropTarget() == Entry(b); };
    for (int attempt = 0; attempt < 4 && !overB(); ++attempt) {
        sim.MouseMove(target + wxPoint(0, attempt % 2));
        WaitFor(overB, 5);
    }
    ASSERT_TRUE(overB());
    sim.MouseUp(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return b->List()->size() == 4u; }));
    EXPECT_EQ(popups.opened, std::vector<wxString>{"drop"});
    EXPECT_EQ(a->List()->size(), 2u) << "moved, not copied";
    EXPECT_EQ(b->List()->back().second, dragged);
    EXPECT_FALSE(view->Dragging());
}
#endif

TEST_F(ViewTest, DropCommandsAreEnabledOnlyOverADropTarget)
{
    ASSERT_TRUE(Start(Names({CopyOfSample("a.log"), CopyOfSample("b.log")})));
    DravDataDoc* a = Documents()[0];
    Tree()->SelectItem(Entry(a));
    DravDataView* view = FirstView(a);
    std::unique_ptr<wxMenu> drop(wxXmlResource::Get()->LoadMenu("menu_drop_popup"));
    ASSERT_NE(drop, nullptr);
    auto enabled = [&] {
        drop->UpdateUI(App().Frame()->GetEventHandler());
        return std::make_pair(drop->IsEnabled(cmd::Id(cmd::Copy)),
                              drop->IsEnabled(cmd::Id(cmd::Move)));
    };
    EXPECT_EQ(enabled(), std::make_pair(false, false));

    SelectOnly({0});
    ASSERT_TRUE(view->BeginDrag());
    view->DragTo(InFrame(Entry(a)));
    EXPECT_EQ(enabled(), std::make_pair(false, false)) << "no target over the own entry";
    view->DragTo(InFrame(Entry(Documents()[1])));
    EXPECT_EQ(enabled(), std::make_pair(true, true));
    view->EndDrag();
    EXPECT_EQ(enabled(), std::make_pair(false, false));
}

TEST_F(ViewTest, DataSetWindowShowsTheCurrentDataSet)
{
    ASSERT_TRUE(Start(Names({CopyOfSample("a.log")})));
    DravDataView* view = FirstView(Documents().front());
    view->Book()->SetShowGrid(true);
    view->Book()->SelectPageByCaption(Captions().measurements);

    DravDataView* child = view->OpenInNewWindow(Captions().parameters);
    ASSERT_NE(child, nullptr);
    Pump();
    wxFrame* frame = dynamic_cast<wxFrame*>(child->GetFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "a.log Data Set 1 CH1 - DravData");
    EXPECT_EQ(child->Book()->GetPageCount(), 1u);
    EXPECT_NE(child->Book()->ParameterGrid(), nullptr);
    EXPECT_EQ(child->Current(), view->Current());
    EXPECT_TRUE(child->Book()->GetShowGrid());

    // Opening by activation creates all pages and selects the one shown here.
    // The new window took the activation where the system gives it to a
    // window shown (Windows, a desktop with a window manager); the user
    // comes back to the main window first.
    view->Activate(true);
    wxCommandEvent open(wxEVT_MENU, cmd::Id(cmd::Open));
    App().Frame()->GetEventHandler()->ProcessEvent(open);
    Pump();
    ASSERT_EQ(Documents().front()->GetViews().size(), 3u);
    auto* third = static_cast<DravDataView*>(Documents().front()->GetViews().back());
    EXPECT_TRUE(third->Book()->AllPagesShown());
    EXPECT_EQ(third->Book()->GetPageText(third->Book()->GetSelection()), Captions().measurements);
}

TEST(DragCursor, OneSheetOrTwoWithTheArrowOnTop)
{
    for (const bool several : {false, true}) {
        const wxImage image = DragCursorImage(several);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetSize(), wxSize(32, 32));
        ASSERT_TRUE(image.HasAlpha());
        EXPECT_EQ(image.GetAlpha(0, 0), 255) << "the arrow's tip is the hot spot";
        EXPECT_EQ(image.GetAlpha(31, 0), 0) << "the background is transparent";
        EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), 0);
        int opaqueInLowerHalf = 0;
        for (int y = 16; y < 32; ++y)
            for (int x = 11; x < 32; ++x)
                opaqueInLowerHalf += image.GetAlpha(x, y) != 0;
        EXPECT_GT(opaqueInLowerHalf, 100) << several;
    }
    // One sheet and two sheets are different pictures.
    const wxImage one = DragCursorImage(false);
    const wxImage two = DragCursorImage(true);
    EXPECT_FALSE(std::equal(one.GetAlpha(), one.GetAlpha() + 32 * 32, two.GetAlpha()));
}

} // namespace

// A loaded file holds the texts and records that repeat from one data set to
// the next once. Deleting, moving and undoing data sets, and showing their
// properties, must leave every other data set that shares them as it was.
TEST_F(ViewTest, EditsLeaveDataSetsThatShareRecordsAlone)
{
    // Data sets 2 to 5 of the file are copies of the sample's data set 2.
    const wxString shared = m_tmp.File("shared.log");
    {
        ChanSetListPtr sample;
        ASSERT_TRUE(LoadLogFile(SampleLogFile(), sample));
        ChanSetList list = *sample;
        // Each from a load of its own: a save tells data sets apart by their tables.
        for (int number = 3; number <= 5; ++number) {
            ChanSetListPtr again;
            ASSERT_TRUE(LoadLogFile(SampleLogFile(), again));
            list.emplace_back(number, again->back().second);
        }
        ASSERT_TRUE(SaveLogFile(shared, list));
    }
    ASSERT_TRUE(Start(Names({CopyOfSample("a.log"), shared})));
    DravDataDoc* a = Documents()[0];
    DravDataDoc* doc = Documents()[1];
    ASSERT_EQ(doc->List()->size(), 6u);
    const ChanSetList& loaded = *doc->List();
    ASSERT_EQ(loaded[2].second->param, loaded[5].second->param) << "the load shares records";
    ASSERT_EQ(loaded[2].second->common, loaded[5].second->common);

    // What the list shows of each data set, by number.
    const auto rows = [&] {
        std::map<int, std::vector<wxString>> texts;
        for (long row = 0; row < List()->GetItemCount(); ++row) {
            std::vector<wxString>& cells = texts[List()->PairAt(row).first];
            for (int column = 0; column < MainListCtrl::ColumnCount; ++column)
                cells.push_back(List()->GetItemText(row, column));
        }
        return texts;
    };
    Tree()->SelectItem(Entry(doc));
    DravDataView* view = FirstView(doc);
    ASSERT_EQ(RowNumbers(), (std::vector<int>{1, 1, 2, 3, 4, 5}));
    const auto before = rows();

    wxDialog dialog;
    ASSERT_TRUE(wxXmlResource::Get()->LoadDialog(&dialog, App().Frame(), "dlg_dsprops"));
    FillDataSetProperties(dialog, *loaded[3].second);

    // Delete data set 3, move data set 4 to the other file.
    SelectOnly({3});
    List()->SetFocus();
    wxCommandEvent del(wxEVT_MENU, cmd::Id(cmd::Delete));
    App().Frame()->GetEventHandler()->ProcessEvent(del);
    ASSERT_EQ(RowNumbers(), (std::vector<int>{1, 1, 2, 4, 5}));
    SelectOnly({3});
    ASSERT_TRUE(view->BeginDrag());
    view->DragTo(InFrame(Entry(a)));
    wxCommandEvent move(wxEVT_MENU, cmd::Id(cmd::Move));
    App().Frame()->GetEventHandler()->ProcessEvent(move);
    view->EndDrag();
    ASSERT_EQ(a->List()->back().first, 3) << "data set 4 is the other file's 3 now";

    Tree()->SelectItem(Entry(doc));
    ASSERT_EQ(RowNumbers(), (std::vector<int>{1, 1, 2, 5}));
    auto after = rows();
    for (int number : {1, 2, 5})
        EXPECT_EQ(after[number], before.at(number)) << number;
    Tree()->SelectItem(Entry(a));
    after = rows();
    std::vector<wxString> moved = before.at(4);
    moved[MainListCtrl::ColNumber] = "3";
    EXPECT_EQ(after[3], moved);

    // Taking both edits back gives the file as it was loaded.
    a->GetCommandProcessor()->Undo();
    doc->GetCommandProcessor()->Undo();
    Tree()->SelectItem(Entry(doc));
    EXPECT_EQ(rows(), before);
    EXPECT_FALSE(doc->IsModified());
}
