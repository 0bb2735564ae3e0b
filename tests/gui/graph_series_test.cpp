// Drawing range, decimation, gaps and clipping of a series.

#include "graph_test_support.h"
#include "views/line_clip.h"
#include "views/plot_layer.h"
#include "views/plot_scale.h"
#include "views/polyline_stroke.h"
#include "views/series_blocks.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <set>

namespace {

const wxDateTime kStart(5, wxDateTime::Mar, 2024, 8, 0, 0);

PlotLayerPtr LayerOf(const ChanSetPtr& set, size_t column = 0)
{
    auto axis = std::make_shared<PlotScale>(set->data->columns[column]);
    return std::make_shared<PlotLayer>(set->data, column, 1, axis, true);
}

std::vector<size_t> DrawnSamples(const PlotLayer& layer, size_t begin, size_t end, size_t step)
{
    std::vector<size_t> samples;
    layer.ForEachPoint(begin, end, step, [&](size_t i, bool) { samples.push_back(i); });
    return samples;
}

bool IsWhite(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
}

/// Compares a drawing from the columns' extents with the one of every
/// sample. Without NaN the pixels are the same. Where runs of numbers
/// between NaN in one column are drawn as one line, they cover the same
/// rows, but the rasteriser leaves out the end pixel of a line that a NaN
/// cuts short, which the one line then covers: a pixel may differ only next
/// to a pixel both drawings ink.
void ExpectSameDrawing(const wxImage& every, const wxImage& columns, bool gaps)
{
    ASSERT_EQ(every.GetSize(), columns.GetSize());
    auto ink = [](const wxImage& image, int x, int y) {
        return y >= 0 && y < image.GetHeight() && !IsWhite(image, x, y);
    };
    int differ = 0, stray = 0, inked = 0;
    wxPoint firstStray;
    for (int y = 0; y < every.GetHeight(); ++y)
        for (int x = 0; x < every.GetWidth(); ++x) {
            inked += ink(every, x, y);
            if (ink(every, x, y) == ink(columns, x, y))
                continue;
            ++differ;
            bool edge = false;
            for (const wxPoint& d : {wxPoint(0, -1), wxPoint(0, 1), wxPoint(-1, 0), wxPoint(1, 0)})
                edge = edge || (x + d.x >= 0 && x + d.x < every.GetWidth() &&
                                ink(every, x + d.x, y + d.y) && ink(columns, x + d.x, y + d.y));
            if (!gaps || !edge)
                if (stray++ == 0)
                    firstStray = wxPoint(x, y);
        }
    EXPECT_EQ(stray, 0) << "first at " << firstStray.x << "," << firstStray.y << " of " << differ
                        << " differing";
    EXPECT_GT(inked, 0);
}

TEST(GraphSeries, MillionSamplesFittedIntoThousandPixelsStepBy256)
{
    const ChanSetPtr set = MakeSet({std::vector<double>(1000000, 1.0)}, 1.0, kStart);
    const PlotLayerPtr layer = LayerOf(set);
    PlotCtrl graph;
    graph.SetScr(1000, 600);
    graph.SetScaleX(1e-6); // 10^9 ms over 1000 pixels
    PlotLayer::Range r = layer->DrawingRange(graph);
    EXPECT_EQ(r.step, 256u);
    EXPECT_EQ(r.first, 0u);
    EXPECT_EQ(r.end, 1000000u);

    // One pixel per sample, looking at the middle: every sample, and only
    // the window's samples plus two.
    graph.SetScaleX(1e-3);
    graph.SetPosX(500000 * 1000.0);
    r = layer->DrawingRange(graph);
    EXPECT_EQ(r.step, 1u);
    EXPECT_EQ(r.first, 500000u);
    EXPECT_EQ(r.end, 501002u);

    // Scrolled beyond the end: nothing to draw.
    graph.SetPosX(2e9);
    r = layer->DrawingRange(graph);
    EXPECT_EQ(r.end, 1000000u);
    EXPECT_GE(r.first, r.end);
}

TEST(GraphSeries, PyramidAgreesWithLookingAtEverySample)
{
    // Runs of NaN of every length, repeated values (ties) and spikes.
    std::mt19937 random(7);
    std::vector<double> values(6000);
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = double(random() % 50);
        if (random() % 9 == 0)
            values[i] = NAN;
    }
    for (size_t i = 3000; i < 3100; ++i)
        values[i] = NAN;
    const SeriesBlocks blocks(values.data(), values.size());
    auto same = [](const BlockPoints& a, const BlockPoints& b) {
        if (a.count != b.count || a.gaps != b.gaps || a.lead != b.lead || a.trail != b.trail ||
            a.samples != b.samples)
            return false;
        for (size_t j = 0; j < a.count; ++j)
            if (a.index[j] != b.index[j])
                return false;
        return true;
    };
    // Every aligned power-of-two block, as drawing asks for them.
    for (size_t step = 1; step <= 8192; step *= 2)
        for (size_t s = 0; s < values.size(); s += step)
            ASSERT_TRUE(same(blocks.Block(s, s + step), blocks.Scan(s, s + step)))
                << "block " << s << " of " << step;
    // Arbitrary ranges, as the end of a drawing range cuts the last block.
    for (int k = 0; k < 2000; ++k) {
        size_t a = random() % values.size(), b = random() % (values.size() + 1);
        if (a > b)
            std::swap(a, b);
        ASSERT_TRUE(same(blocks.Block(a, b), blocks.Scan(a, b))) << a << ".." << b;
    }
    EXPECT_GT(blocks.PyramidBytes(), 0u);
}

