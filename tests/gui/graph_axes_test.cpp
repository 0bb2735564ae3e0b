// Tick and label rules of the value and time axes.

#include "graph_test_support.h"
#include "plot_scale.h"
#include "time_scale.h"

#include <wx/dcmemory.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

class AxesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Labels are in local time; the figures below are written for UTC.
        setenv("TZ", "UTC", 1);
        tzset();
        m_bitmap = wxBitmap(100, 100);
        m_dc.SelectObject(m_bitmap);
        m_graph.SetScr(1000, 600);
    }

    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
    PlotCtrl m_graph; // without a window, as printing uses it
};

double Ms(const wxDateTime& when)
{
    return when.GetValue().ToDouble();
}

TEST_F(AxesTest, ValueAxisStepAndDecimalsFollowTheRealSpan)
{
    struct Case
    {
        const char* why;
        double min, max;   // range of the unit: the factor is the larger magnitude
        double span;       // normalised units per 128 pixels
        double step;       // expected tick step, normalised
        const char* format;
        double tick;
        const char* label;
    };
    const Case cases[] = {
        {"factor 1000, 0.004 per 128 px is 4 real units: step 1, no decimals", -1000, 1000, 0.004, 0.001, "%.0f",
         0.002, "2"},
        {"0.037 real units per 128 px: g = -2, step 0.01, two decimals", -1, 1, 0.037, 0.01, "%.2f", 0.05,
         "0.05"},
        {"a rounding error below zero is not labelled -0.00", -1, 1, 0.037, 0.01, "%.2f", -0.0000001, "0.00"},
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

TEST_F(AxesTest, ValueTicksRunFromTheBottomEdgeToBelowTheTop)
{
    PlotScale axis("m", -1, 1);
    axis.ExtendCurrent(-1, 1);
    m_graph.SetScaleY(300);
    m_graph.SetPosY(-0.9);
    axis.ComputeTicks(m_dc, m_graph);
    // 128 px = 0.43 units: step 0.1; first tick a multiple of ten steps at or
    // below the bottom edge, last tick the height of "0" below the top.
    EXPECT_NEAR(axis.TickStep(), 0.1, 1e-12);
    EXPECT_NEAR(axis.FirstTick(), -1.0, 1e-12);
    wxCoord w = 0, h0 = 0;
    m_dc.SetFont(axis.GetFont());
    m_dc.GetTextExtent("0", &w, &h0);
    EXPECT_NEAR(axis.LastTick(), -0.9 + (600 - h0) / 300.0, 1e-12);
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

TEST_F(AxesTest, TimeStepTableAndAlignment)
{
    const double day = 86400000;
    const struct
    {
        double span, step;
    } steps[] = {{0.5, 0.1}, {1, 1}, {999, 100}, {4999, 1000}, {5000, 5000}, {7000, 5000},
                 {14999, 10000}, {59999, 30000}, {4e6, 3.6e6}, {day - 1, 43200000}, {day, day},
                 {2 * day, day}, {20 * day, 10 * day}};
    for (const auto& s : steps)
        EXPECT_DOUBLE_EQ(TimeScale::NiceStep(s.span), s.step) << "span " << s.span;
    const struct
    {
        double step, period;
    } periods[] = {{100, 1000}, {5000, 60000}, {300000, 3600000}, {3600000, day}, {day, 10 * day}};
    for (const auto& p : periods)
        EXPECT_DOUBLE_EQ(TimeScale::AlignPeriod(p.step), p.period) << "step " << p.step;
}

TEST_F(AxesTest, TimeLabelKinds)
{
    const wxDateTime midnight(5, wxDateTime::Mar, 2024, 0, 0, 0);
    const wxDateTime minute(5, wxDateTime::Mar, 2024, 8, 1, 0);
    EXPECT_EQ(TimeScale::TickLabel(int64_t(Ms(midnight))), midnight.Format("%x"));
    EXPECT_EQ(TimeScale::TickLabel(int64_t(Ms(minute))), "08:01");
    EXPECT_EQ(TimeScale::TickLabel(int64_t(Ms(minute)) + 5000), "5");
    EXPECT_EQ(TimeScale::TickLabel(int64_t(Ms(minute)) + 7500), "7.5");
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
    ASSERT_GE(ticks.size(), 12u);
    EXPECT_DOUBLE_EQ(ticks.front().ms, Ms(start) + 2000); // 08:00:05
    bool sawMinute = false;
    for (const auto& tick : ticks) {
        EXPECT_EQ(std::fmod(tick.ms, 5000), 0);
        ASSERT_TRUE(tick.labelled);
        const wxString label = TimeScale::TickLabel(int64_t(tick.ms));
        const int64_t within = int64_t(tick.ms) % 60000;
        if (within == 0) {
            sawMinute = true;
            EXPECT_EQ(label, wxDateTime(wxLongLong(int64_t(tick.ms))).Format("%H:%M"));
        } else {
            EXPECT_EQ(label, wxString::Format("%d", int(within / 1000)));
        }
    }
    EXPECT_TRUE(sawMinute);
    EXPECT_EQ(TimeScale::TickLabel(int64_t(ticks[0].ms)), "5");
    EXPECT_EQ(TimeScale::TickLabel(int64_t(ticks[1].ms)), "10");
}

TEST_F(AxesTest, TwoDaysPer128PixelsTickAtUtcMidnightsWithDates)
{
    const wxDateTime start(5, wxDateTime::Mar, 2024, 8, 0, 0);
    TimeScale axis("Time", Ms(start));
    m_graph.SetScaleX(128.0 / (2 * 86400000.0));
    double step = 0;
    const auto ticks = axis.Ticks(m_dc, m_graph, &step);
    EXPECT_EQ(step, 86400000);
    ASSERT_GE(ticks.size(), 10u);
    int labelled = 0;
    for (const auto& tick : ticks) {
        EXPECT_EQ(std::fmod(tick.ms, 86400000.0), 0);
        if (tick.labelled) {
            ++labelled;
            EXPECT_EQ(TimeScale::TickLabel(int64_t(tick.ms)), wxDateTime(wxLongLong(int64_t(tick.ms))).Format("%x"));
        }
    }
    EXPECT_GT(labelled, 0);
}

} // namespace
