/*
 * Turns the value range of one unit into tick positions, labels and the drawn axis. The overall
 * range gives the normalisation factor, while ComputeTicks() reads the current range just to tell
 * whether there is anything to mark. Width() and Plot() run ComputeTicks() first, because
 * ForEachTick() and LabelText() read the tick state it leaves behind. Ticks stay in plot units and
 * are multiplied by the factor for their labels.
 */
#include "views/plot_scale.h"

#include "logfile/records.h"
#include "views/plot_ctrl.h"

#include <wx/dc.h>

#include <algorithm>

PlotScale::PlotScale(const DataColumn& column)
    : PlotScale(column.unit.Display(true, true), column.min, column.max)
{
}

PlotScale::PlotScale(const wxString& unit, double min, double max)
    : VerticalScaleBase(unit, 2, true), m_min(min), m_max(max)
{
    UpdateFactor();
}

// Starts from 0, so a range of two NaNs gives 0, which the tick and label code takes as "do not
// scale". A range of -3 to 2 gives 3.
void PlotScale::UpdateFactor()
{
    double f = 0;
    if (!std::isnan(m_min))
        f = std::max(f, std::abs(m_min));
    if (!std::isnan(m_max))
        f = std::max(f, std::abs(m_max));
    m_factor = f;
}

void PlotScale::ExtendRange(double min, double max)
{
    if (std::isnan(min))
        return;
    if (std::isnan(m_min) || min < m_min)
        m_min = min;
    if (std::isnan(m_max) || max > m_max)
        m_max = max;
    UpdateFactor();
}

void PlotScale::ResetCurrent()
{
    m_curMin = m_curMax = NAN;
}

void PlotScale::ExtendCurrent(double min, double max)
{
    if (min < m_curMin || std::isnan(m_curMin))
        m_curMin = min;
    if (max > m_curMax || std::isnan(m_curMax))
        m_curMax = max;
}

void PlotScale::ComputeTicks(wxDC& dc, const PlotCtrl& graph)
{
    m_labelFormat = "%g";
    m_labelEvery = 1;
    if (std::isnan(m_curMin)) {
        m_firstTick = m_lastTick = m_tickStep = NAN;
        return;
    }
    // A range of nothing but zeros gets a single tick at 0: the NaN step makes ForEachTick() call
    // back once.
    if (m_curMin == 0 && m_curMax == 0) {
        m_firstTick = m_lastTick = 0;
        m_tickStep = NAN;
        return;
    }
    dc.SetFont(m_font);
    const double B = graph.BottomMargin();
    const double T = graph.GetScrY() - B;
    const double scaleY = graph.GetScaleY();

    // The step is the largest power of ten that spans at most 128 pixels. With scaleY 200 and
    // factor 50, 128 pixels are 0.64 plot units or 32 real ones, so the step is 10 real, 0.2 in
    // plot units, 40 pixels apart.
    double span = 128.0 / scaleY;
    if (m_factor != 0)
        span *= m_factor;
    const int g = int(std::floor(std::log10(span)));
    const double realStep = std::pow(10.0, g);
    m_tickStep = m_factor != 0 ? realStep / m_factor : realStep;

    const int h = TextExtent(dc, "0.00").y;
    const double p = m_tickStep * scaleY;
    // Labels should keep 16 pixels between them, else every second or, failing that, every fifth
    // tick gets one: with h 12, steps of 30, 20 and 13 pixels give 1, 2 and 5.
    m_labelEvery = p - h >= 16 ? 1 : 2 * p - h >= 16 ? 2 : 5;
    if (g < 1)
        m_labelFormat = wxString::Format("%%.%df", -g);
    else
        m_labelFormat = "%.f";

    const int h0 = TextExtent(dc, "0").y;
    const double posY = graph.GetPosY();
    m_lastTick = posY + (T - h0) / scaleY;
    // Starting on a multiple of ten steps, at or below the window's bottom edge, keeps the labels
    // on the same values while the view scrolls, since 1, 2 and 5 all divide 10.
    m_firstTick = std::floor((posY - B / scaleY) / (10 * m_tickStep)) * 10 * m_tickStep;
}

wxString PlotScale::LabelText(double tick) const
{
    const double value = m_factor != 0 ? tick * m_factor : tick;
    const wxString text = wxString::Format(m_labelFormat, value);
    const wxString zero = wxString::Format(m_labelFormat, 0.0);
    // Compares texts rather than values, because -0.001 is not zero yet prints as "-0.00" with two
    // decimals.
    return text == "-" + zero ? zero : text;
}

template <typename Fn> void PlotScale::ForEachTick(Fn fn) const
{
    if (std::isnan(m_firstTick))
        return;
    if (std::isnan(m_tickStep) || !(m_tickStep > 0)) {
        fn(m_firstTick, 0);
        return;
    }
    // The rules keep ticks 12.8 pixels or more apart; the cap only guards
    // against a degenerate view.
    for (int n = 0; n < 100000; ++n) {
        const double t = m_firstTick + n * m_tickStep;
        if (!(t <= m_lastTick))
            break;
        fn(t, n);
    }
}

int PlotScale::Width(wxDC& dc, const PlotCtrl& graph)
{
    if (m_visibleCount <= 0)
        return 0;
    ComputeTicks(dc, graph);
    dc.SetFont(m_font);
    const double scaleY = graph.GetScaleY(), posY = graph.GetPosY();
    wxCoord widest = 0;
    ForEachTick([&](double t, int n) {
        if (n % m_labelEvery != 0 || std::floor(scaleY * (posY - t)) > 0)
            return;
        widest = std::max(widest, TextExtent(dc, LabelText(t)).x);
    });
    return int(std::max(widest, TextExtent(dc, m_name).x)) + 12;
}

void PlotScale::Plot(wxDC& dc, PlotWindow& window)
{
    PlotCtrl* graph = GraphOf(window);
    if (!graph || m_visibleCount <= 0)
        return;
    UseAxisStyle(dc);
    const int L = graph->LeftMargin();
    const int B = graph->BottomMargin();
    const int scrX = graph->GetScrX(), scrY = graph->GetScrY();
    const int top = -(scrY - B);
    const int a = graph->AxisCumWidth(m_position) - L;
    dc.DrawLine(a, top, a, B - 1);

    ComputeTicks(dc, *graph);
    dc.SetFont(m_font);
    const double scaleY = graph->GetScaleY(), posY = graph->GetPosY();
    // Grid lines come just from an axis at the plot area's left edge; one further left draws short
    // tick marks instead.
    const bool gridLine = graph->GetShowGrid() && a == 0;
    wxPen dotted = m_pen;
    dotted.SetStyle(wxPENSTYLE_DOT);
    ForEachTick([&](double t, int n) {
        const double row = std::floor(scaleY * (posY - t));
        // Tested as a double, because converting a far-off row to int could overflow.
        if (row > 0 || row < top - 1.0)
            return;
        const int o = int(row);
        if (gridLine) {
            dc.SetPen(dotted);
            dc.DrawLine(-L, o, scrX - L - 1, o);
            dc.SetPen(m_pen);
        } else {
            dc.DrawLine(a - 4, o, a, o);
        }
        if (n % m_labelEvery == 0) {
            const wxString label = LabelText(t);
            const wxSize size = TextExtent(dc, label);
            DrawLabelText(dc, label, a - size.x - 4, o - size.y / 2);
        }
    });

    const wxSize name = TextExtent(dc, m_name);
    DrawLabelText(dc, m_name, a - name.x - 4, B - 2 - name.y);
}
