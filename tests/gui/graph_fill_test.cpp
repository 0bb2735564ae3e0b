// Filling the graph page from a log file's data sets, the series list and
// the view's handling of it.

#include "app/main_frame.h"
#include "docs/dravdata_doc.h"
#include "docs/dravdata_view.h"
#include "graph_test_support.h"
#include "logfile/log_loader.h"
#include "shell_fixture.h"
#include "views/detail_book.h"
#include "views/frame_events.h"
#include "views/graph_fill.h"
#include "views/plot_layer.h"
#include "views/plot_list_ctrl.h"
#include "views/plot_scale.h"
#include "views/time_scale.h"

#include <wx/sizer.h>

#include <cstdlib>

namespace {

// Checks that FillGraph turns a numbered list of data sets into layers, scales and list rows, and
// that the series list and the graph stay in step afterwards. The current set is shown at once,
// compatible ones are added unticked and incompatible ones are left out. The first tests use
// hand-made sets, with the page built in a plain frame where one is needed; the last one runs the
// application on a sample log, where the view passes list events on to the graph.
const wxDateTime kStart(5, wxDateTime::Mar, 2024, 8, 0, 0);

TEST(GraphCompatibility, SameConditionsOnly)
{
    const ChanSetPtr base = MakeSet({{1, 2}}, 10, kStart);
    // Makes a set that differs from base in the one trait that change sets, so a refusal in the
    // table has a single cause. A plain function pointer is taken, so the lambdas passed in can't
    // capture anything.
    auto with = [](void (*change)(SetTraits&)) {
        SetTraits t;
        change(t);
        return MakeSet({{1, 2}}, 10, kStart, t);
    };
    const struct
    {
        const char* why;
        ChanSetPtr other;
        bool compatible;
    } cases[] = {
        {"itself", base, true},
        {"same conditions, other start time", MakeSet({{5}}, 10, kStart + wxTimeSpan::Hours(3)),
         true},
        {"other identifier", with([](SetTraits& t) { t.identifier = "Site 8"; }), false},
        {"other tag number", with([](SetTraits& t) { t.tagNo = "T02"; }), false},
        {"other outside diameter", with([](SetTraits& t) { t.diameter = "88.9"; }), false},
        {"other fluid", with([](SetTraits& t) { t.fluid = "Glycol"; }), false},
        {"other units", with([](SetTraits& t) { t.units = "l/s"; }), false},
        {"other interval entry", with([](SetTraits& t) { t.interval = "5"; }), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompatibleDataSets(*base, *c.other), c.compatible) << c.why;
        // Asked both ways round, because the answer must not depend on which of the two sets is
        // the current one.
        EXPECT_EQ(CompatibleDataSets(*c.other, *base), c.compatible) << c.why;
    }
}

class GraphFillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseUtcAsLocalTime();
        ASSERT_TRUE(LoadPanels());
        m_frame = new wxFrame(nullptr, wxID_ANY, "book", wxDefaultPosition, wxSize(900, 600));
        m_book = new DetailBook(m_frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_book, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_book->ShowGraphPage(true);
        m_frame->Show();
        m_frame->Layout();
        PumpEvents();
        ASSERT_NE(m_book->Graph(), nullptr);
        ASSERT_NE(m_book->GraphList(), nullptr);
    }
    void TearDown() override
    {
        // Destroy deletes a frame later, from the event loop, so events are pumped to have it gone
        // before the next test. The book goes with it as its child.
        m_frame->Destroy();
        PumpEvents();
    }

    wxFrame* m_frame = nullptr;
    DetailBook* m_book = nullptr;
};

