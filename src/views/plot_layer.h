#pragma once

// One measurement column drawn as a polyline over time, with its legend
// entry and the hit test of the read-out.

#include "logfile/records.h"
#include "views/line_clip.h"
#include "views/plot_window.h"
#include "views/series_blocks.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class PlotCtrl;
class PlotScale;

class PlotLayer : public PlotLayerBase
{
public:
    PlotLayer(std::shared_ptr<const MeasurementData> data, size_t column, int dataSetNo,
              std::shared_ptr<PlotScale> scale, bool visible, int legendCorner = 0);
    ~PlotLayer() override;

    bool HasBBox() const override { return m_visible; }
    double GetMinX() const override { return 0; }
    double GetMaxX() const override;
    double GetMinY() const override;
    double GetMaxY() const override;
    void Plot(wxDC& dc, PlotWindow& window) override;

    bool IsVisible() const { return m_visible; }
    /// Also counts the series in or out of its axis' visible series.
    void SetVisible(bool visible);
    int PenIndex() const { return m_penIndex; }
    void SetPenIndex(int index) { m_penIndex = index; }
    int LegendRow() const { return m_legendRow; }
    void SetLegendRow(int row) { m_legendRow = row; }
    int LegendCorner() const { return m_legendCorner; }
    const std::shared_ptr<PlotScale>& Scale() const { return m_scale; }
    const MeasurementData& Data() const { return *m_data; }
    const DataColumn& Column() const { return m_data->columns[m_column]; }
    double IntervalMs() const { return m_intervalMs; }

    struct Range
    {
        size_t first = 0;
        size_t end = 0;
        size_t step = 1;
    };
    /// The samples that a drawing at the graph's current view covers.
    Range DrawingRange(const PlotCtrl& graph) const;
    const Range& LastRange() const { return m_range; }

    /// Calls `fn(sample, newPiece)` for every point drawn from the samples
    /// [begin, end) with this step, in sample order; `newPiece` is true where
    /// a NaN broke the line before the point.
    void ForEachPoint(size_t begin, size_t end, size_t step,
                      const std::function<void(size_t, bool)>& fn) const;

    /// Finds the drawn point nearest to `mouse` (window pixels) if it is
    /// nearer than `best` pixels; then lowers `best` and sets `sample`.
    bool HitTest(const wxPoint& mouse, const PlotCtrl& graph, double& best, size_t& sample) const;
    /// The read-out of a sample: its own time, raw value and unit.
    wxString PointText(size_t sample) const;

    /// The value drawn for a sample, divided by its axis' factor.
    double Normalised(size_t sample) const;

    /// On (the default), a zoomed-out series is drawn from the extent of
    /// each pixel column's samples; off, every sample is walked. Both draw
    /// the same pixels; the tests compare them.
    void SetColumnDecimation(bool on) { m_columnDecimation = on; }

private:
    /// ForEachPoint without the cost of a std::function per point.
    template <typename Fn> void WalkPoints(size_t begin, size_t end, size_t step, Fn&& fn) const;
    /// WalkPoints() as the screen shows the samples: each pair of neighbours
    /// within a piece as a segment clipped to `clip`, onSegment(a, b, sample,
    /// previous sample), and the first sample of a piece as a point of its
    /// own, onPoint(x, y, sample), unclipped (its caller decides what counts).
    template <typename OnSegment, typename OnPoint>
    void WalkOnScreen(size_t begin, size_t end, size_t step, const PlotCtrl& graph,
                      const ClipBox& clip, OnSegment&& onSegment, OnPoint&& onPoint) const;

    /// Feeds the points of the samples in view to `sink` (a PolylineSink):
    /// every sample near the plot area's left and right edges, and for the
    /// columns between, when they hold several samples each, the first, top,
    /// bottom and last point of each run of numbers in a column.
    template <typename Sink> void TraceOnScreen(const PlotCtrl& graph, Sink& sink) const;
    /// Feeds the runs of numbers of samples [a, b) (a pixel column holding
    /// a NaN, of that extent) as one run, if their rows join up; false when
    /// they do not.
    template <typename XOf, typename YOf, typename Feed>
    bool Bridge(size_t a, size_t b, const RangeExtent& extent, const ClipBox& clip,
                bool& nanPending, XOf&& xOf, YOf&& yOf, Feed&& feed) const;

    std::shared_ptr<const MeasurementData> m_data;
    size_t m_column;
    double m_intervalMs;
    Range m_range;
    bool m_visible = false;
    int m_legendCorner;
    int m_legendRow = 0;
    int m_penIndex = -1;
    std::shared_ptr<PlotScale> m_scale;
    SeriesBlocks m_blocks;
    SeriesExtents m_extents;
    bool m_columnDecimation = true;
    std::vector<wxPoint> m_polyline;                  ///< kept between drawings
    std::vector<size_t> m_pieceStarts;                ///< where its pieces start
    mutable std::vector<std::pair<int, int>> m_spans; ///< rows of a column's runs
    mutable std::vector<int> m_cover;                 ///< rows covered, as steps
    mutable std::vector<size_t> m_bounds;             ///< first sample of each column
    /// What a column of samples [begin, end) drawn as one run draws: the
    /// run's first and last sample and their values, and its extent.
    struct ColumnSummary
    {
        size_t begin, end, firstIndex, lastIndex;
        double lo, hi, first, last;
        bool nanOnly; ///< nothing drawn: the samples are all NaN
    };
    mutable std::vector<ColumnSummary> m_columns, m_lastColumns; ///< this and the last drawing
    mutable std::vector<int> m_columnHits; ///< per column, its summary in m_lastColumns or -1
};
