// The graph control: zooming, the bounding box, fitting, pens and legend
// rows, copy, the rendered picture and printing.

#include "app/core/config_keys.h"
#include "app/core/user_settings.h"
#include "graph_test_support.h"
#include "settings_sandbox.h"
#include "views/plot_copy.h"
#ifndef _WIN32
#include "views/plot_copy_svg.h"
#endif
#include "views/plot_layer.h"
#include "views/plot_scale.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <climits>
#include <cmath>

namespace {

// Checks how the graph control maps plot coordinates to pixels, by calling it directly, by sending
// it made-up events and by reading back the pixels it draws. Some tests work on a bare PlotCtrl,
// others on the control of a GraphWindow that shows a data set. Along x the plot counts
// milliseconds from the start of a series; along y it holds values divided by their scale's
// factor, so series of different units share one picture. After layers change visibility,
// UpdateBBox or Relayout has to run before the box, margins, pens or legend rows are read.
const wxDateTime kStart(5, wxDateTime::Mar, 2024, 8, 0, 0);

// Both ends are included: Ramp(11, 5, 10) gives 5, 5.5 and so on up to 10. The division by n - 1
// requires n to be at least 2.
std::vector<double> Ramp(size_t n, double from, double to)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = from + (to - from) * double(i) / double(n - 1);
    return v;
}

/// The plot x under a window pixel column.
double XAt(const PlotCtrl& g, int px)
{
    // The left margin's column shows GetPosX(), and a pixel further right adds 1 / GetScaleX().
    // With a margin of 50, a scale of 0.1 and a position of 0, column 60 is 100 ms.
    return g.GetPosX() + (px - g.LeftMargin()) / g.GetScaleX();
}

