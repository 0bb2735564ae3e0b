/*
 * Runs the application through a shared fixture to check its main window, detail notebook, status
 * bar and data-set windows, and checks the frame size and position calculations on plain numbers.
 * Menu choices are imitated by command events handed to a window, and the outcome is read from
 * panes, page counts, status fields and stored settings. The persistence tests share one cycle:
 * start, change something, stop, read the settings, close them, then start again to see what comes
 * back. Settings are read only after the stop and before they are closed.
 */
#include "shell_fixture.h"

#include "app/child_frame.h"
#include "app/core/config_keys.h"
#include "app/core/user_settings.h"
#include "app/drav_status_bar.h"
#include "app/frame_geometry.h"
#include "app/main_frame.h"
#include "docs/doc_manager.h"
#include "views/command_ids.h"
#include "views/detail_book.h"
#include "views/frame_events.h"

#include <wx/aui/auibook.h>
#include <wx/docview.h>
#include <wx/xrc/xmlres.h>

namespace {

// The event is handled before this returns, so callers can check the result on their next line. A
// `checked` of 0 or 1 imitates a check item being switched off or on; the default -1 leaves the
// event's value untouched, for plain commands such as `cmd::RestoreLayout`.
void SendCommand(wxWindow* frame, const char* name, int checked = -1)
{
    wxCommandEvent event(wxEVT_MENU, cmd::Id(name));
    if (checked >= 0)
        event.SetInt(checked);
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
}

bool PaneShown(MainFrame* frame, const char* name)
{
    return frame->Aui().GetPane(name).IsShown();
}

TEST(FrameGeometry, InitialSizeAndKeepingOnDisplay)
{
    const wxRect display(0, 0, 1280, 1024);
    // With no stored width the frame gets three quarters of the display: 1280 * 3/4 = 960 and 1024
    // * 3/4 = 768.
    EXPECT_EQ(InitialFrameSize(0, 0, display), wxSize(960, 768));
    // The width alone decides whether the default applies: with a width given, a height of 0 is
    // passed through.
    EXPECT_EQ(InitialFrameSize(800, 0, display), wxSize(800, 0));
    EXPECT_EQ(InitialFrameSize(1001, 701, wxRect(0, 0, 1001, 701)), wxSize(1001, 701));
    // Fractions are cut off, not rounded: 750.75 becomes 750 and 525.75 becomes 525.
    EXPECT_EQ(InitialFrameSize(0, 0, wxRect(0, 0, 1001, 701)), wxSize(750, 525));

    struct Case
    {
        wxPoint position;
        wxSize size;
        wxRect area;
        wxPoint expected;
    };
    // A frame that reaches too far is moved to area origin + area size - frame size - 1 on each
    // axis. For the second case that is 1280 - 800 - 1 = 479 and 1024 - 600 - 1 = 423; for the
    // last, whose area does not start at 0, 100 + 1000 - 300 - 1 = 799 and 50 + 800 - 200 - 1 =
    // 649.
    const Case cases[] = {
        {{100, 100}, {800, 600}, display, {100, 100}}, // fits: stays
        {{600, 500}, {800, 600}, display, {479, 423}}, // moved up and left, one pixel inside
        {{0, 0}, {2000, 1500}, display, {-721, -477}}, // wider than the display: left part off it
        {{-50, -50}, {800, 600}, display, {-50, -50}}, // never moved right or down
        {{900, 900}, {300, 200}, wxRect(100, 50, 1000, 800), {799, 649}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepOnDisplay(c.position, c.size, c.area), c.expected)
            << c.position.x << "," << c.position.y;
}

TEST_F(ShellTest, LayoutIsStoredAndRestoredOnlyWithItsVersion)
{
    ASSERT_TRUE(Start());
    SendCommand(App().Frame(), cmd::ShowDocTree, 0);
    EXPECT_FALSE(PaneShown(App().Frame(), "doctree"));
    Stop();
    EXPECT_EQ(cfg::perspective_ver.Read(), "v1.0");
    // Kept because the later runs end with the tree visible again, while the last part needs a
    // layout that hides it.
    const wxString hiddenTree = cfg::perspective.Read();
    CloseUserSettings();

    ASSERT_TRUE(Start());
    EXPECT_FALSE(PaneShown(App().Frame(), "doctree"));
    // Restoring the layout returns to the one built in code.
    SendCommand(App().Frame(), cmd::RestoreLayout);
    EXPECT_TRUE(PaneShown(App().Frame(), "doctree"));
    Stop();

    // The layout is the one that was honoured above; only the version differs. A visible tree
    // therefore shows that the version alone made the start ignore it.
    cfg::perspective.Write(hiddenTree);
    cfg::perspective_ver.Write("v0.9");
    CloseUserSettings();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(PaneShown(App().Frame(), "doctree"));
}

TEST_F(ShellTest, DetailPagesFollowTheirTogglesAndThePane)
{
    ASSERT_TRUE(Start());
    MainFrame* frame = App().Frame();
    DetailBook* book = frame->Book();
    for (const char* name : {cmd::PreviewParam, cmd::PreviewTable, cmd::PreviewGraph})
        SendCommand(frame, name, 0);
    // Removing the last page must also hide the pane, so that no empty notebook is left on screen.
    EXPECT_EQ(book->GetPageCount(), 0u);
    EXPECT_FALSE(PaneShown(frame, "detail"));

    // One page switched on is enough to bring the pane back.
    SendCommand(frame, cmd::PreviewTable, 1);
    EXPECT_TRUE(PaneShown(frame, "detail"));
    EXPECT_EQ(book->GetPageCount(), 1u);
    EXPECT_NE(book->MeasurementGrid(), nullptr);
    Stop();

    // Only the page present at exit comes back.
    EXPECT_FALSE(cfg::preview_param.Read());
    EXPECT_TRUE(cfg::preview_table.Read());
    EXPECT_FALSE(cfg::preview_graph.Read());
    CloseUserSettings();
    ASSERT_TRUE(Start());
    EXPECT_EQ(App().Frame()->Book()->GetPageCount(), 1u);
    EXPECT_NE(App().Frame()->Book()->MeasurementGrid(), nullptr);

    // The user closing the last tab hides the pane.
    book = App().Frame()->Book();
    book->DeletePage(0);
    // Deleting a page from code does not send the notification that a click on the tab's close
    // button does, so it is sent by hand, after the page is gone.
    wxAuiNotebookEvent closed(wxEVT_AUINOTEBOOK_PAGE_CLOSED, book->GetId());
    closed.SetEventObject(book);
    book->GetEventHandler()->ProcessEvent(closed);
    EXPECT_FALSE(PaneShown(App().Frame(), "detail"));
}

TEST_F(ShellTest, FrameSizeIsStoredAtExit)
{
    ASSERT_TRUE(Start());
    App().Frame()->SetSize(wxSize(700, 500));
    Pump();
    Stop();
    EXPECT_EQ(cfg::width.Read(), 700);
    EXPECT_EQ(cfg::height.Read(), 500);
    CloseUserSettings();
    ASSERT_TRUE(Start());
    EXPECT_EQ(App().Frame()->GetSize(), wxSize(700, 500));
}

TEST_F(ShellTest, FixedStatusFieldsGrowButNeverShrink)
{
    ASSERT_TRUE(Start());
    auto* bar = dynamic_cast<DravStatusBar*>(App().Frame()->GetStatusBar());
    ASSERT_NE(bar, nullptr) << "the frame's status bar is not a DravStatusBar";
    ASSERT_GE(bar->GetFieldsCount(), 2);
    const int before = bar->GetStatusWidth(1);
    ASSERT_GT(before, 0) << "field 1 should have a fixed width";
    // Field 0 is the variable one, for which wxWidgets holds a negative proportion instead of
    // pixels; widening field 1 must leave it alone.
    const int variable = bar->GetStatusWidth(0);

    const wxString longText(wxUniChar('W'), 80);
    App().Frame()->SetStatusText(longText, 1);
    const int widened = bar->GetStatusWidth(1);
    // The field has to hold the text plus the width of one "M" as a margin.
    EXPECT_GE(widened, bar->GetTextExtent(longText + "M").GetWidth());
    App().Frame()->SetStatusText("short", 1);
    EXPECT_EQ(bar->GetStatusWidth(1), widened);
    EXPECT_EQ(bar->GetStatusText(1), "short");
    EXPECT_EQ(bar->GetStatusWidth(0), variable);

    // The detail notebook writes into the same field.
    App().Frame()->SetStatusText("", 1);
    EXPECT_EQ(bar->GetStatusText(1), "");
}

} // namespace

namespace {

TEST_F(ShellTest, DataSetWindowShowsOnItsEventAndClosesOnlyItsView)
{
    ASSERT_TRUE(Start(Names({SampleLogFile()})));
    wxDocument* doc = App().Docs()->GetDocumentsVector().front();
    // Adds a second view to the open document, next to the one made when the file was loaded;
    // hence the count of 2 below.
    wxView* view = doc->GetDocumentTemplate()->CreateView(doc);
    ASSERT_NE(view, nullptr);
    auto* child = dynamic_cast<ChildFrame*>(view->GetFrame());
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->IsShown());
    EXPECT_EQ(child->FindWindow(DetailBookId()), child->Book());
    EXPECT_EQ(child->Book()->GetPageCount(), 0u);

