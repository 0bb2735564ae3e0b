// Tick and label rules of the value and time axes, stated as the ticks and
// labels a user sees.

#include "graph_test_support.h"
#include "views/plot_scale.h"
#include "views/text_extent_cache.h"
#include "views/time_scale.h"

#include "../export/export_fixture.h"

#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iterator>
#include <string>

namespace {

/// The process's language for numbers and dates while alive.
class ScopedLocale
{
public:
    explicit ScopedLocale(const char* name) : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    bool Ok() const { return m_ok; }

private:
    std::string m_previous;
    bool m_ok = false;
};

class AxesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Labels are in local time; the figures below are written for UTC.
        UseUtcAsLocalTime();
        ASSERT_TRUE(m_cLocale.Ok());
        m_bitmap = wxBitmap(100, 100);
        m_dc.SelectObject(m_bitmap);
        m_graph.SetScr(1000, 600);
    }

    // Dates and numbers as a user of the C locale reads them.
#ifdef _WIN32
    ScopedLocale m_cLocale{"C"}; // the system's C library has no C.UTF-8
#else
    ScopedLocale m_cLocale{"C.UTF-8"};
#endif
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
    PlotCtrl m_graph; // without a window, as printing uses it
};

/// The texts `draw` puts on a drawing, in the order drawn.
std::vector<std::string> DrawnTexts(const std::function<void(wxDC&)>& draw)
{
    const wxString path = wxFileName::CreateTempFileName("axis");
    {
        wxSVGFileDC dc(path, 1000, 1000);
        draw(dc);
    }
    wxString svg;
    wxFFile(path).ReadAll(&svg);
    wxRemoveFile(path);
    std::vector<std::string> texts;
    for (size_t at = svg.find("<text"); at != wxString::npos; at = svg.find("<text", at + 1)) {
        const size_t open = svg.find('>', at), close = svg.find("</text>", at);
        if (open == wxString::npos || close == wxString::npos || close < open)
            break;
        texts.push_back(svg.Mid(open + 1, close - open - 1).utf8_string());
    }
    return texts;
}

double Ms(const wxDateTime& when)
{
    return when.GetValue().ToDouble();
}