TEST(GraphSeries, ExtentPyramidAgreesWithLookingAtEverySample)
{
    // Runs of NaN of every length, a block of NaN only, ties and spikes.
    std::mt19937 random(11);
    std::vector<double> values(5000);
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = double(random() % 40) - 20;
        if (random() % 7 == 0)
            values[i] = NAN;
    }
    for (size_t i = 2048; i < 2200; ++i)
        values[i] = NAN;
    values[777] = 1e300;
    values[3333] = -1e300;
    const SeriesExtents extents(values.data(), values.size());
    auto check = [&](size_t a, size_t b) {
        SCOPED_TRACE(testing::Message() << a << ".." << b);
        const RangeExtent fast = extents.Extent(a, b), slow = extents.Scan(a, b);
        ASSERT_EQ(fast.valid, slow.valid);
        ASSERT_EQ(fast.nan, slow.nan);
        if (slow.valid) {
            ASSERT_EQ(fast.lo, slow.lo);
            ASSERT_EQ(fast.hi, slow.hi);
        }
        // The runs of numbers, as a loop over the samples finds them.
        std::vector<std::vector<double>> expected, got;
        for (size_t i = std::min(a, values.size()); i < std::min(b, values.size()); ++i) {
            if (std::isnan(values[i]))
                continue;
            if (i == a || std::isnan(values[i - 1]))
                expected.push_back({double(i), double(i), values[i], values[i]});
            std::vector<double>& run = expected.back();
            run[1] = double(i);
            run[2] = std::min(run[2], values[i]);
            run[3] = std::max(run[3], values[i]);
        }
        extents.ForEachRun(a, b, [&](size_t first, size_t last, double lo, double hi) {
            got.push_back({double(first), double(last), lo, hi});
        });
        ASSERT_EQ(got, expected);
    };
    check(0, values.size());
    check(2048, 2200); // NaN only
    check(4990, 6000); // past the end
    check(10, 10);     // empty
    for (int k = 0; k < 3000; ++k) {
        size_t a = random() % values.size(), b = random() % (values.size() + 1);
        if (a > b)
            std::swap(a, b);
        check(a, b);
    }
    EXPECT_GT(extents.PyramidBytes(), 0u);
}

