// A new user's first session, step by step: two files open, data sets
// clicked through and sorted, a data-set window, a block of measurements
// copied, two rows dragged onto the other file, a row deleted, the file
// saved and opened again; then the graph: an overlay, zoom, pan, a point
// read in the status bar, a copy and the print preview.

#include "shell_fixture.h"

#include "app/main_frame.h"
#include "docs/doc_manager.h"
#include "docs/dravdata_doc.h"
#include "docs/dravdata_view.h"
#include "docs/main_list_ctrl.h"
#include "logfile/records.h"
#include "views/command_ids.h"
#include "views/detail_book.h"
#include "views/grid.h"
#include "views/plot_ctrl.h"
#include "views/plot_layer.h"
#include "views/plot_list_ctrl.h"

#include "logfile/log_loader.h"

#include <wx/clipbrd.h>
#include <wx/filename.h>
#include <wx/print.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <cmath>
#include <wx/treectrl.h>
#include <wx/xrc/xmlres.h>

namespace {

// The display's clipboard answers asynchronously; ask a few times.
wxString ClipboardText()
{
    wxString text;
    for (int attempt = 0; attempt < 5 && text.empty(); ++attempt) {
        ShellTest::Pump();
        if (wxTheClipboard->Open()) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data))
                text = data.GetText();
            wxTheClipboard->Close();
        }
    }
    return text;
}

class Walkthrough : public ShellTest
{
protected:
    MainListCtrl* List() const { return XRCCTRL(*App().Frame(), "list_main", MainListCtrl); }
    static DravDataView* ViewOf(wxDocument* doc)
    {
        return static_cast<DravDataView*>(doc->GetFirstView());
    }

    void Send(wxWindow* window, int id) const
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
        Pump();
    }

    // With DRAV_SHOTS_DIR set, each step leaves a picture of the display
    // there (scripts/walkthrough-shots.sh), taken by a separate program so
    // it shows what the X server really shows.
    void Shot(const char* name) const
    {
        wxString dir;
        if (!wxGetEnv("DRAV_SHOTS_DIR", &dir))
            return;
        for (int i = 0; i < 5; ++i) {
            Pump();
            wxMilliSleep(60);
        }
        const wxString tool = wxString(DRAV_BUILD_BIN_DIR) + "/drav_screenshot";
        const wxString target = wxFileName(dir, name, "png").GetFullPath();
        const char* argv[] = {tool.c_str(), target.c_str(), nullptr};
        EXPECT_EQ(wxExecute(const_cast<char**>(argv), wxEXEC_SYNC), 0) << target;
    }

    void FocusRow(long row) const
    {
        for (long i = 0; i < List()->GetItemCount(); ++i)
            List()->SetItemState(i, 0, wxLIST_STATE_SELECTED);
        List()->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        Pump();
    }
};

