#pragma once

// The value axis of one unit, stacked with the others at the left of the
// plot area. Values of its series are divided by the axis' normalisation
// factor, so every unit spans roughly -1 to 1 in plot coordinates.

#include "views/plot_window.h"

#include <cmath>

struct DataColumn;
class PlotCtrl;

class PlotScale : public VerticalScaleBase
{
public:
    /// Named after the column's unit, with the column's range.
    explicit PlotScale(const DataColumn& column);
    PlotScale(const wxString& unit, double min, double max);

    /// Widens the overall range (a NaN minimum changes nothing).
    void ExtendRange(double min, double max);
    /// The larger of |minimum| and |maximum|, NaN ignored; 0 when none.
    double Factor() const { return m_factor; }
    double OverallMin() const { return m_min; }
    double OverallMax() const { return m_max; }

    int VisibleCount() const { return m_visibleCount; }
    void AddVisible(int delta) { m_visibleCount += delta; }
    int Position() const { return m_position; }
    void SetPosition(int position) { m_position = position; }

    /// The range of the visible series, rebuilt by the graph's layout.
    void ResetCurrent();
    void ExtendCurrent(double min, double max);
    double CurrentMin() const { return m_curMin; }
    double CurrentMax() const { return m_curMax; }

    /// Recomputes first and last tick, step, label-every and label format
    /// for the graph's current view.
    void ComputeTicks(wxDC& dc, const PlotCtrl& graph);
    double FirstTick() const { return m_firstTick; }
    double LastTick() const { return m_lastTick; }
    double TickStep() const { return m_tickStep; }
    int LabelEvery() const { return m_labelEvery; }
    const wxString& LabelFormat() const { return m_labelFormat; }
    /// The label of a tick (in plot units): real value, no negative zero.
    wxString LabelText(double tick) const;

    /// Width of the axis' slot in the left margin; 0 without visible series.
    int Width(wxDC& dc, const PlotCtrl& graph);
    void Plot(wxDC& dc, PlotWindow& window) override;

private:
    /// Calls fn(tick, n) for the ticks from first to last.
    template <typename Fn> void ForEachTick(Fn fn) const;
    void UpdateFactor();

    double m_min = NAN, m_max = NAN;
    double m_factor = 0;
    int m_visibleCount = 0;
    int m_position = -1;
    double m_curMin = NAN, m_curMax = NAN;
    double m_firstTick = NAN, m_lastTick = NAN, m_tickStep = NAN;
    int m_labelEvery = 1;
    wxString m_labelFormat = "%g";
};