// One step multiplies a scale by the square root of 2, so ZoomBy(2) doubles it. A single modifier
// limits the zoom to one axis, while both together act like none.
TEST(GraphZoom, ModifiersChooseTheAxes)
{
    const struct
    {
        const char* why;
        bool control, shift;
        double scaleX, scaleY;
    } cases[] = {
        {"plain: both axes", false, false, 2, 2},
        {"control: time only", true, false, 2, 1},
        {"shift: values only", false, true, 1, 2},
        {"both held: both axes", true, true, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        PlotCtrl g;
        g.SetScr(800, 600);
        EXPECT_TRUE(g.ZoomBy(2, c.control, c.shift));
        EXPECT_DOUBLE_EQ(g.GetScaleX(), c.scaleX);
        EXPECT_DOUBLE_EQ(g.GetScaleY(), c.scaleY);
    }
    PlotCtrl g;
    EXPECT_TRUE(g.ZoomBy(1, false, false));
    EXPECT_DOUBLE_EQ(g.GetScaleX(), std::sqrt(2.0)); // one step
    EXPECT_TRUE(g.ZoomBy(-0.2 * 5, false, false));   // five wheel notches back
    EXPECT_NEAR(g.GetScaleX(), 1.0, 1e-12);
}

// Notes the plot coordinates under one pixel and expects them there after the zoom. ZoomBy(3)
// multiplies both scales by about 2.83, so the position has to be corrected or the point would
// slide away.
TEST(GraphZoom, TheAnchorStaysInPlace)
{
    GraphWindow window;
    window.Show(MakeSet({Ramp(100, 0, 50)}, 1.0, kStart));
    PlotCtrl* g = window.Graph();
    const wxPoint anchor(300, 200);
    const double x = XAt(*g, anchor.x);
    const int h = g->GetClientSize().y;
    // Rows count downwards and values upwards, so the distance is taken from the bottom of the
    // plot area, where the value is GetPosY().
    const double y = g->GetPosY() + (h - g->BottomMargin() - anchor.y) / g->GetScaleY();
    ASSERT_TRUE(g->ZoomBy(3, false, false, &anchor));
    EXPECT_NEAR(XAt(*g, anchor.x), x, 1e-6);
    // Scrollbars may have appeared; the value under the anchor row stays.
    const int h2 = g->GetClientSize().y;
    EXPECT_NEAR(g->GetPosY() + (h2 - g->BottomMargin() - anchor.y) / g->GetScaleY(), y,
                1.0 / g->GetScaleY())
        << "within the pixel that whole scroll positions allow";
    // Without an anchor the plot area's bottom-left corner stays.
    const double left = g->GetPosX(), bottom = g->GetPosY();
    ASSERT_TRUE(g->ZoomBy(-1, false, false));
    EXPECT_DOUBLE_EQ(g->GetPosX(), left);
    EXPECT_DOUBLE_EQ(g->GetPosY(), bottom);
}

TEST(GraphZoom, TimeOnlyWheelKeepsTheValueAxisAndTheTimeLabels)
{
    GraphWindow window;
    // Values from 0 up: after fitting, the time axis and its labels sit at
    // the bottom of the window.
    window.Show(MakeSet({Ramp(500, 0, 50)}, 1.0, kStart));
    PlotCtrl* g = window.Graph();
    const double posY = g->GetPosY(), scaleY = g->GetScaleY(), scaleX = g->GetScaleX();
    auto wheel = [&](bool control, bool shift) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.SetPosition(wxPoint(400, 300));
        // A rotation equal to the delta means one notch. wxMouseEvent has no setters for these
        // two, so its public members are written directly.
        event.m_wheelRotation = 120;
        event.m_wheelDelta = 120;
        event.SetControlDown(control);
        event.SetShiftDown(shift);
        event.SetEventObject(g);
        g->GetEventHandler()->ProcessEvent(event);
        PumpEvents();
    };
    for (int notch = 0; notch < 4; ++notch) {
        wheel(true, false);
        SCOPED_TRACE(notch);
        EXPECT_GT(g->GetScaleX(), scaleX);
        EXPECT_EQ(g->GetScaleY(), scaleY);
        // Value 0 stays at the bottom of the plot area, whose height the
        // horizontal scrollbar shortened: its labels stay in the window.
        EXPECT_EQ(g->GetPosY(), posY) << "the scrollbar that appeared must not move the values";
    }
    // The scrollbars agree with the view: scrolling by nothing changes nothing.
    SettleLayout(*g);
    // A thumb release at the present scroll position makes the control take its view from the
    // scrollbar again; if the two disagreed, the values would jump here.
    wxScrollWinEvent scroll(wxEVT_SCROLLWIN_THUMBRELEASE, g->GetScrollPos(wxVERTICAL), wxVERTICAL);
    scroll.SetEventObject(g);
    g->GetEventHandler()->ProcessEvent(scroll);
    // Scroll positions are whole pixels, so the value position may come back up to one pixel away.
    EXPECT_NEAR(g->GetPosY(), posY, 1.0 / scaleY);
    // Shift alone still zooms the values only.
    wheel(false, true);
    EXPECT_GT(g->GetScaleY(), scaleY);
}

TEST(GraphZoom, LimitsAbandonTheWholeStep)
{
    PlotCtrl g;
    g.SetScaleX(0.9e10);
    g.SetScaleY(1);
    // From 0.9e10 one step would reach about 1.27e10, past the upper limit of 1e10. ZoomBy then
    // returns false and changes neither scale, although the value axis alone had room.
    EXPECT_FALSE(g.ZoomBy(1, false, false));
    EXPECT_EQ(g.GetScaleX(), 0.9e10);
    EXPECT_EQ(g.GetScaleY(), 1) << "the value axis must not move alone";
    EXPECT_TRUE(g.ZoomBy(1, false, true)); // values only is still allowed
    int steps = 0;
    while (g.ZoomBy(1, true, false) && steps < 1000)
        ++steps;
    EXPECT_LE(g.GetScaleX(), 1e10);
    // At the lower end, one step back from 1.2e-10 would give about 0.85e-10, which is refused
    // too.
    g.SetScaleY(1.2e-10);
    EXPECT_FALSE(g.ZoomBy(-1, false, true));
    EXPECT_EQ(g.GetScaleY(), 1.2e-10);
}

