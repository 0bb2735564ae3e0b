/*
 * Draws a time axis whose density follows the zoom. Plot() asks Ticks() for the visible ticks;
 * Ticks() turns the horizontal scale into a round step with NiceStep(), a starting time with
 * AlignPeriod() and a label interval with LabelEvery(). TickLabel() then words each labelled tick.
 * View positions are milliseconds from m_startMs while tick times are absolute, so m_startMs is
 * added to find the visible times and subtracted again for pixels.
 */
#include "views/time_scale.h"

#include "logfile/date_text.h"
#include "views/plot_ctrl.h"

#include <wx/datetime.h>
#include <wx/dc.h>

#include <cmath>

namespace {

constexpr double kDay = 86400000.0;
constexpr double kMinute = 60000.0;
constexpr double kHour = 3600000.0;

} // namespace

TimeScale::TimeScale(const wxString& name, double startMs)
    : HorizontalScaleBase(name, 1, true), m_startMs(startMs)
{
}

// Rounds down to a round step: 3000 gives 1000, 45 minutes give 30, 25 days give 10. `s` must be
// positive for the logarithm.
double TimeScale::NiceStep(double s)
{
    if (s < 5000)
        return std::pow(10.0, std::floor(std::log10(s)));
    if (s < kDay) {
        static const double table[] = {5000,     10000,    15000,   30000,   60000,
                                       300000,   600000,   900000,  1800000, 3600000,
                                       10800000, 21600000, 43200000};
        double best = table[0];
        for (double entry : table)
            if (entry <= s)
                best = entry;
        return best;
    }
    return std::pow(10.0, std::floor(std::log10(s / kDay))) * kDay;
}

double TimeScale::AlignPeriod(double g)
{
    if (g < 1000)
        return 10 * g;
    if (g < kMinute)
        return kMinute;
    if (g < kHour)
        return kHour;
    if (g < kDay)
        return kDay;
    return 10 * g;
}

wxString TimeScale::TickLabel(int64_t ms)
{
    const wxDateTime when{wxLongLong(ms)};
    // Midnight is tested first: it is a whole minute too and would otherwise read as a time of
    // day.
    if (ms % int64_t(kDay) == 0)
        return FormatDateTime(when, "%x");
    if (ms % int64_t(kMinute) != 0) {
        // The remainder takes the sign of `ms`, so times before 1970 are shifted into the minute:
        // -1500 becomes 58500 and reads 58.5.
        int64_t within = ms % int64_t(kMinute);
        if (within < 0)
            within += int64_t(kMinute);
        return wxString::Format("%g", double(within) / 1000.0);
    }
    return FormatDateTime(when, "%H:%M");
}

int TimeScale::LabelEvery(wxDC& dc, double g, double scaleX) const
{
    dc.SetFont(m_font);
    const int w = TextExtent(dc, "00/00/00").x;
    const double p = g * scaleX;
    if (p - w >= 16)
        return 1;
    if (2 * p - w >= 16)
        return 2;
    // g = 10000 gives 30000 / 10000 = 3, while g = 100 gives only 1, as NiceStep(500) is 100, and
    // is raised to 5. The added 0.5 keeps a quotient just below a whole number from being floored
    // one too low.
    int k = int(std::floor((NiceStep(5 * g) + 0.5) / g));
    if (k == 1)
        k = 5;
    if (k * p - w < 16)
        return int(std::floor((NiceStep(10 * g) + 0.5) / g));
    return k;
}

std::vector<TimeScale::Tick> TimeScale::Ticks(wxDC& dc, const PlotCtrl& graph, double* stepMs) const
{
    std::vector<Tick> ticks;
    const double scaleX = graph.GetScaleX();
    if (!(scaleX > 0))
        return ticks;
    // Aims at 128 pixels per tick, then rounds down: at 0.01 pixels per ms, 12800 ms become 10000,
    // or 100 pixels. The step stays at least 1 ms, as labels take whole milliseconds.
    const double g = std::max(1.0, NiceStep(128.0 / scaleX));
    if (stepMs)
        *stepMs = g;
    const int every = std::max(1, LabelEvery(dc, g, scaleX));
    const double L = graph.LeftMargin();
    const double t0 = graph.GetPosX() + m_startMs;
    const double t1 = (graph.GetScrX() - L) / scaleX + graph.GetPosX() + m_startMs;
    const double P = AlignPeriod(g);
    const double base = std::floor(t0 / P) * P;
    // A tick every 12.8 pixels at least, so a window holds a few hundred;
    // the cap only guards a degenerate view.
    for (long long k = (long long)std::ceil((t0 - base) / g), count = 0; count < 100000;
         ++k, ++count) {
        const double t = base + double(k) * g;
        if (!(t < t1))
            break;
        const double bx = std::floor((t - m_startMs - graph.GetPosX()) * scaleX);
        if (bx <= 0)
            continue;
        ticks.push_back({t, int(bx), k % every == 0});
    }
    return ticks;
}

void TimeScale::Plot(wxDC& dc, PlotWindow& window)
{
    PlotCtrl* graph = GraphOf(window);
    if (!graph || graph->LeftMargin() == 0)
        return;
    UseAxisStyle(dc);
    const int L = graph->LeftMargin();
    const int B = graph->BottomMargin();
    const int scrX = graph->GetScrX(), scrY = graph->GetScrY();
    const double qd = graph->GetPosY() * graph->GetScaleY();
    // Value 0 may lie far outside the window when zoomed in.
    const int q = int(std::max(-1e6, std::min(1e6, qd)));
    dc.DrawLine(-L, q, scrX - L - 1, q);

    wxPen dotted = m_pen;
    dotted.SetStyle(wxPENSTYLE_DOT);
    for (const Tick& tick : Ticks(dc, *graph)) {
        if (graph->GetShowGrid()) {
            dc.SetPen(dotted);
            dc.DrawLine(tick.x, -(scrY - B), tick.x, B - 1);
            dc.SetPen(m_pen);
        } else {
            dc.DrawLine(tick.x, q, tick.x, q + 4);
        }
        if (!tick.labelled)
            continue;
        const wxString label = TickLabel(int64_t(std::floor(tick.ms)));
        const int w = TextExtent(dc, label).x;
        const int left = tick.x - w / 2;
        // A label that would cross either edge of the plot area is left out; its tick stays.
        if (left >= 0 && left + w < scrX - L)
            DrawLabelText(dc, label, left, q + 4);
    }
    const wxSize name = TextExtent(dc, m_name);
    DrawLabelText(dc, m_name, scrX - L - 4 - name.x, q - 4 - name.y);
}