TEST_F(GraphFillTest, CurrentSeriesShownCompatibleOnesOffered)
{
    // Two columns in this set and one in the compatible later set make three series; the set from
    // the other site adds none.
    const ChanSetPtr current =
        MakeSet({{1, 2, 3}, {0.5, 0.7, 0.2}}, 10, kStart, SetTraits(), {"m3/h", "m/s"});
    const ChanSetPtr later = MakeSet({{4, 5}}, 10, kStart + wxTimeSpan::Minutes(90));
    SetTraits otherSite;
    otherSite.identifier = "Elsewhere";
    const ChanSetPtr foreign = MakeSet({{9, 9}}, 10, kStart, otherSite);
    const ChanSetList sets = {{1, current}, {2, later}, {3, foreign}};
    FillGraph(m_book, &sets, 1, current);

    PlotCtrl* graph = m_book->Graph();
    PlotListCtrl* list = m_book->GraphList();
    ASSERT_EQ(graph->Series().size(), 3u);
    ASSERT_EQ(graph->Scales().size(), 2u) << "one axis per unit";
    EXPECT_EQ(graph->Scales()[0]->GetName(), "m3/h");
    // The shared m3/h axis needs a factor for the largest value of both sets, 5 in the later one
    // against 3 in the current, even though the later series starts hidden.
    EXPECT_EQ(graph->Scales()[0]->Factor(), 5) << "widened by the overlaid data set";
    ASSERT_NE(graph->GetTimeScale(), nullptr);
    EXPECT_EQ(graph->GetTimeScale()->StartMs(), EpochMs(kStart));
    ASSERT_EQ(list->GetItemCount(), 3);
    ASSERT_EQ(list->LayerCount(), 3u);
    EXPECT_EQ(list->GetItemText(0, 1), "1");
    EXPECT_EQ(list->GetItemText(2, 1), "2");
    EXPECT_EQ(list->GetItemText(2, 2), later->data->columns[0].heading);
    EXPECT_TRUE(list->IsChecked(0));
    EXPECT_TRUE(list->IsChecked(1));
    EXPECT_FALSE(list->IsChecked(2));
    EXPECT_EQ(graph->Series()[0]->GetName(), "1 " + current->data->columns[0].heading);
    EXPECT_GT(graph->LeftMargin(), 0);

    // Activating a row (double click, Enter or a click on its box) toggles it.
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    activate.SetEventObject(list);
    activate.SetIndex(2);
    list->GetEventHandler()->ProcessEvent(activate);
    EXPECT_TRUE(list->IsChecked(2));
    EXPECT_TRUE(list->LayerAt(2)->IsVisible());
    // Both m3/h series, one from each set, now count as visible on the shared scale.
    EXPECT_EQ(graph->Scales()[0]->VisibleCount(), 2);

    // No data set: everything goes.
    FillGraph(m_book, &sets, 0, nullptr);
    EXPECT_TRUE(graph->Series().empty());
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->LayerCount(), 0u);
    EXPECT_EQ(graph->LeftMargin(), 0);
}

TEST_F(GraphFillTest, ReadOutShowsTheSeriesOwnTime)
{
    const ChanSetPtr current = MakeSet({{1, 2, 3, 2, 1, 2, 3}}, 10, kStart);
    const wxDateTime laterStart = kStart + wxTimeSpan::Minutes(90);
    const ChanSetPtr later = MakeSet({{3, 1, 2.5, 1, 3, 1, 2}}, 10, laterStart);
    const ChanSetList sets = {{1, current}, {2, later}};
    FillGraph(m_book, &sets, 1, current);
    PlotCtrl* graph = m_book->Graph();
    PlotListCtrl* list = m_book->GraphList();
    list->SetChecked(0, false);
    list->SetChecked(1, true);
    graph->Relayout();
    graph->Fit();

    const PlotLayer& layer = *graph->Series()[1];
    const size_t sample = 2;
    // Works out the pixel of sample 2. Its x is 2 * 10000 = 20000 ms from the start of its own
    // set, not 5420000 ms from the earlier start, so overlaid sets begin at the same place.
    const wxPoint at(int((sample * 10000.0 - graph->GetPosX()) * graph->GetScaleX()) +
                         graph->GetOriginX(),
                     int((graph->GetPosY() - layer.Normalised(sample)) * graph->GetScaleY()) +
                         graph->GetOriginY());
    // The time in the text does use the set's own start: 08:00 plus 90 minutes plus 20 seconds is
    // 09:30:20.
    const wxString expected =
        (laterStart + wxTimeSpan::Seconds(20)).Format("%x %H:%M:%S") + "  2.5 m3/h";
    EXPECT_EQ(graph->ReadOut(at), expected);
    // The status text goes to the sink while the mouse moves.
    wxString shown;
    graph->SetStatusTextSink([&](const wxString& text) { shown = text; });
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(at);
    move.SetEventObject(graph);
    graph->GetEventHandler()->ProcessEvent(move);
    EXPECT_EQ(shown, expected);
    // Sixty pixels above the point no series is near enough, so the text is empty.
    EXPECT_EQ(graph->ReadOut(wxPoint(at.x, at.y - 60)), "");
}