// Builds scales and layers by hand to check the box on its own. After division by the factors the
// first series spans 0.5 to 1 and the second -1 to about -0.33.
TEST(GraphBox, IncludesTheOriginAndCountsOnlyVisibleSeries)
{
    const ChanSetPtr set =
        MakeSet({Ramp(11, 5, 10), Ramp(11, -3, -1)}, 1.0, kStart, SetTraits(), {"m", "s"});
    PlotCtrl g;
    auto positive = std::make_shared<PlotScale>(set->data->columns[0]);
    auto negative = std::make_shared<PlotScale>(set->data->columns[1]);
    auto a = std::make_shared<PlotLayer>(set->data, 0, 1, positive, true);
    auto b = std::make_shared<PlotLayer>(set->data, 1, 1, negative, false);
    g.AddScale(positive);
    g.AddScale(negative);
    g.AddLayer(a);
    g.AddLayer(b);
    ASSERT_TRUE(g.UpdateBBox());
    EXPECT_EQ(g.GetMinX(), 0);
    // Eleven samples one second apart put the last one at 10000 ms; the box runs one interval
    // further, to 11 * 1000.
    EXPECT_EQ(g.GetMaxX(), 11000);
    EXPECT_EQ(g.GetMinY(), 0) << "widened down to the origin";
    EXPECT_EQ(g.GetMaxY(), 1); // 10 / factor 10
    a->SetVisible(false);
    b->SetVisible(true);
    ASSERT_TRUE(g.UpdateBBox());
    EXPECT_EQ(g.GetMinY(), -1);
    EXPECT_EQ(g.GetMaxY(), 0) << "widened up to the origin";
    b->SetVisible(false);
    EXPECT_FALSE(g.UpdateBBox());
}

TEST(GraphFit, ZeroHeightBoxAndNegativeValues)
{
    GraphWindow window;
    window.Show(MakeSet({std::vector<double>(30, 0.0)}, 1.0, kStart));
    // The box runs from 0 to 0, so no scale can be had by dividing the window's height by it; a
    // usable scale of 1 has to remain.
    EXPECT_EQ(window.Graph()->GetScaleY(), 1);
    EXPECT_EQ(window.Graph()->GetPosY(), 0);

    window.Show(MakeSet({Ramp(30, -4, 2)}, 1.0, kStart));
    PlotCtrl* g = window.Graph();
    // Value 0 (the time axis) lies inside the plot area.
    const double row = g->GetPosY() * g->GetScaleY();
    EXPECT_LT(row, 0);
    EXPECT_GT(row, -(g->GetScrY() - g->BottomMargin() - g->TopMargin()));
    EXPECT_DOUBLE_EQ(g->GetPosY(), -1);
    EXPECT_DOUBLE_EQ(g->GetPosX(), 0);
}

// A layer keeps its pen while it is visible and gives it up when hidden, so that the pen can be
// handed out again. Legend rows count the visible layers in list order.
TEST(GraphLayout, PensAndLegendRowsAfterHideAndShow)
{
    GraphWindow window;
    const auto layers =
        window.Show(MakeSet({Ramp(10, 0, 1), Ramp(10, 0, 2), Ramp(10, 0, 3)}, 1.0, kStart));
    PlotCtrl* g = window.Graph();
    auto state = [&] {
        std::vector<std::pair<int, int>> s; // pen, row of each layer in creation order
        for (const auto& layer : layers)
            s.emplace_back(layer->PenIndex(), layer->IsVisible() ? layer->LegendRow() : -1);
        return s;
    };
    using V = std::vector<std::pair<int, int>>;
    EXPECT_EQ(state(), (V{{0, 0}, {1, 1}, {2, 2}}));

    // Hiding and showing moves a series to the end with a fresh pen, as the
    // series list does.
    auto toggle = [&](const PlotLayerPtr& layer) {
        // Removing and adding again puts the layer last. Relayout gives out pens and rows from
        // that order, so it has to follow both calls.
        layer->SetVisible(!layer->IsVisible());
        g->RemoveLayer(layer);
        g->AddLayer(layer);
        g->Relayout();
    };
    toggle(layers[0]);
    EXPECT_EQ(state(), (V{{-1, -1}, {1, 0}, {2, 1}}));
    toggle(layers[0]);
    EXPECT_EQ(state(), (V{{0, 2}, {1, 0}, {2, 1}}));
    toggle(layers[1]);
    toggle(layers[1]);
    // Layer 1 gets pen 1 back, as 0 and 2 are in use, and goes behind layers 2 and 0, which is why
    // the rows read 1, 2, 0.
    EXPECT_EQ(state(), (V{{0, 1}, {1, 2}, {2, 0}}));
    EXPECT_EQ(g->Series().back(), layers[1]);
}