TEST(GraphSeries, ColumnDecimationDrawsWhatEverySampleDraws)
{
    // Inputs that stress the columns: fast noise with one-sample spikes,
    // NaN runs of every length and lone numbers between NaN, a constant
    // series, and one shorter than the plot area is wide.
    std::mt19937 random(5);
    std::vector<double> noisy(60000), holes(60000), islands(60000), steps(60000), flat(60000, 3.0),
        ramp(300);
    for (size_t i = 0; i < noisy.size(); ++i) {
        noisy[i] = std::sin(double(i) / 900) * 40 + double(random() % 1000) / 100;
        holes[i] = noisy[i];
        if (random() % 50 == 0)
            holes[i] = NAN;
        // Short runs far above the line between two NaN: their column's
        // runs do not join up, and it must not be drawn as one line.
        islands[i] = i % 997 < 5 ? (i % 997 == 0 || i % 997 == 4 ? NAN : 90.0) : noisy[i] / 4;
        // Level steps at a NaN: in the step's column, blocks of numbers
        // far apart, whose rows do not touch.
        steps[i] = i % 1500 == 0 ? NAN : (i / 1500) % 2 ? 80 + noisy[i] / 10 : noisy[i] / 10;
    }
    noisy[31111] = 95;
    noisy[31112] = -60;
    for (size_t i = 20000; i < 23000; ++i)
        holes[i] = NAN;
    for (size_t i = 40001; i < 40400; i += 2)
        holes[i] = NAN; // lone numbers between NaN
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = std::fmod(double(i) * 7.3, 11.0);
    const struct
    {
        const char* name;
        std::vector<double> values;
    } inputs[] = {{"noisy", noisy}, {"holes", holes}, {"islands", islands},
                  {"steps", steps}, {"flat", flat},   {"short", ramp}};
    // Views: fitted; zoomed into time and panned to cut the series at the
    // plot area's edges; zoomed in on values so that the line leaves the
    // plot area at top and bottom; zoomed out so the series covers part of
    // the width.
    const struct
    {
        const char* name;
        double timeSteps, valueSteps, panX, panY; // zoom steps; pans in pixels
    } views[] = {{"fitted", 0, 0, 0, 0},
                 {"time zoomed", 5, 0, 3333.3, 0},
                 {"values zoomed", 0, 4, 500, -300},
                 {"both", 3, 3, 7777.7, 150},
                 {"zoomed out", -3, 0, 0, 0},
                 {"panned left", 2, 0, -250.5, 0}};
    GraphWindow window(wxSize(700, 450));
    for (const auto& input : inputs) {
        const auto layers = window.Show(MakeSet({input.values}, 1.0, kStart));
        PlotCtrl* g = window.Graph();
        const double fitPosX = g->GetPosX(), fitPosY = g->GetPosY();
        const double fitScaleX = g->GetScaleX(), fitScaleY = g->GetScaleY();
        for (const auto& view : views) {
            SCOPED_TRACE(testing::Message() << input.name << ", " << view.name);
            g->SetScaleX(fitScaleX * std::pow(2.0, view.timeSteps / 2));
            g->SetScaleY(fitScaleY * std::pow(2.0, view.valueSteps / 2));
            g->SetPosX(fitPosX + view.panX / g->GetScaleX());
            g->SetPosY(fitPosY + view.panY / g->GetScaleY());
            layers[0]->SetColumnDecimation(false);
            const wxImage every = window.Render();
            layers[0]->SetColumnDecimation(true);
            const wxImage columns = window.Render();
            ASSERT_EQ(every.GetSize(), columns.GetSize());
            const bool gaps = std::any_of(input.values.begin(), input.values.end(),
                                          [](double v) { return std::isnan(v); });
            ExpectSameDrawing(every, columns, gaps);
        }
    }
}

/// `layer` alone drawn on `graph`'s view as the window draws its layers.
wxImage Drawn(PlotCtrl& graph, const PlotLayerPtr& layer)
{
    const wxSize size = graph.GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetDeviceOrigin(graph.GetOriginX(), graph.GetOriginY());
        layer->Plot(dc, graph);
    }
    return bitmap.ConvertToImage();
}