TEST_F(GraphFillTest, FractionalIntervalsShowMilliseconds)
{
    const ChanSetPtr current = MakeSet({{1, 2, 3, 4}}, 0.5, kStart);
    const ChanSetList sets = {{7, current}};
    FillGraph(m_book, &sets, 7, current);
    const PlotLayer& layer = *m_book->Graph()->Series()[0];
    // Sample 3 at half-second steps lies 1500 ms after the start, so the time reads 08:00:01.500;
    // %l is the wxWidgets format for milliseconds.
    const wxDateTime when = kStart + wxTimeSpan::Milliseconds(1500);
    EXPECT_EQ(layer.PointText(3),
              when.Format("%x %H:%M:%S") + "." + when.Format("%l") + "  4 m3/h");
}

class GraphViewTest : public ShellTest
{
protected:
    // Looks the book up by its window id on each call; the result is null if there is no such
    // window or it has another type.
    DetailBook* Book() const
    {
        return dynamic_cast<DetailBook*>(App().Frame()->FindWindow(DetailBookId()));
    }
};

TEST_F(GraphViewTest, ShowingAndHidingThroughTheSeriesList)
{
    ASSERT_TRUE(Start(Names({CopyOfSample("a.log")})));
    DetailBook* book = Book();
    ASSERT_NE(book, nullptr);
    PlotCtrl* graph = book->Graph();
    PlotListCtrl* list = book->GraphList();
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(list, nullptr);
    // Data set 1, channel 1: flow, velocity and total, each with its unit.
    ASSERT_EQ(graph->Series().size(), 3u);
    EXPECT_EQ(graph->Scales().size(), 3u);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_TRUE(graph->IsPrintable());

    // The view takes the row's activation: the series goes to the end of the
    // layer list and the layout runs again.
    const PlotLayerPtr first = list->LayerAt(0);
    auto activate = [&](long row) {
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
        event.SetEventObject(list);
        event.SetIndex(row);
        list->GetEventHandler()->ProcessEvent(event);
        Pump();
    };
    activate(0);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_EQ(graph->Series().back(), first);
    activate(1);
    activate(2);
    EXPECT_EQ(graph->LeftMargin(), 0);
    EXPECT_FALSE(graph->IsPrintable());
    activate(0);
    EXPECT_TRUE(first->IsVisible());
    // No other series is visible at this point, so the first pen is free again.
    EXPECT_EQ(first->PenIndex(), 0);
    EXPECT_GT(graph->LeftMargin(), 0);

    // A copy of the data set (same conditions) is offered for overlay.
    ChanSetListPtr loaded;
    ASSERT_TRUE(LoadLogFile(SampleLogFile(), loaded));
    DravDataDoc* doc = Documents().front();
    doc->AddDataSets({loaded->front().second});
    auto* view = static_cast<DravDataView*>(doc->GetFirstView());
    // Setting the same data set again makes the view refill the page from the document's longer
    // list; three current series and three offered ones make six.
    view->SetDataSet(view->CurrentNumber(), view->Current());
    EXPECT_EQ(graph->Series().size(), 6u);
    ASSERT_EQ(list->GetItemCount(), 6);
    EXPECT_TRUE(list->IsChecked(0));
    EXPECT_FALSE(list->IsChecked(5));
    EXPECT_EQ(list->GetItemText(5, 1), "3");
}

} // namespace