TEST(GraphLayout, NoVisibleSeriesMeansNoAxesNoCopyNoPrint)
{
    GraphWindow window;
    const auto layers = window.Show(MakeSet({Ramp(10, 0, 1)}, 1.0, kStart));
    PlotCtrl* g = window.Graph();
    auto copyEnabled = [&] {
        wxUpdateUIEvent update(wxID_COPY);
        // Starts from disabled, so a true result has to come from a handler. Processing the event
        // locally keeps parent windows from answering instead.
        update.Enable(false);
        g->ProcessWindowEventLocally(update);
        return update.GetEnabled();
    };
    EXPECT_GT(g->LeftMargin(), 0);
    EXPECT_TRUE(g->IsPrintable());
    EXPECT_TRUE(copyEnabled());
    layers[0]->SetVisible(false);
    g->Relayout();
    EXPECT_EQ(g->LeftMargin(), 0);
    EXPECT_FALSE(g->IsPrintable());
    EXPECT_FALSE(copyEnabled());
    // Only the background is left.
    const wxImage image = window.Render();
    for (int y = 0; y < image.GetHeight(); y += 3)
        for (int x = 0; x < image.GetWidth(); x += 3)
            ASSERT_EQ(image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y), 3 * 255)
                << x << "," << y;
}

// Reads single pixels at places computed from the margins. The value 2 divided by a factor of 2 is
// 1, the top of the box, well away from the time axis.
TEST(GraphPicture, AxisLineAndSeriesPixels)
{
    GraphWindow window(wxSize(700, 450));
    // A flat series at 2: after fitting it runs along the top of the box.
    window.Show(MakeSet({std::vector<double>(40, 2.0)}, 1.0, kStart));
    PlotCtrl* g = window.Graph();
    const wxImage image = window.Render();
    const int L = g->LeftMargin();
    ASSERT_GT(L, 12);
    const int middle = g->TopMargin() + (g->GetScrY() - g->TopMargin() - g->BottomMargin()) / 2;
    // The value axis at the plot area's left edge, in the axis' grey.
    EXPECT_EQ(image.GetRed(L, middle), 128);
    EXPECT_EQ(image.GetGreen(L, middle), 128);
    EXPECT_EQ(image.GetBlue(L, middle), 128);
    EXPECT_EQ(image.GetRed(L + 5, middle), 255);
    // The time axis along value 0, the bottom of the plot area.
    const int axisRow = g->GetScrY() - g->BottomMargin();
    EXPECT_EQ(image.GetRed(L + 100, axisRow), 128);
    // The series in the first pen's colour (black), along the top.
    const int top = g->TopMargin();
    EXPECT_EQ(image.GetRed(L + 100, top), 0);
    EXPECT_EQ(image.GetGreen(L + 100, top), 0);
    EXPECT_EQ(image.GetBlue(L + 100, top), 0);
    EXPECT_EQ(image.GetRed(L + 100, top + 3), 255);
}