TEST(GraphSeries, ColumnsKeptFromTheLastDrawingDrawWhatEverySampleDraws)
{
    // A drawing keeps what each column drawn as one run (or as nothing)
    // drew; the next finds the columns whose samples are the same again:
    // all of them when the view stays, most after a pan by whole pixels, a
    // few after a zoom. Those must draw as if every sample were walked: the
    // line, its gaps and where it starts again after a NaN.
    std::mt19937 random(9);
    std::vector<double> noisy(80000), marks(80000);
    for (size_t i = 0; i < noisy.size(); ++i) {
        noisy[i] = std::sin(double(i) / 700) * 30 + double(random() % 1000) / 50;
        marks[i] = random() % 150 == 0 ? NAN : noisy[i];
    }
    noisy[40000] = marks[40000] = 90; // a spike that a stale column would lose or move
    for (size_t i = 50000; i < 52000; ++i)
        marks[i] = NAN; // columns of NaN only
    // Each step from the view before; the pans move the columns' samples
    // by whole columns, the zoom and the sub-pixel pan do not.
    const struct
    {
        const char* why;
        double zoomSteps, panPixels;
    } steps[] = {{"the same view again", 0, 0},    {"zoomed in", 3, 0},
                 {"panned 7 pixels", 0, 7},        {"panned back 7 pixels", 0, -7},
                 {"panned 200 pixels", 0, 200},    {"zoomed out a notch", -0.2, 0},
                 {"panned a third pixel", 0, 0.3}, {"panned 7 pixels more", 0, 7}};
    GraphWindow window(wxSize(600, 400));
    for (const auto* values : {&noisy, &marks}) {
        SCOPED_TRACE(values == &marks ? "status marks" : "numbers only");
        const ChanSetPtr set = MakeSet({*values}, 1.0, kStart);
        const auto layers = window.Show(set);
        PlotCtrl* g = window.Graph();
        g->SetScaleX(g->GetScaleX() * 2);
        window.Render(); // the drawing the first step finds its columns in
        for (const auto& step : steps) {
            SCOPED_TRACE(step.why);
            g->SetScaleX(g->GetScaleX() * std::pow(2.0, step.zoomSteps / 2));
            g->SetPosX(g->GetPosX() + step.panPixels / g->GetScaleX());
            // The same drawing by a layer that has drawn nothing before.
            const wxImage kept = Drawn(*g, layers[0]), fresh = Drawn(*g, LayerOf(set));
            int differ = 0;
            for (int y = 0; y < fresh.GetHeight(); ++y)
                for (int x = 0; x < fresh.GetWidth(); ++x)
                    differ += IsWhite(fresh, x, y) != IsWhite(kept, x, y);
            EXPECT_EQ(differ, 0);
            const wxImage columns = window.Render();
            layers[0]->SetColumnDecimation(false);
            const wxImage every = window.Render();
            layers[0]->SetColumnDecimation(true);
            ExpectSameDrawing(every, columns, values == &marks);
        }
    }
}

TEST(GraphSeries, PolylinesStrokeAsTheContextDrawsThem)
{
    // The series' pieces skip the toolkit's own path and go into one
    // stroke; every pixel must be the one DrawLines and DrawPoint give
    // piece by piece: lines of the graph's shape (a vertical run per column,
    // then on to the next one) broken into pieces that overlap and touch,
    // lone points among them, at a moved origin, with the screen pens'
    // colours, ends and joins; and pens or contexts that are left to the
    // toolkit (dashes, a wide pen, a scaled context).
    std::mt19937 random(3);
    std::vector<wxPoint> points;
    std::vector<size_t> starts;
    int y = 150;
    for (int x = 2; x < 290; ++x) {
        if (x % 37 == 0 || x % 53 == 0) {
            starts.push_back(points.size()); // a lone point
            points.emplace_back(x, y + 3);
        }
        if (starts.empty() || x % 23 == 0 || x % 37 == 0 || x % 53 == 0)
            starts.push_back(points.size()); // a new piece, on the column of the last
        for (int k = 0; k < 4; ++k) {
            y = std::min(290, std::max(5, y + int(random() % 41) - 20));
            points.emplace_back(x, y);
        }
    }
    points.emplace_back(points.back().x + 9, points.back().y); // a horizontal end
    starts.push_back(points.size());
    points.emplace_back(300, 300); // a lone point at the end
    const struct
    {
        const char* why;
        wxPen pen;
        double scale;
    } cases[] = {
        {"butt ends, bevel joins", wxPen(wxColour(128, 0, 0), 1), 1},
        {"round ends and joins", wxPen(wxColour(0, 0, 255), 1), 1},
        {"mitre joins", wxPen(wxColour(0, 128, 128), 1), 1},
        {"dots", wxPen(*wxBLACK, 1, wxPENSTYLE_DOT), 1},
        {"two pixels wide", wxPen(*wxBLACK, 2), 1},
        {"a scaled context", wxPen(wxColour(128, 0, 0), 1), 1.5},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].why);
        wxPen pen = cases[c].pen;
        if (c != 1) {
            pen.SetCap(wxCAP_BUTT);
            pen.SetJoin(c == 2 ? wxJOIN_MITER : wxJOIN_BEVEL);
        }
        auto draw = [&](bool together) {
            wxBitmap bitmap(320, 320, 24);
            {
                wxMemoryDC dc(bitmap);
                dc.SetBackground(*wxWHITE_BRUSH);
                dc.Clear();
                dc.SetUserScale(cases[c].scale, cases[c].scale);
                dc.SetDeviceOrigin(7, 11);
                // A GDI context (Windows) has no graphics context and draws unsmoothed.
                if (wxGraphicsContext* context = dc.GetGraphicsContext())
                    context->SetAntialiasMode(wxANTIALIAS_NONE);
                dc.SetPen(pen);
                if (together)
                    StrokePolylines(dc, points, starts);
                else
                    DrawPiecesOneByOne(dc, points, starts);
            }
            return bitmap.ConvertToImage();
        };
        const wxImage together = draw(true), apart = draw(false);
        int differ = 0, ink = 0;
        for (int py = 0; py < apart.GetHeight(); ++py)
            for (int px = 0; px < apart.GetWidth(); ++px) {
                differ += together.GetRed(px, py) != apart.GetRed(px, py) ||
                          together.GetGreen(px, py) != apart.GetGreen(px, py) ||
                          together.GetBlue(px, py) != apart.GetBlue(px, py);
                ink += !IsWhite(apart, px, py);
            }
        EXPECT_GT(ink, 1000);
        EXPECT_EQ(differ, 0);
    }
}