    // The window stays hidden until this event arrives. A queued event is handled only when the
    // event loop runs, so `Pump()` must come before the checks.
    wxQueueEvent(child, new wxCommandEvent(EVT_SHOW_CHILD));
    Pump();
    EXPECT_TRUE(child->IsShown());
    EXPECT_EQ(doc->GetViews().size(), 2u);

    // Closing the window deletes its view; the document and its tree entry stay.
    child->Close();
    // wxWidgets destroys a closed frame later, from the event loop, so the views are counted only
    // after pumping.
    Pump();
    EXPECT_EQ(doc->GetViews().size(), 1u);
    EXPECT_EQ(TreeEntries(), std::vector<wxString>{"sample.log"});

    // Closing the document takes its data-set windows with it.
    wxWeakRef<wxFrame> another(
        dynamic_cast<wxFrame*>(doc->GetDocumentTemplate()->CreateView(doc)->GetFrame()));
    ASSERT_TRUE(another);
    EXPECT_TRUE(App().Docs()->CloseDocument(doc));
    Pump();
    // The weak reference turns null when the frame is destroyed, so this can be tested without
    // touching a dead pointer.
    EXPECT_FALSE(another);
    EXPECT_TRUE(TreeEntries().empty());
}

// The View menu's page commands reach the notebook of the window they are
// given in: a data-set window's own pages, with check marks and "all pages"
// following what that notebook shows; in the main window "all pages" also
// brings back the hidden pane.
TEST_F(ShellTest, PageCommandsWorkTheNotebookOfTheirWindow)
{
    ASSERT_TRUE(Start(Names({SampleLogFile()})));
    wxDocument* doc = App().Docs()->GetDocumentsVector().front();
    wxView* view = doc->GetDocumentTemplate()->CreateView(doc);
    ASSERT_NE(view, nullptr);
    auto* child = dynamic_cast<ChildFrame*>(view->GetFrame());
    ASSERT_NE(child, nullptr);
    DetailBook* book = child->Book();
    // What the menu would show: {checked, enabled}, each false unless set.
    const auto menuState = [child](const char* name) {
        // Asks the window's update handler directly, without opening a menu. The answer holds for
        // this moment only, so it is asked anew after each command.
        wxUpdateUIEvent event(cmd::Id(name));
        event.SetEventObject(child);
        child->ProcessWindowEvent(event);
        return std::make_pair(event.GetSetChecked() && event.GetChecked(),
                              event.GetSetEnabled() && event.GetEnabled());
    };
    const auto checked = [&](const char* name) { return menuState(name).first; };
    const auto enabled = [&](const char* name) { return menuState(name).second; };
    // Remembered to show later that commands given in the data-set window leave the main
    // notebook's pages alone.
    const size_t mainPages = App().Frame()->Book()->GetPageCount();

    SendCommand(child, cmd::PreviewGraph, 1);
    EXPECT_EQ(book->GetPageCount(), 1u);
    EXPECT_NE(book->Graph(), nullptr);
    EXPECT_TRUE(checked(cmd::PreviewGraph));
    EXPECT_FALSE(checked(cmd::PreviewTable));
    EXPECT_TRUE(enabled(cmd::PreviewAll));

    SendCommand(child, cmd::PreviewAll);
    EXPECT_EQ(book->GetPageCount(), 3u);
    // "All pages" is offered only while a page is missing: enabled above with 1 of 3 shown,
    // disabled now with 3 of 3.
    EXPECT_FALSE(enabled(cmd::PreviewAll));

    // Only the window hides a page: the view just fills the ones shown.
    SendCommand(child, cmd::PreviewTable, 0);
    EXPECT_EQ(book->GetPageCount(), 2u);
    EXPECT_EQ(book->MeasurementGrid(), nullptr);
    EXPECT_FALSE(checked(cmd::PreviewTable));
    EXPECT_TRUE(checked(cmd::PreviewParam));
    EXPECT_EQ(App().Frame()->Book()->GetPageCount(), mainPages);

    MainFrame* frame = App().Frame();
    for (const char* name : {cmd::PreviewParam, cmd::PreviewTable, cmd::PreviewGraph})
        SendCommand(frame, name, 0);
    // The pane has to be hidden first, or the check after `cmd::PreviewAll` would prove nothing.
    ASSERT_FALSE(PaneShown(frame, "detail"));
    SendCommand(frame, cmd::PreviewAll);
    EXPECT_TRUE(PaneShown(frame, "detail"));
    EXPECT_EQ(frame->Book()->GetPageCount(), 3u);
    // Still the two pages left after the table was hidden: the main window's command did not reach
    // this notebook.
    EXPECT_EQ(book->GetPageCount(), 2u);
}

} // namespace