TEST(GraphPicture, GridLinesOnlyOnTheInnermostAxis)
{
    GraphWindow window(wxSize(700, 450));
    window.Show(MakeSet({Ramp(40, 0, 2), Ramp(40, 0, 500)}, 1.0, kStart, SetTraits(), {"m", "l"}));
    PlotCtrl* g = window.Graph();
    ASSERT_EQ(g->Scales().size(), 2u);
    // Counts pixels darker than near white whose red and blue are equal, so the grid lines need
    // not have one exact shade.
    auto greyPixelsInRow = [&](const wxImage& image, int y) {
        int grey = 0;
        for (int x = g->LeftMargin() + 1; x < image.GetWidth() - 20; ++x)
            grey += image.GetRed(x, y) < 250 && image.GetRed(x, y) == image.GetBlue(x, y);
        return grey;
    };
    const PlotScalePtr& inner = g->Scales().back(); // the last visible axis is at x = 0
    wxBitmap probe(10, 10);
    // Computing ticks takes a device context, and a memory DC can be used only once a bitmap is
    // selected into it.
    wxMemoryDC dc(probe);
    inner->ComputeTicks(dc, *g);
    // A tick in the middle of the plot area, away from the time axis.
    const int mid = g->GetOriginY() / 2;
    double tick = inner->FirstTick();
    // Climbs tick by tick until the row is at or above the middle; larger ticks give smaller rows,
    // as rows count from the top. Tick 0 is skipped because the time axis runs there even without
    // a grid, and 1e-9 allows for rounding in the added steps.
    while (std::floor(g->GetScaleY() * (g->GetPosY() - tick)) + g->GetOriginY() > mid ||
           std::abs(tick) < 1e-9)
        tick += inner->TickStep();
    const int row = int(std::floor(g->GetScaleY() * (g->GetPosY() - tick))) + g->GetOriginY();
    EXPECT_EQ(greyPixelsInRow(window.Render(), row), 0);
    g->SetShowGrid(true);
    EXPECT_GT(greyPixelsInRow(window.Render(), row), 50);
}

// The sandbox is a member, so it exists before a test body writes margins and is gone after it,
// separately for each test.
class GraphSettingsTest : public ::testing::Test
{
protected:
    SettingsSandbox m_settings;
};

TEST_F(GraphSettingsTest, PrintFitsTheWholeGraphInsideTheMargins)
{
    GraphWindow window;
    const ChanSetPtr set =
        MakeSet({Ramp(200, -1, 3), Ramp(200, 0, 9)}, 1.0, kStart, SetTraits(), {"m", "l"});
    window.Show(set);
    PlotCtrl* g = window.Graph();
    // Zoomed into a corner on screen; the print shows everything.
    g->ZoomBy(8, false, false);
    // ZoomBy(8) multiplies the scales by 2 to the power 4, that is 16.
    const double screenScale = g->GetScaleX();

    cfg::margin_left.Write(20);
    cfg::margin_right.Write(10);
    cfg::margin_top.Write(15);
    cfg::margin_bottom.Write(5);
    wxBitmap page(1100, 800, 24);
    wxMemoryDC dc(page);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const wxSize mm = dc.GetSizeMM();
    ASSERT_GT(mm.x, 0);
    // Converts millimetres to pixels. Multiplying before dividing keeps the whole-number result
    // within a pixel: on a page 291 mm wide, 20 * 1100 / 291 gives 75, while 1100 / 291 * 20 would
    // give 60.
    const int left = 20 * 1100 / mm.x, right = 1100 - 10 * 1100 / mm.x;
    const int top = 15 * 800 / mm.y, bottom = 800 - 5 * 800 / mm.y;
    g->PrintTo(dc, false);
    // The bitmap has to be released from the DC before its contents are read.
    dc.SelectObject(wxNullBitmap);
    const wxImage image = page.ConvertToImage();

    // Starts as an empty rectangle with its minimum beyond its maximum, so the first printed pixel
    // sets all four sides; maxX stays -1 on a blank page.
    int minX = 1100, maxX = -1, minY = 800, maxY = -1;
    bool colour = false;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1100; ++x) {
            const int r = image.GetRed(x, y), gr = image.GetGreen(x, y), b = image.GetBlue(x, y);
            if (r == 255 && gr == 255 && b == 255)
                continue;
            colour = colour || r != gr || gr != b;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    ASSERT_GE(maxX, 0) << "nothing printed";
    EXPECT_GE(minX, left);
    EXPECT_LT(maxX, right);
    EXPECT_GE(minY, top);
    EXPECT_LT(maxY, bottom);
    // The axes start at the left margin, and the fitted box reaches across.
    EXPECT_LE(minX, left + 12);
    EXPECT_GT(maxX, right - 60);
    EXPECT_FALSE(colour) << "black and white printing";
    EXPECT_EQ(g->GetScaleX(), screenScale) << "the screen's view is not changed";
}