TEST(GraphSeries, OneSampleSpikeIsDrawnAtEveryStep)
{
    std::vector<double> values(100000, 0.0);
    values[12345] = 1.0;
    values[54321] = -1.0;
    const PlotLayerPtr layer = LayerOf(MakeSet({values}, 1.0, kStart));
    for (size_t step = 1; step <= 65536; step *= 2) {
        const std::vector<size_t> drawn = DrawnSamples(*layer, 0, values.size(), step);
        const std::set<size_t> set(drawn.begin(), drawn.end());
        EXPECT_TRUE(set.count(12345)) << "step " << step;
        EXPECT_TRUE(set.count(54321)) << "step " << step;
        // In sample order, and never more than four points per block.
        EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
        EXPECT_LE(drawn.size(), 4 * ((values.size() + step - 1) / step));
    }
}

TEST(GraphSeries, NaNBreaksTheLine)
{
    // 0..3 valid, 4 NaN, 5 valid alone, 6 NaN, 7..9 valid.
    std::vector<double> values = {1, 1, 1, 1, NAN, 1, NAN, 1, 1, 1};
    const PlotLayerPtr layer = LayerOf(MakeSet({values}, 1.0, kStart));
    std::vector<std::pair<size_t, bool>> points;
    layer->ForEachPoint(0, values.size(), 1,
                        [&](size_t i, bool piece) { points.emplace_back(i, piece); });
    const std::vector<std::pair<size_t, bool>> expected = {{0, true},  {1, false}, {2, false},
                                                           {3, false}, {5, true},  {7, true},
                                                           {8, false}, {9, false}};
    EXPECT_EQ(points, expected);
    // With blocks of 4 the gaps still separate the pieces.
    points.clear();
    layer->ForEachPoint(0, values.size(), 4,
                        [&](size_t i, bool piece) { points.emplace_back(i, piece); });
    const std::vector<std::pair<size_t, bool>> blocked = {{0, true}, {3, false}, {5, true},
                                                          {7, true}, {8, false}, {9, false}};
    EXPECT_EQ(points, blocked);
}