TEST_F(AxesTest, ValueAxisStepAndDecimalsFollowTheRealSpan)
{
    struct Case
    {
        const char* why;
        double min, max; // range of the unit: the factor is the larger magnitude
        double span;     // normalised units per 128 pixels
        double step;     // expected tick step, normalised
        const char* format;
        double tick;
        const char* label;
    };
    const Case cases[] = {
        {"factor 1000, 0.004 per 128 px is 4 real units: step 1, no decimals", -1000, 1000, 0.004,
         0.001, "%.0f", 0.002, "2"},
        {"0.037 real units per 128 px: g = -2, step 0.01, two decimals", -1, 1, 0.037, 0.01, "%.2f",
         0.05, "0.05"},
        {"a rounding error below zero is not labelled -0.00", -1, 1, 0.037, 0.01, "%.2f",
         -0.0000001, "0.00"},
        {"span of 500 real units: step 100, whole numbers", 0, 1000, 0.5, 0.1, "%.f", 0.3, "300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PlotScale axis("m3/h", c.min, c.max);
        axis.ExtendCurrent(c.min, c.max);
        m_graph.SetScaleY(128.0 / c.span);
        axis.ComputeTicks(m_dc, m_graph);
        EXPECT_NEAR(axis.TickStep(), c.step, c.step * 1e-9);
        EXPECT_EQ(axis.LabelFormat(), c.format);
        EXPECT_EQ(axis.LabelText(c.tick), c.label);
    }
}

TEST_F(AxesTest, ValueLabelsRunFromTheBottomEdgeToBelowTheTop)
{
    // 600 px per unit with -0.9 at the bottom edge: a tick every 0.1, 60 px
    // apart, every one labelled. The tick at -1.0 lies below the edge; one
    // so close to the top that its label would stick out is left off.
    struct Case
    {
        const char* why;
        int height;
        std::vector<std::string> texts; // labels from the bottom up, then the unit
    };
    const Case cases[] = {
        {"0.1 lies 5 px below the top: no room for its label",
         605,
         {"-0.9", "-0.8", "-0.7", "-0.6", "-0.5", "-0.4", "-0.3", "-0.2", "-0.1", "0.0", "m"}},
        {"0.1 lies 40 px below the top: labelled",
         640,
         {"-0.9", "-0.8", "-0.7", "-0.6", "-0.5", "-0.4", "-0.3", "-0.2", "-0.1", "0.0", "0.1",
          "m"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PlotScale axis("m", -1, 1);
        axis.ExtendCurrent(-1, 1);
        axis.AddVisible(1);
        m_graph.SetScr(1000, c.height);
        m_graph.SetScaleY(600);
        m_graph.SetPosY(-0.9);
        EXPECT_EQ(DrawnTexts([&](wxDC& dc) { axis.Plot(dc, m_graph); }), c.texts);
    }
}

TEST_F(AxesTest, AnAxisOfZerosHasOneTickLabelledZero)
{
    PlotScale axis("m3", 0, 0);
    EXPECT_EQ(axis.Factor(), 0);
    axis.ExtendCurrent(0, 0);
    axis.AddVisible(1);
    m_graph.SetScaleY(100);
    axis.ComputeTicks(m_dc, m_graph);
    EXPECT_EQ(axis.FirstTick(), 0);
    EXPECT_EQ(axis.LastTick(), 0);
    EXPECT_TRUE(std::isnan(axis.TickStep()));
    EXPECT_EQ(axis.LabelText(0), "0");
    EXPECT_GT(axis.Width(m_dc, m_graph), 12);
}

TEST_F(AxesTest, AxisWithoutVisibleSeriesTakesNoRoom)
{
    PlotScale axis("m", -5, 3);
    EXPECT_EQ(axis.Factor(), 5);
    axis.ExtendRange(NAN, 100); // a column without numbers changes nothing
    EXPECT_EQ(axis.Factor(), 5);
    axis.ExtendRange(-8, 2);
    EXPECT_EQ(axis.Factor(), 8);
    EXPECT_EQ(axis.Width(m_dc, m_graph), 0);
}

TEST_F(AxesTest, RemeasuredTextsFollowTheContextTheyAreDrawnOn)
{
    // An axis remembers its label sizes from one paint to the next; each
    // change below must give the width a new axis measures on that
    // context, never the one remembered from before.
    PlotScale axis("m3/h", -1000, 1000);
    axis.ExtendCurrent(-1000, 1000);
    axis.AddVisible(1);
    m_graph.SetScaleY(300);
    auto fresh = [&](wxDC& dc, const wxFont& font) {
        PlotScale other("m3/h", -1000, 1000);
        other.ExtendCurrent(-1000, 1000);
        other.AddVisible(1);
        other.SetFont(font);
        return other.Width(dc, m_graph);
    };
    const wxFont small = axis.GetFont();
    const int first = axis.Width(m_dc, m_graph);
    EXPECT_EQ(axis.Width(m_dc, m_graph), first) << "remembered";
    EXPECT_EQ(first, fresh(m_dc, small));

    const wxFont large = small.Scaled(3);
    axis.SetFont(large);
    const int wide = axis.Width(m_dc, m_graph);
    EXPECT_GT(wide, first + 20);
    EXPECT_EQ(wide, fresh(m_dc, large)) << "another font";

    axis.SetFont(small);
    m_dc.SetUserScale(2, 2);
    EXPECT_EQ(axis.Width(m_dc, m_graph), fresh(m_dc, small)) << "a scaled context";
    m_dc.SetUserScale(1, 1);
    {
        // Another device of another resolution, as printing draws on.
        const wxString path = wxFileName::CreateTempFileName("axis");
        {
            wxSVGFileDC svg(path, 1000, 1000, 300);
            EXPECT_EQ(axis.Width(svg, m_graph), fresh(svg, small)) << "another device";
        }
        // Only once the drawing has closed it: Windows keeps an open file.
        wxRemoveFile(path);
    }
    EXPECT_EQ(axis.Width(m_dc, m_graph), first) << "back on the first context";

    // Time labels of a long pan are all different; the cache starts over
    // instead of growing.
    TextExtentCache cache;
    m_dc.SetFont(small);
    for (size_t i = 0; i < 3 * TextExtentCache::kMaxTexts; ++i)
        cache.Extent(m_dc, wxString::Format("%zu", i));
    EXPECT_LE(cache.Size(), TextExtentCache::kMaxTexts);
    EXPECT_EQ(cache.Extent(m_dc, "12:34"), m_dc.GetTextExtent("12:34"));
}

TEST_F(AxesTest, LabelsLookAsTheContextDrawsThem)
{
    // Labels skip the context's own measuring after drawing; the pixels
    // must be the ones its DrawText gives, at a moved origin, in the text
    // colour, and for text it only draws itself (two lines, an opaque
    // background).
    auto draw = [](bool direct) {
        wxBitmap bitmap(200, 120, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetDeviceOrigin(30, 90);
            dc.SetFont(*wxSMALL_FONT);
            dc.SetTextForeground(wxColour(128, 0, 0));
            auto text = [&](const wxString& t, int x, int y) {
                if (direct)
                    DrawLabelText(dc, t, x, y);
                else
                    dc.DrawText(t, x, y);
            };
            text("-0.25", -20, -80);
            text("08:15", 40, -40);
            text("two\nlines", 100, -60);
            dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
            dc.SetTextBackground(*wxBLUE);
            text("opaque", 0, 0);
        }
        return bitmap.ConvertToImage();
    };
    const wxImage direct = draw(true), drawn = draw(false);
    ASSERT_EQ(direct.GetSize(), drawn.GetSize());
    int differ = 0, ink = 0;
    for (int y = 0; y < drawn.GetHeight(); ++y)
        for (int x = 0; x < drawn.GetWidth(); ++x) {
            differ += direct.GetRed(x, y) != drawn.GetRed(x, y) ||
                      direct.GetGreen(x, y) != drawn.GetGreen(x, y) ||
                      direct.GetBlue(x, y) != drawn.GetBlue(x, y);
            ink += drawn.GetRed(x, y) != 255 || drawn.GetGreen(x, y) != 255;
        }
    EXPECT_GT(ink, 100);
    EXPECT_EQ(differ, 0);
}

TEST_F(AxesTest, TimeTicksFallOnRoundTimesAtEveryZoom)
{
    // A view from 08:00:03 on 5 March 2024. Each zoom shows a little more
    // than one step per 128 px, so ticks are some 120 px apart and every
    // one is labelled, whatever the font.
    const wxDateTime start(5, wxDateTime::Mar, 2024, 8, 0, 3);
    const double day = 86400000;
    struct Case
    {
        const char* why;
        double stepMs;
        std::vector<std::string> labels; // of the first three ticks
    };
    const Case cases[] = {
        {"tenths of a second, with the second", 100, {"3.1", "3.2", "3.3"}},
        {"seconds: the one at the left edge is not drawn", 1000, {"4", "5", "6"}},
        {"5 s: multiples of five within the minute", 5000, {"5", "10", "15"}},
        {"10 s", 10000, {"10", "20", "30"}},
        {"15 s", 15000, {"15", "30", "45"}},
        {"30 s: the whole minute shows its time of day", 30000, {"30", "08:01", "30"}},
        {"minutes", 60000, {"08:01", "08:02", "08:03"}},
        {"5 min: multiples of five within the hour", 300000, {"08:05", "08:10", "08:15"}},
        {"10 min", 600000, {"08:10", "08:20", "08:30"}},
        {"15 min", 900000, {"08:15", "08:30", "08:45"}},
        {"30 min", 1800000, {"08:30", "09:00", "09:30"}},
        {"hours", 3600000, {"09:00", "10:00", "11:00"}},
        {"3 h: counted from midnight", 10800000, {"09:00", "12:00", "15:00"}},
        {"6 h", 21600000, {"12:00", "18:00", "03/06/24"}},
        {"12 h: midnight shows the date", 43200000, {"12:00", "03/06/24", "12:00"}},
        {"days", day, {"03/06/24", "03/07/24", "03/08/24"}},
        {"10 days", 10 * day, {"03/08/24", "03/18/24", "03/28/24"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TimeScale axis("Time", Ms(start));
        m_graph.SetScaleX(128.0 / (1.05 * c.stepMs));
        const auto ticks = axis.Ticks(m_dc, m_graph);
        ASSERT_GE(ticks.size(), 3u);
        std::vector<std::string> labels;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(ticks[i].labelled) << i;
            labels.push_back(TimeScale::TickLabel(int64_t(ticks[i].ms)).utf8_string());
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_NEAR(ticks[1].x - ticks[0].x, 128 / 1.05, 1.0);
    }
}

TEST_F(AxesTest, TimeLabelKinds)
{
    const int64_t midnight = int64_t(Ms(wxDateTime(5, wxDateTime::Mar, 2024, 0, 0, 0)));
    const int64_t minute = int64_t(Ms(wxDateTime(5, wxDateTime::Mar, 2024, 8, 1, 0)));
    EXPECT_EQ(TimeScale::TickLabel(midnight), "03/05/24");
    EXPECT_EQ(TimeScale::TickLabel(minute), "08:01");
    EXPECT_EQ(TimeScale::TickLabel(minute + 5000), "5");
    EXPECT_EQ(TimeScale::TickLabel(minute + 7500), "7.5");
}

TEST_F(AxesTest, GermanUserReadsGermanDatesAndDecimalCommas)
{
    if (!HaveGermanLocale())
        GTEST_SKIP() << "no German locale (de_DE.UTF-8) could be made or found";
    ScopedEnv locpath("LOCPATH", GermanLocalePath().empty()
                                     ? std::nullopt
                                     : std::optional<std::string>(GermanLocalePath()));
    ScopedLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Ok());

    const int64_t midnight = int64_t(Ms(wxDateTime(5, wxDateTime::Mar, 2024, 0, 0, 0)));
    const int64_t minute = int64_t(Ms(wxDateTime(5, wxDateTime::Mar, 2024, 8, 1, 0)));
    EXPECT_EQ(TimeScale::TickLabel(midnight).utf8_string(), "05.03.2024");
    EXPECT_EQ(TimeScale::TickLabel(minute).utf8_string(), "08:01");
    EXPECT_EQ(TimeScale::TickLabel(minute + 7500).utf8_string(), "7,5");

    // Value labels with two decimals, as the first case of the decimals rule.
    PlotScale axis("m3/h", -1, 1);
    axis.ExtendCurrent(-1, 1);
    m_graph.SetScaleY(128.0 / 0.037);
    axis.ComputeTicks(m_dc, m_graph);
    EXPECT_EQ(axis.LabelText(0.05).utf8_string(), "0,05");
    EXPECT_EQ(axis.LabelText(-0.0000001).utf8_string(), "0,00");
}

TEST_F(AxesTest, SevenSecondsPer128PixelsTickEveryFiveSecondsOnWholeMinutes)
{
    const wxDateTime start(5, wxDateTime::Mar, 2024, 8, 0, 3);
    TimeScale axis("Time", Ms(start));
    m_graph.SetScaleX(128.0 / 7000);
    m_graph.SetScr(2000, 600); // 109 s: past the next whole minute
    double step = 0;
    const auto ticks = axis.Ticks(m_dc, m_graph, &step);
    EXPECT_EQ(step, 5000);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front().x, 36); // 2 s after the left edge
    std::vector<std::string> labels;
    for (const auto& tick : ticks) {
        EXPECT_TRUE(tick.labelled);
        labels.push_back(TimeScale::TickLabel(int64_t(tick.ms)).utf8_string());
    }
    const std::vector<std::string> expected = {"5",  "10", "15", "20",    "25", "30", "35", "40",
                                               "45", "50", "55", "08:01", "5",  "10", "15", "20",
                                               "25", "30", "35", "40",    "45", "50"};
    EXPECT_EQ(labels, expected);
}

TEST_F(AxesTest, TwoDaysPer128PixelsTickAtUtcMidnightsWithDates)
{
    const wxDateTime start(5, wxDateTime::Mar, 2024, 8, 0, 0);
    TimeScale axis("Time", Ms(start));
    m_graph.SetScaleX(128.0 / (2 * 86400000.0));
    double step = 0;
    const auto ticks = axis.Ticks(m_dc, m_graph, &step);
    EXPECT_EQ(step, 86400000);
    // 1000 px show 15.6 days: a tick at every midnight from the 6th to the
    // 20th. Whether every one or every other one is labelled depends on how
    // wide a date is in the axis font.
    const char* const dates[] = {"03/06/24", "03/07/24", "03/08/24", "03/09/24", "03/10/24",
                                 "03/11/24", "03/12/24", "03/13/24", "03/14/24", "03/15/24",
                                 "03/16/24", "03/17/24", "03/18/24", "03/19/24", "03/20/24"};
    ASSERT_EQ(ticks.size(), std::size(dates));
    int labelled = 0;
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(TimeScale::TickLabel(int64_t(ticks[i].ms)).utf8_string(), dates[i]);
        labelled += ticks[i].labelled;
    }
    EXPECT_GE(labelled, 7);
}

} // namespace