TEST_F(GraphSettingsTest, PrintedHeadingSitsAboveTheGraphInsideTheMargins)
{
    GraphWindow window;
    window.Show(MakeSet({Ramp(200, 0, 3)}, 1.0, kStart));
    PlotCtrl* g = window.Graph();
    const wxSize size(1100, 800);
    struct Printed
    {
        int firstGrey = -1;            // the top of the value axis line
        int textRows = 0;              // rows above it with black pixels
        int minX = INT_MAX, maxX = -1; // of everything printed
    };
    auto print = [&](const PageHeading& heading) {
        wxBitmap page(size.x, size.y, 24);
        {
            // The DC lives in its own block, so it lets go of the bitmap before the conversion to
            // an image.
            wxMemoryDC dc(page);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            g->PrintTo(dc, true, heading);
        }
        const wxImage image = page.ConvertToImage();
        Printed p;
        // This pass has to finish first, because counting text rows needs the top of the axis. If
        // no grey is found, no row counts as text.
        for (int y = 0; y < size.y && p.firstGrey < 0; ++y)
            for (int x = 0; x < size.x; ++x)
                if (image.GetRed(x, y) == 128 && image.GetGreen(x, y) == 128 &&
                    image.GetBlue(x, y) == 128)
                    p.firstGrey = y;
        for (int y = 0; y < size.y; ++y) {
            bool black = false;
            for (int x = 0; x < size.x; ++x) {
                const int sum = image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y);
                if (sum == 3 * 255)
                    continue;
                p.minX = std::min(p.minX, x);
                p.maxX = std::max(p.maxX, x);
                // A sum below 300 means dark text; the axis grey adds up to 384 and is not taken
                // for it.
                black = black || sum < 3 * 100;
            }
            p.textRows += black && y < p.firstGrey;
        }
        return p;
    };
    cfg::margin_left.Write(10);
    cfg::margin_right.Write(10);
    wxBitmap probe(size.x, size.y, 24);
    const int mmX = wxMemoryDC(probe).GetSizeMM().x;
    ASSERT_GT(mmX, 0);
    const int left = 10 * size.x / mmX, right = size.x - 10 * size.x / mmX;

    const Printed plain = print(PageHeading());
    EXPECT_EQ(plain.textRows, 0);
    const Printed headed = print({"a.log, data set 1, channel CH1", "Printed 05/03/24 09:00"});
    EXPECT_GT(headed.textRows, 6) << "the heading's text";
    // The axis has to drop by more than the number of text rows, not merely move a little.
    EXPECT_GT(headed.firstGrey, plain.firstGrey + headed.textRows)
        << "the graph moved down below it";
    // A title longer than the page is shortened, not run off the paper.
    const Printed longTitle = print({wxString('W', 400), "Printed 05/03/24 09:00"});
    EXPECT_GE(longTitle.minX, left);
    EXPECT_LT(longTitle.maxX, right);
}

// Windows takes an enhanced metafile instead (the Windows suite's metafile
// test).
#ifndef _WIN32
TEST(GraphCopy, BitmapAndSvgOnTheClipboardPosix)
{
    GraphWindow window(wxSize(500, 300));
    window.Show(MakeSet({Ramp(40, 0, 2)}, 1.0, kStart));
    // The SVG is made directly here, without the clipboard, so a failure in drawing can be told
    // from one in copying.
    const std::string svg =
        DrawSvgPicture(wxSize(500, 300), [&](wxDC& dc) { window.Graph()->DrawLayers(dc); });
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("path"), std::string::npos) << "the series and axes are drawn";

    window.Graph()->PlotCopy();
    PumpEvents();
    // The clipboard has to be open for the queries and the transfer below, and closed again
    // afterwards for others to use it.
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDF_BITMAP));
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDataFormat(kSvgMimeType)));
    wxBitmapDataObject bitmap;
    EXPECT_TRUE(wxTheClipboard->GetData(bitmap));
    EXPECT_EQ(bitmap.GetBitmap().GetWidth(), window.Graph()->GetClientSize().x);
    wxTheClipboard->Clear();
    wxTheClipboard->Close();
}
#endif