TEST_F(Walkthrough, FirstSessionWithTwoFiles)
{
    const wxString first = CopyOfSample("pumps.log");
    const wxString second = CopyOfSample("wells.log");
    ASSERT_TRUE(Start(Names({first, second})));
    App().Frame()->SetSize(1000, 700);
    DravDataDoc* pumps = Documents()[0];
    DravDataDoc* wells = Documents()[1];
    EXPECT_EQ(TreeEntries(), (std::vector<wxString>{"pumps.log", "wells.log"}));
    Shot("01-two-files-open");

    // Clicking through the data sets shows each on the pages.
    Tree()->SelectItem(ViewOf(pumps)->TreeEntry());
    FocusRow(2);
    EXPECT_EQ(ViewOf(pumps)->CurrentNumber(), 2);
    Grid* table = App().Frame()->Book()->MeasurementGrid();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetNumberRows(), 41);
    Shot("02-third-data-set");

    // Sorting by the "Rows" column puts the short data set first.
    wxListEvent click(wxEVT_LIST_COL_CLICK, List()->GetId());
    click.SetEventObject(List());
    click.m_col = 6;
    List()->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(List()->PairAt(0).first, 2);
    Shot("03-sorted-by-rows");

    // A data-set window with all pages.
    Send(App().Frame(), cmd::Id(cmd::Open));
    ASSERT_EQ(pumps->GetViews().size(), 2u);
    auto* child = static_cast<DravDataView*>(pumps->GetViews().back());
    EXPECT_TRUE(child->Book()->AllPagesShown());
    EXPECT_TRUE(child->GetFrame()->IsShown());
    Shot("04-data-set-window");
    child->GetFrame()->Close();
    Pump();

    // A block of measurements goes to the clipboard as tab-separated lines.
    App().Frame()->Book()->SelectPageByCaption(Captions().measurements);
    table->SelectBlock(0, 0, 1, 1);
    table->SetFocus();
    Send(App().Frame(), wxID_COPY);
    const wxString copied = ClipboardText();
    EXPECT_EQ(copied.Freq('\n'), 2) << copied;
    EXPECT_EQ(copied.Freq('\t'), 2) << copied;
    Shot("05-block-copied");

    // Two rows dragged onto the other file arrive with new numbers, selected.
    List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    List()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    DravDataView* view = ViewOf(pumps);
    ASSERT_TRUE(view->BeginDrag());
    wxRect rect;
    ASSERT_TRUE(Tree()->GetBoundingRect(ViewOf(wells)->TreeEntry(), rect, true));
    view->DragTo(App().Frame()->ScreenToClient(
        Tree()->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2)));
    view->DropWithLeftButton();
    EXPECT_EQ(Tree()->GetSelection(), ViewOf(wells)->TreeEntry());
    EXPECT_EQ(wells->List()->size(), 5u);
    std::vector<int> selectedNumbers;
    for (long row = List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = List()->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selectedNumbers.push_back(List()->PairAt(row).first);
    std::sort(selectedNumbers.begin(), selectedNumbers.end());
    EXPECT_FALSE(selectedNumbers.empty());
    for (int number : selectedNumbers)
        EXPECT_GE(number, 3);
    Shot("06-dragged-onto-wells");

    // Delete one row, save, open again.
    FocusRow(0);
    List()->SetFocus();
    Send(App().Frame(), cmd::Id(cmd::Delete));
    EXPECT_EQ(wells->List()->size(), 4u);
    EXPECT_TRUE(wells->IsModified());
    Shot("07-row-deleted");
    EXPECT_TRUE(wells->Save());
    EXPECT_FALSE(wells->IsModified());
    ModalAnswer none(wxID_CANCEL);
    EXPECT_TRUE(App().Docs()->CloseDocument(wells));
    wxDocument* again = App().Docs()->CreateDocument(second, wxDOC_SILENT);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(static_cast<DravDataDoc*>(again)->List()->size(), 4u);
    EXPECT_TRUE(none.messages.empty());
    Shot("08-saved-and-reopened");
}