TEST(GraphSeries, GapAndIsolatedSampleOnScreen)
{
    std::vector<double> values(20, 1.0);
    values[5] = NAN;
    values[7] = NAN; // sample 6 stands alone
    GraphWindow window(wxSize(800, 500));
    window.Show(MakeSet({values}, 1.0, kStart));
    PlotCtrl* graph = window.Graph();
    const wxImage image = window.Render();
    // The series lies at value 1 (its factor is 1), the top of the box.
    const double rowY = (graph->GetPosY() - 1.0) * graph->GetScaleY() + graph->GetOriginY();
    const int row = int(rowY);
    auto column = [&](double sample) {
        return int((sample * 1000 - graph->GetPosX()) * graph->GetScaleX()) + graph->GetOriginX();
    };
    ASSERT_GT(column(1) - column(0), 20) << "samples must be well apart for this check";
    EXPECT_FALSE(IsWhite(image, (column(2) + column(3)) / 2, row)) << "line between 2 and 3";
    EXPECT_TRUE(IsWhite(image, (column(4) + column(6)) / 2, row)) << "gap around sample 5";
    EXPECT_FALSE(IsWhite(image, column(6), row)) << "isolated sample 6";
    EXPECT_TRUE(IsWhite(image, column(6) + 3, row));
    EXPECT_TRUE(IsWhite(image, column(6) - 3, row));
    EXPECT_FALSE(IsWhite(image, (column(8) + column(9)) / 2, row)) << "line after the gap";
}

TEST(GraphSeries, SpikeStaysVisibleOnScreenAtEveryZoom)
{
    std::vector<double> values(200000, 0.0);
    values[123457] = 1.0;
    GraphWindow window(wxSize(700, 400));
    window.Show(MakeSet({values}, 1.0, kStart));
    PlotCtrl* graph = window.Graph();
    for (int zoom = 0; zoom < 16; ++zoom) {
        SCOPED_TRACE(zoom);
        // Keep the spike in view while zooming the time axis in.
        const double x = 123457 * 1000.0;
        graph->SetPosX(x - 100 / graph->GetScaleX());
        const wxImage image = window.Render();
        const int col = int((x - graph->GetPosX()) * graph->GetScaleX()) + graph->GetOriginX();
        const int top = int((graph->GetPosY() - 1.0) * graph->GetScaleY()) + graph->GetOriginY();
        bool found = false;
        for (int dx = -1; dx <= 1 && !found; ++dx)
            for (int y = top; y <= top + 3 && !found; ++y)
                found = !IsWhite(image, col + dx, y);
        EXPECT_TRUE(found) << "step "
                           << window.Graph()->Series().front()->DrawingRange(*graph).step;
        ASSERT_TRUE(graph->ZoomBy(2, true, false));
    }
}

TEST(GraphSeries, ClippingKeepsSegmentsInsideTheWindow)
{
    const wxRect rect(-10, -100, 200, 150); // pixels -10..189, -100..49
    struct Case
    {
        double x0, y0, x1, y1;
        bool visible;
        double cx0, cy0, cx1, cy1;
    } cases[] = {
        {0, 0, 50, 20, true, 0, 0, 50, 20},        // inside: unchanged
        {-1e9, 0, 1e9, 0, true, -10, 0, 189, 0},   // far outside both ways
        {-50, -200, -20, -150, false, 0, 0, 0, 0}, // above and left
        {0, 0, 0, 1000, true, 0, 0, 0, 49},        // leaves at the bottom
        {300, 300, 400, 400, false, 0, 0, 0, 0},   // below and right
    };
    for (const Case& c : cases) {
        double x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        ASSERT_EQ(ClipSegment(x0, y0, x1, y1, rect), c.visible) << c.x0 << "," << c.y0;
        if (c.visible) {
            EXPECT_DOUBLE_EQ(x0, c.cx0);
            EXPECT_DOUBLE_EQ(y0, c.cy0);
            EXPECT_DOUBLE_EQ(x1, c.cx1);
            EXPECT_DOUBLE_EQ(y1, c.cy1);
        }
    }
}