// Locking sets both scales to their mean, (2 + 4) / 2 = 3. Unlocking keeps that value, and the
// zoom that follows runs with the lock off.
TEST(GraphWindowBase, LockAspectAndMenuZoom)
{
    GraphWindow window;
    window.Show(MakeSet({Ramp(10, 0, 1)}, 1.0, kStart));
    PlotCtrl* g = window.Graph();
    g->SetScaleX(2);
    g->SetScaleY(4);
    wxCommandEvent lock(wxEVT_MENU, plotID_LOCKASPECT);
    g->ProcessWindowEventLocally(lock);
    EXPECT_TRUE(g->GetLockAspect());
    EXPECT_EQ(g->GetScaleX(), 3);
    EXPECT_EQ(g->GetScaleY(), 3);
    EXPECT_TRUE(g->ContextMenu()->IsChecked(plotID_LOCKASPECT));
    g->ProcessWindowEventLocally(lock);
    EXPECT_FALSE(g->GetLockAspect());
    EXPECT_EQ(g->GetScaleX(), 3);

    // Zoom in about the clicked point: it moves to the centre, then doubles.
    const wxSize client = g->GetClientSize();
    g->SetPosX(0);
    g->SetPosY(0);
    g->SetClicked(10, 20);
    wxCommandEvent zoom(wxEVT_MENU, plotID_ZOOM_IN);
    g->ProcessWindowEventLocally(zoom);
    // The position moves by the clicked point's distance from the window's centre, divided by the
    // scale of 3 that held before doubling. In a window 400 wide that is (10 - 200) / 3, about
    // -63.3. For y the sign is reversed because values grow upwards.
    EXPECT_DOUBLE_EQ(g->GetPosX(), (10 - client.x / 2) / 3.0);
    EXPECT_DOUBLE_EQ(g->GetPosY(), (client.y / 2 - 20) / 3.0);
    EXPECT_EQ(g->GetScaleX(), 6);
    EXPECT_EQ(g->GetScaleY(), 6);
}

// The first flag selects time and the second values, in the order in which ZoomBy takes control
// and shift. With neither, the cursor is a cross, although ZoomBy would then change both axes.
TEST(GraphCursor, ModifierKeysChooseTheZoomCursor)
{
    GraphWindow window;
    PlotCtrl* g = window.Graph();
    g->UpdateCursor(true, true);
    EXPECT_EQ(g->ShownCursor(), ZoomCursor::Both);
    g->UpdateCursor(true, false);
    EXPECT_EQ(g->ShownCursor(), ZoomCursor::TimeOnly);
    g->UpdateCursor(false, true);
    EXPECT_EQ(g->ShownCursor(), ZoomCursor::ValuesOnly);
    g->UpdateCursor(false, false);
    EXPECT_EQ(g->ShownCursor(), ZoomCursor::Cross);
    // The pictures: 32 x 32, transparent around, opaque at the hot spot.
    const wxImage both = ZoomCursorImage(ZoomCursor::Both);
    ASSERT_EQ(both.GetSize(), wxSize(32, 32));
    EXPECT_TRUE(both.HasMask());
    const auto isMask = [](const wxImage& i, int x, int y) {
        return i.GetRed(x, y) == i.GetMaskRed() && i.GetGreen(x, y) == i.GetMaskGreen() &&
               i.GetBlue(x, y) == i.GetMaskBlue();
    };
    EXPECT_TRUE(isMask(both, 31, 0));
    EXPECT_FALSE(isMask(both, 6, 6));
    EXPECT_TRUE(isMask(both, 16, 27)) << "no arrow on the plain magnifier";
    EXPECT_FALSE(isMask(ZoomCursorImage(ZoomCursor::TimeOnly), 16, 27));
    EXPECT_FALSE(isMask(ZoomCursorImage(ZoomCursor::ValuesOnly), 27, 20));
}

} // namespace