TEST_F(Walkthrough, GraphSession)
{
    ASSERT_TRUE(Start(Names({CopyOfSample("pumps.log")})));
    App().Frame()->SetSize(1000, 700);
    DravDataDoc* pumps = Documents()[0];
    DetailBook* book = App().Frame()->Book();
    book->SelectPageByCaption(Captions().graph);
    PlotCtrl* graph = book->Graph();
    PlotListCtrl* series = book->GraphList();
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(series, nullptr);
    Pump();
    // The first data set's channel: flow, velocity and total, with axes.
    ASSERT_EQ(series->GetItemCount(), 3);
    EXPECT_TRUE(graph->IsPrintable());
    EXPECT_GT(graph->LeftMargin(), 0);
    Shot("graph-01-first-data-set");

    // A second recording under the same conditions is offered for overlay
    // and shown once its row is checked.
    ChanSetListPtr again;
    ASSERT_TRUE(LoadLogFile(SampleLogFile(), again));
    pumps->AddDataSets({again->front().second});
    DravDataView* view = ViewOf(pumps);
    view->SetDataSet(view->CurrentNumber(), view->Current());
    ASSERT_EQ(series->GetItemCount(), 6);
    EXPECT_FALSE(series->IsChecked(3));
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, series->GetId());
    activate.SetEventObject(series);
    activate.SetIndex(3);
    series->GetEventHandler()->ProcessEvent(activate);
    Pump();
    EXPECT_TRUE(series->IsChecked(3));
    EXPECT_TRUE(series->LayerAt(3)->IsVisible());
    Shot("graph-02-overlay");

    // The wheel with Ctrl zooms the time axis only, about the mouse.
    const double scaleX = graph->GetScaleX();
    const double scaleY = graph->GetScaleY();
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetEventObject(graph);
    wheel.m_wheelRotation = 5 * 120;
    wheel.m_wheelDelta = 120;
    wheel.m_controlDown = true;
    wheel.SetPosition(wxPoint(graph->LeftMargin() + 100, 100));
    graph->ProcessWindowEvent(wheel);
    Pump();
    EXPECT_NEAR(graph->GetScaleX(), scaleX * std::sqrt(2.0), scaleX * 1e-9);
    EXPECT_EQ(graph->GetScaleY(), scaleY);
    // "+" zooms both axes one step.
    wxKeyEvent plus(wxEVT_KEY_DOWN);
    plus.SetEventObject(graph);
    plus.m_keyCode = '+';
    graph->ProcessWindowEvent(plus);
    Pump();
    EXPECT_NEAR(graph->GetScaleX(), scaleX * 2, scaleX * 1e-9);
    EXPECT_NEAR(graph->GetScaleY(), scaleY * std::sqrt(2.0), scaleY * 1e-9);
    Shot("graph-03-zoomed");

    // Dragging moves the content with the mouse.
    const double posX = graph->GetPosX();
    const wxPoint from(graph->LeftMargin() + 200, 120);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetEventObject(graph);
    down.SetPosition(from);
    graph->ProcessWindowEvent(down);
    wxMouseEvent move(wxEVT_MOTION);
    move.SetEventObject(graph);
    move.SetPosition(from + wxPoint(150, 0));
    move.m_leftDown = true;
    graph->ProcessWindowEvent(move);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(graph);
    up.SetPosition(from + wxPoint(150, 0));
    graph->ProcessWindowEvent(up);
    Pump();
    EXPECT_NEAR(graph->GetPosX(), posX - 150 / graph->GetScaleX(), 1e-6 / graph->GetScaleX());
    EXPECT_FALSE(graph->IsPanning());
    Shot("graph-04-panned");

    // Over a series, the status bar reads the point's time and value.
    graph->Fit();
    Pump();
    wxPoint onSeries;
    const int column = graph->LeftMargin() + 40;
    for (int y = 0; y < graph->GetClientSize().y && onSeries == wxPoint(); ++y)
        if (!graph->ReadOut(wxPoint(column, y)).empty())
            onSeries = wxPoint(column, y);
    ASSERT_NE(onSeries, wxPoint()) << "no series under column " << column;
    wxMouseEvent hover(wxEVT_MOTION);
    hover.SetEventObject(graph);
    hover.SetPosition(onSeries);
    graph->ProcessWindowEvent(hover);
    Pump();
    const wxString readOut = App().Frame()->GetStatusBar()->GetStatusText(1);
    EXPECT_EQ(readOut, graph->ReadOut(onSeries));
    EXPECT_NE(readOut.Find("14:2"), wxNOT_FOUND) << readOut;
    EXPECT_NE(readOut.Find(" m3"), wxNOT_FOUND) << readOut;
    Shot("graph-05-read-out");

    // Copy offers a bitmap and a picture of lines: SVG, or on Windows an
    // enhanced metafile.
#ifdef _WIN32
    const wxDataFormat lines(wxDF_ENHMETAFILE);
#else
    const wxDataFormat lines("image/svg+xml");
#endif
    wxCommandEvent copy(wxEVT_MENU, wxID_COPY);
    copy.SetEventObject(graph);
    graph->ProcessWindowEvent(copy);
    bool bitmap = false;
    bool svg = false;
    for (int attempt = 0; attempt < 5 && !(bitmap && svg); ++attempt) {
        Pump();
        if (wxTheClipboard->Open()) {
            bitmap = wxTheClipboard->IsSupported(wxDF_BITMAP);
            svg = wxTheClipboard->IsSupported(lines);
            wxTheClipboard->Close();
        }
    }
    EXPECT_TRUE(bitmap);
    EXPECT_TRUE(svg);

    // The preview shows the whole graph on one page.
    wxPreviewFrame* preview = App().Docs()->PreviewCurrentView();
    ASSERT_NE(preview, nullptr);
    Pump();
    EXPECT_TRUE(preview->IsShown());
    Shot("graph-06-print-preview");
    preview->Close(true);
    Pump();
}

} // namespace
