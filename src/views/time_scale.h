#pragma once

// The time axis along value 0. Ticks fall on round times (seconds, minutes,
// hours, days) aligned to whole minutes, hours or days; labels show the
// seconds within a minute, the time of day or the date.

#include "views/plot_window.h"

#include <cstdint>
#include <vector>

class PlotCtrl;

class TimeScale : public HorizontalScaleBase
{
public:
    /// `startMs`: the current data set's start, milliseconds since
    /// 1970-01-01 00:00 UTC.
    TimeScale(const wxString& name, double startMs);

    double StartMs() const { return m_startMs; }

    /// The rounded time step in milliseconds for a raw span.
    static double NiceStep(double spanMs);
    /// The period that the first tick is aligned to.
    static double AlignPeriod(double stepMs);
    /// The label of a tick at these whole milliseconds since 1970 (UTC).
    static wxString TickLabel(int64_t ms);
    /// Every how many ticks one is labelled, for `stepMs` at `scaleX`.
    int LabelEvery(wxDC& dc, double stepMs, double scaleX) const;

    struct Tick
    {
        double ms; ///< absolute time
        int x;     ///< pixel column relative to the plot area
        bool labelled;
    };
    /// The ticks drawn at the graph's current view, and the step.
    std::vector<Tick> Ticks(wxDC& dc, const PlotCtrl& graph, double* stepMs = nullptr) const;

    void Plot(wxDC& dc, PlotWindow& window) override;

private:
    double m_startMs;
};