TEST(GraphSeries, ZoomedAndPannedSeriesStayInsideThePlotArea)
{
    // The second series (the first pen that is neither black nor the axes'
    // grey) runs from -50 to 50; panned so that its first half lies left of
    // the plot area, under the value axis, and its low part below the plot
    // area, over the time labels.
    std::vector<double> ramp(200);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = double(i) / 2 - 50;
    GraphWindow window(wxSize(700, 450));
    window.Show(MakeSet({std::vector<double>(200, 0.0), ramp}, 1.0, kStart));
    PlotCtrl* g = window.Graph();
    ASSERT_EQ(g->PenFor(g->Series()[1]->PenIndex()).GetColour(), wxColour(128, 0, 0));
    g->ZoomBy(2, false, false);
    const int L = g->LeftMargin();
    const int bottom = g->GetScrY() - g->BottomMargin();
    // Value 0 at the left edge: the samples before it run under the value
    // axis. Then the low values at the left edge reach below the plot area,
    // into the band of the time labels.
    for (const double posY : {-0.6, 0.2}) {
        SCOPED_TRACE(posY);
        g->SetPosX(100 * 1000.0);
        g->SetPosY(posY);
        const wxImage image = window.Render();
        int inside = 0, outside = 0;
        wxPoint firstOutside;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                if (image.GetRed(x, y) != 128 || image.GetGreen(x, y) != 0 ||
                    image.GetBlue(x, y) != 0)
                    continue;
                if (x >= L && y <= bottom) {
                    ++inside;
                } else if (outside++ == 0) {
                    firstOutside = wxPoint(x, y);
                }
            }
        EXPECT_GT(inside, 100) << "the series is drawn in the plot area";
        EXPECT_EQ(outside, 0) << "first at " << firstOutside.x << "," << firstOutside.y;
    }
}

TEST(GraphSeries, HitTestFindsTheNearestDrawnSample)
{
    std::vector<double> values(50);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = double(i % 7);
    GraphWindow window(wxSize(800, 500));
    const auto layers = window.Show(MakeSet({values}, 2.0, kStart));
    PlotCtrl* graph = window.Graph();
    const PlotLayer& layer = *layers.front();
    auto pixel = [&](size_t i) {
        return wxPoint(int((i * 2000.0 - graph->GetPosX()) * graph->GetScaleX()) +
                           graph->GetOriginX(),
                       int((graph->GetPosY() - layer.Normalised(i)) * graph->GetScaleY()) +
                           graph->GetOriginY());
    };
    for (size_t i : {3u, 10u, 33u}) {
        double best = 2;
        size_t hit = 0;
        ASSERT_TRUE(layer.HitTest(pixel(i), *graph, best, hit)) << i;
        EXPECT_EQ(hit, i);
        EXPECT_LT(best, 1.5);
    }
    double best = 2;
    size_t hit = 0;
    EXPECT_FALSE(layer.HitTest(pixel(10) + wxPoint(0, -40), *graph, best, hit));
    EXPECT_EQ(best, 2);
}

TEST(GraphSeries, ReadOutWithinAReachableRadius)
{
    // A zigzag between 2 and 8: from each low sample both segments rise,
    // so straight below it the sample itself is the nearest drawn point.
    std::vector<double> values(30);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = i % 2 ? 8.0 : 2.0;
    GraphWindow window(wxSize(800, 500));
    const auto layers = window.Show(MakeSet({values}, 1.0, kStart));
    PlotCtrl* g = window.Graph();
    wxString shown = "nothing yet";
    g->SetStatusTextSink([&](const wxString& text) { shown = text; });
    const size_t low = 10;
    const wxPoint sample(int((low * 1000.0 - g->GetPosX()) * g->GetScaleX()) + g->GetOriginX(),
                         int((g->GetPosY() - layers[0]->Normalised(low)) * g->GetScaleY()) +
                             g->GetOriginY());
    const struct
    {
        const char* why;
        int below; // pixels below the sample, device-independent
        bool hit;
    } cases[] = {
        {"on the point", 0, true},
        {"a hand's tremor below", 4, true},
        {"at the edge of the radius", 7, true},
        {"well off the line", 12, false},
    };
    for (const auto& c : cases) {
        // Moved there as the mouse moves, through the graph's own handler.
        wxMouseEvent move(wxEVT_MOTION);
        move.SetPosition(sample + wxPoint(0, g->FromDIP(c.below)));
        move.SetEventObject(g);
        g->GetEventHandler()->ProcessEvent(move);
        EXPECT_EQ(shown, c.hit ? layers[0]->PointText(low) : wxString()) << c.why;
    }
}

} // namespace
