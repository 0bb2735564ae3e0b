#include "views/plot_layer.h"

#include "logfile/date_text.h"
#include "views/plot_ctrl.h"
#include "views/plot_scale.h"
#include "views/polyline_stroke.h"

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/numformatter.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

/// Collects clipped segments into polylines. Points that land on the same
/// pixel are dropped, and the points of one pixel column are reduced to the
/// one where the line enters the column, its topmost and bottommost points
/// and the one where it leaves: they cover the same pixels. The pieces,
/// which NaN separate, are drawn at the end, all with one set-up of the
/// context: where status marks break the line every few columns, the
/// set-up of each piece cost more than its points.
class PolylineSink
{
public:
    /// `line` and `starts` are the caller's buffers, kept from one drawing
    /// to the next.
    PolylineSink(wxDC& dc, std::vector<wxPoint>& line, std::vector<size_t>& starts)
        : m_dc(dc), m_line(line), m_starts(starts)
    {
        m_line.clear();
        m_starts.clear();
    }
    ~PolylineSink()
    {
        Flush();
        StrokePolylines(m_dc, m_line, m_starts);
    }
    PolylineSink(const PolylineSink&) = delete;
    PolylineSink& operator=(const PolylineSink&) = delete;

    void Segment(const wxPoint& a, const wxPoint& b)
    {
        if (!m_open || m_last != a) {
            Flush();
            m_open = true;
            OpenColumn(a);
        }
        if (b.x == m_last.x) {
            m_top = std::min(m_top, b.y);
            m_bottom = std::max(m_bottom, b.y);
            m_last = b;
        } else {
            CloseColumn();
            OpenColumn(b);
        }
    }

    void Pixel(const wxPoint& p)
    {
        Flush();
        m_starts.push_back(m_line.size());
        m_line.push_back(p);
        m_pieceStart = m_line.size();
    }

    void Flush()
    {
        if (!m_open)
            return;
        CloseColumn();
        if (m_line.size() > m_pieceStart)
            m_starts.push_back(m_pieceStart);
        m_pieceStart = m_line.size();
        m_open = false;
    }

private:
    void OpenColumn(const wxPoint& p)
    {
        m_entry = m_last = p;
        m_top = m_bottom = p.y;
    }

    void Push(const wxPoint& p)
    {
        if (m_line.size() == m_pieceStart || m_line.back() != p)
            m_line.push_back(p);
    }

    void CloseColumn()
    {
        const int x = m_entry.x;
        Push(m_entry);
        // Both orders cover the column from top to bottom; the shorter one
        // gives the rasteriser less to do.
        const int viaTop = std::abs(m_entry.y - m_top) + std::abs(m_bottom - m_last.y);
        const int viaBottom = std::abs(m_bottom - m_entry.y) + std::abs(m_last.y - m_top);
        const wxPoint first(x, viaTop <= viaBottom ? m_top : m_bottom);
        const wxPoint second(x, viaTop <= viaBottom ? m_bottom : m_top);
        Push(first);
        Push(second);
        Push(m_last);
    }

    wxDC& m_dc;
    std::vector<wxPoint>& m_line;
    std::vector<size_t>& m_starts;
    size_t m_pieceStart = 0;
    bool m_open = false;
    wxPoint m_entry, m_last;
    int m_top = 0, m_bottom = 0;
};

int Trunc(double v)
{
    // Clipped coordinates lie inside the window; the clamp only guards NaN.
    if (!(v > -1e9))
        return -1000000000;
    if (v > 1e9)
        return 1000000000;
    return int(v);
}

/// Where a series may be drawn: the plot area, so that a zoomed or panned
/// series never covers the axes and their labels. Points are truncated
/// toward the origin, which lies on the area's edge; half a pixel of slack
/// keeps a line that rounding puts just beyond an edge on that edge's row.
ClipBox SeriesClip(const PlotCtrl& graph)
{
    return ClipBox::Of(graph.PlotArea(), 0.5);
}

} // namespace

PlotLayer::PlotLayer(std::shared_ptr<const MeasurementData> data, size_t column, int dataSetNo,
                     std::shared_ptr<PlotScale> scale, bool visible, int legendCorner)
    : m_data(std::move(data)), m_column(column), m_intervalMs(m_data->interval * 1000.0),
      m_legendCorner(legendCorner), m_scale(std::move(scale)),
      m_blocks(m_data->columns[column].values.data(), m_data->columns[column].values.size()),
      m_extents(m_data->columns[column].values.data(), m_data->columns[column].values.size())
{
    m_name = wxString::Format("%d %s", dataSetNo, Column().heading);
    m_font = *wxNORMAL_FONT;
    SetVisible(visible);
}

PlotLayer::~PlotLayer() = default;

void PlotLayer::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (m_scale)
        m_scale->AddVisible(visible ? 1 : -1);
}

double PlotLayer::GetMaxX() const
{
    return m_intervalMs * double(Column().values.size());
}

double PlotLayer::GetMinY() const
{
    const double f = m_scale ? m_scale->Factor() : 0;
    return f != 0 ? Column().min / f : Column().min;
}

double PlotLayer::GetMaxY() const
{
    const double f = m_scale ? m_scale->Factor() : 0;
    return f != 0 ? Column().max / f : Column().max;
}

double PlotLayer::Normalised(size_t sample) const
{
    const double v = Column().values[sample];
    const double f = m_scale ? m_scale->Factor() : 0;
    return f != 0 ? v / f : v;
}

PlotLayer::Range PlotLayer::DrawingRange(const PlotCtrl& graph) const
{
    Range r;
    const size_t n = Column().values.size();
    const double scaleX = graph.GetScaleX();
    if (!(m_intervalMs > 0) || !(scaleX > 0)) {
        // A series without time steps cannot be spread out; draw it whole.
        r.end = n;
        return r;
    }
    // A quarter of the samples per pixel column, as a power of two.
    const double c = std::floor(1.0 / (m_intervalMs * 4.0 * scaleX));
    while (double(r.step) < c && r.step < (size_t(1) << 40))
        r.step *= 2;
    const double L = graph.LeftMargin();
    const double e = (-L / scaleX + graph.GetPosX()) / m_intervalMs;
    if (e >= 0)
        r.first = e >= double(n) ? n : size_t(std::floor(e)) / r.step * r.step;
    const double f = ((-L + graph.GetScrX()) / scaleX + graph.GetPosX()) / m_intervalMs + 2;
    if (f >= 0)
        r.end = f >= double(n) ? n : size_t(std::floor(f));
    return r;
}

void PlotLayer::ForEachPoint(size_t begin, size_t end, size_t step,
                             const std::function<void(size_t, bool)>& fn) const
{
    WalkPoints(begin, end, step, fn);
}

template <typename Fn>
void PlotLayer::WalkPoints(size_t begin, size_t end, size_t step, Fn&& fn) const
{
    // Each block of `step` samples is drawn by its first, smallest, largest
    // and last valid value: an extreme inside a block is never skipped.
    bool breakPending = true;
    for (size_t s = begin; s < end; s += step) {
        const BlockPoints block = m_blocks.Block(s, std::min(end, s + step));
        if (block.count == 0) {
            breakPending = true;
            continue;
        }
        if (block.lead)
            breakPending = true;
        for (size_t j = 0; j < block.count; ++j) {
            if (j > 0 && ((block.gaps >> (j - 1)) & 1))
                breakPending = true;
            fn(block.index[j], breakPending);
            breakPending = false;
        }
        breakPending = block.trail;
    }
}

template <typename OnSegment, typename OnPoint>
void PlotLayer::WalkOnScreen(size_t begin, size_t end, size_t step, const PlotCtrl& graph,
                             const ClipBox& clip, OnSegment&& onSegment, OnPoint&& onPoint) const
{
    const double posX = graph.GetPosX(), posY = graph.GetPosY();
    const double scaleX = graph.GetScaleX(), scaleY = graph.GetScaleY();
    bool havePrev = false;
    double prevX = 0, prevY = 0;
    size_t prevSample = 0;
    WalkPoints(begin, end, step, [&](size_t i, bool newPiece) {
        const double px = (m_intervalMs * double(i) - posX) * scaleX;
        const double py = (posY - Normalised(i)) * scaleY;
        if (newPiece)
            havePrev = false;
        if (havePrev) {
            double x0 = prevX, y0 = prevY, x1 = px, y1 = py;
            if (ClipSegment(x0, y0, x1, y1, clip))
                onSegment(wxPoint(Trunc(x0), Trunc(y0)), wxPoint(Trunc(x1), Trunc(y1)), i,
                          prevSample);
        } else {
            onPoint(px, py, i);
        }
        havePrev = true;
        prevX = px;
        prevY = py;
        prevSample = i;
    });
}

template <typename XOf, typename YOf, typename Feed>
bool PlotLayer::Bridge(size_t a, size_t b, const RangeExtent& extent, const ClipBox& clip,
                       bool& nanPending, XOf&& xOf, YOf&& yOf, Feed&& feed) const
{
    // Status marks scattered through a recording put a NaN into most
    // columns of a zoomed-out view. Drawn run by run, each column would cost
    // a polyline per run; but where the runs' rows join up without a hole,
    // one line from the first run's start over the column's top and bottom
    // to the last run's end covers the same rows, and the lines into and
    // out of the column stay as they were.
    const std::vector<double>& values = Column().values;
    auto feedBridge = [&](size_t first, size_t last, double lo, double hi) {
        const double x = xOf(first);
        feed(x, yOf(values[first]), first == a ? nanPending : true);
        if (last != first) {
            feed(x, yOf(hi), false);
            feed(x, yOf(lo), false);
            feed(xOf(last), yOf(values[last]), false);
        }
        nanPending = last + 1 != b;
        m_columns.push_back({a, b, first, last, lo, hi, values[first], values[last], false});
    };
    auto nanOnly = [&] {
        nanPending = true;
        m_columns.push_back({a, b, a, a, 0, 0, 0, 0, true});
        return true;
    };
    // First without looking at the samples: if the blocks without a NaN
    // already cover every row from the column's top to its bottom, so do
    // the runs that hold them. Rows beyond the clip box count as one row
    // above and one below it, where nothing is drawn.
    if (!extent.valid)
        return nanOnly();
    const int lowRow = int(std::floor(clip.ymin)) - 1, highRow = int(std::ceil(clip.ymax)) + 1;
    auto row = [&](double v) { return std::min(std::max(Trunc(yOf(v)), lowRow), highRow); };
    const int top = row(extent.hi), bottom = row(extent.lo);
    // Mostly each block's values overlap those of the blocks before it, and
    // together they are one range of values, whose rows are those of its
    // ends (a row falls as the value rises). Only a block apart from that
    // range so far needs its rows, to see whether they touch; if not, the
    // rows are counted one by one.
    bool chained = true, any = false;
    double unionLo = 0, unionHi = 0;
    m_extents.ForEachWholeBlock(a, b, [&](double lo, double hi) {
        if (!chained)
            return;
        if (any && !(lo <= unionHi && hi >= unionLo)) {
            const bool touch =
                lo > unionHi ? row(lo) + 1 >= row(unionHi) : row(hi) <= row(unionLo) + 1;
            if (!touch) {
                chained = false;
                return;
            }
        }
        unionLo = any ? std::min(unionLo, lo) : lo;
        unionHi = any ? std::max(unionHi, hi) : hi;
        any = true;
    });
    bool covered = chained && any && row(unionHi) <= top && row(unionLo) >= bottom;
    if (!chained) {
        m_cover.assign(size_t(bottom - top) + 2, 0);
        m_extents.ForEachWholeBlock(a, b, [&](double lo, double hi) {
            ++m_cover[size_t(row(hi) - top)];
            --m_cover[size_t(row(lo) - top) + 1];
        });
        int depth = 0;
        covered = true;
        for (int r = 0; r <= bottom - top && covered; ++r)
            covered = (depth += m_cover[size_t(r)]) > 0;
    }
    if (covered) {
        feedBridge(m_extents.FirstValid(a, b), m_extents.LastValid(a, b), extent.lo, extent.hi);
        return true;
    }
    // Else the runs themselves.
    m_spans.clear();
    size_t first = b, last = b;
    double lo = 0, hi = 0;
    m_extents.ForEachRun(a, b, [&](size_t runFirst, size_t runLast, double runLo, double runHi) {
        if (first == b) {
            first = runFirst;
            lo = runLo;
            hi = runHi;
        } else {
            lo = std::min(lo, runLo);
            hi = std::max(hi, runHi);
        }
        last = runLast;
        m_spans.emplace_back(Trunc(yOf(runHi)), Trunc(yOf(runLo)));
    });
    if (first == b)
        return nanOnly();
    std::sort(m_spans.begin(), m_spans.end());
    int reach = m_spans.front().second;
    for (const auto& span : m_spans) {
        if (span.first > reach + 1)
            return false;
        reach = std::max(reach, span.second);
    }
    feedBridge(first, last, lo, hi);
    return true;
}

template <typename Sink> void PlotLayer::TraceOnScreen(const PlotCtrl& graph, Sink& sink) const
{
    const std::vector<double>& values = Column().values;
    const size_t n = values.size();
    const double posX = graph.GetPosX(), posY = graph.GetPosY();
    const double scaleX = graph.GetScaleX(), scaleY = graph.GetScaleY();
    const double f = m_scale ? m_scale->Factor() : 0;
    const ClipBox clip = SeriesClip(graph);
    // The same arithmetic as Normalised(), so that both ways of drawing put
    // a value on the same pixel.
    auto xOf = [&](size_t i) { return (m_intervalMs * double(i) - posX) * scaleX; };
    auto yOf = [&](double v) { return (posY - (f != 0 ? v / f : v)) * scaleY; };

    bool havePrev = false;
    double prevX = 0, prevY = 0;
    auto feed = [&](double px, double py, bool newPiece) {
        if (newPiece)
            havePrev = false;
        if (havePrev) {
            double x0 = prevX, y0 = prevY, x1 = px, y1 = py;
            if (ClipSegment(x0, y0, x1, y1, clip))
                sink.Segment(wxPoint(Trunc(x0), Trunc(y0)), wxPoint(Trunc(x1), Trunc(y1)));
        } else if (clip.Contains(px, py)) {
            sink.Pixel(wxPoint(Trunc(px), Trunc(py)));
        }
        havePrev = true;
        prevX = px;
        prevY = py;
    };
    bool nanPending = true; // a NaN (or the start) since the last point fed
    auto walk = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            const double v = values[i];
            if (std::isnan(v)) {
                nanPending = true;
                continue;
            }
            feed(xOf(i), yOf(v), nanPending);
            nanPending = false;
        }
    };

    const Range range = DrawingRange(graph);
    const size_t end = std::min(range.end, n);
    const int width = graph.PlotArea().width;
    if (!(m_intervalMs > 0) || !(scaleX > 0) || !(scaleY > 0) || width < 3) {
        walk(range.first, end);
        return;
    }
    // The first sample at or right of pixel column c.
    auto startOf = [&](double c) {
        const double e = (c / scaleX + posX) / m_intervalMs;
        size_t i = !(e > 0) ? 0 : e >= double(n) ? n : size_t(e);
        while (i > 0 && xOf(i - 1) >= c)
            --i;
        while (i < n && xOf(i) < c)
            ++i;
        return i;
    };
    // From the last sample left of the clip box: its segment into the box
    // is the first drawn.
    const size_t left = std::max(range.first, std::min(end, startOf(clip.xmin)));
    const size_t begin = left > 0 ? left - 1 : 0;
    const double perColumn = 1 / (m_intervalMs * scaleX);
    if (!m_columnDecimation || perColumn < 4) {
        walk(begin, end);
        return;
    }
    // Columns 1 to width - 2 from their extents; the edge columns sample by
    // sample, where clipping may cut a segment anywhere.
    size_t a = std::max(begin, std::min(end, startOf(1)));
    walk(begin, a);
    // Column boundaries are found first, so that what a column's extent
    // reads can be fetched from memory a few columns ahead, while the
    // columns before it are drawn.
    m_bounds.clear();
    m_bounds.push_back(a);
    for (int c = 2; c < width; ++c)
        m_bounds.push_back(std::max(m_bounds.back(), std::min(end, startOf(c))));
    // A column drawn as one run (or not at all, for NaN only) is kept by
    // its samples' range: a pan by whole columns meets most of them again
    // and reads nothing from the series for them. Both lists run in sample
    // order.
    m_columnHits.assign(m_bounds.size(), -1);
    for (size_t col = 0, k = 0; col + 1 < m_bounds.size() && k < m_lastColumns.size(); ++col) {
        while (k < m_lastColumns.size() && m_lastColumns[k].begin < m_bounds[col])
            ++k;
        if (k < m_lastColumns.size() && m_lastColumns[k].begin == m_bounds[col] &&
            m_lastColumns[k].end == m_bounds[col + 1])
            m_columnHits[col] = int(k);
    }
    m_columns.clear();
    constexpr size_t kAhead = 4;
    auto prefetch = [&](size_t col) {
        if (col + 1 < m_bounds.size() && m_columnHits[col] < 0)
            m_extents.Prefetch(m_bounds[col], m_bounds[col + 1]);
    };
    for (size_t j = 0; j < kAhead; ++j)
        prefetch(j);
    for (size_t col = 0; col + 1 < m_bounds.size() && a < end; ++col) {
        const size_t b = m_bounds[col + 1];
        prefetch(col + kAhead);
        if (a == b)
            continue;
        // A run of numbers inside one column: where it enters, its extremes
        // (the column's x serves them: any x of the column truncates to it)
        // and where it leaves.
        auto run = [&](size_t first, size_t last, double lo, double hi, bool newPiece,
                       double firstValue, double lastValue) {
            const double x = xOf(first);
            feed(x, yOf(firstValue), newPiece);
            if (last == first)
                return;
            feed(x, yOf(hi), false);
            feed(x, yOf(lo), false);
            feed(xOf(last), yOf(lastValue), false);
        };
        if (m_columnHits[col] >= 0) {
            const ColumnSummary& known = m_lastColumns[size_t(m_columnHits[col])];
            m_columns.push_back(known);
            if (known.nanOnly) {
                nanPending = true;
            } else {
                run(known.firstIndex, known.lastIndex, known.lo, known.hi,
                    known.firstIndex == a ? nanPending : true, known.first, known.last);
                nanPending = known.lastIndex + 1 != b;
            }
            a = b;
            continue;
        }
        const RangeExtent extent = m_extents.Extent(a, b);
        if (!extent.nan) {
            m_columns.push_back(
                {a, b, a, b - 1, extent.lo, extent.hi, values[a], values[b - 1], false});
            run(a, b - 1, extent.lo, extent.hi, nanPending, values[a], values[b - 1]);
            nanPending = false;
        } else if (!Bridge(a, b, extent, clip, nanPending, xOf, yOf, feed)) {
            size_t next = a;
            bool pending = nanPending;
            m_extents.ForEachRun(a, b, [&](size_t first, size_t last, double lo, double hi) {
                run(first, last, lo, hi, first == next ? pending : true, values[first],
                    values[last]);
                pending = false;
                next = last + 1;
            });
            nanPending = next != b || pending;
        }
        a = b;
    }
    m_lastColumns.swap(m_columns);
    walk(a, end);
}

void PlotLayer::Plot(wxDC& dc, PlotWindow& window)
{
    PlotCtrl* graph = GraphOf(window);
    if (!graph || !m_visible)
        return;
    const wxPen& pen = graph->PenFor(m_penIndex);
    dc.SetPen(pen);
    m_range = DrawingRange(*graph);
    // Thin lines at whole pixels need no smoothing, and the stroker is many
    // times faster without it; a one-pixel spike stays one crisp pixel.
    wxGraphicsContext* context = dc.GetGraphicsContext();
    const wxAntialiasMode antialias = context ? context->GetAntialiasMode() : wxANTIALIAS_NONE;
    if (context)
        context->SetAntialiasMode(wxANTIALIAS_NONE);

    const int L = graph->LeftMargin();
    const int scrX = graph->GetScrX(), scrY = graph->GetScrY();
    {
        PolylineSink sink(dc, m_polyline, m_pieceStarts);
        TraceOnScreen(*graph, sink);
    }
    // The read-out's hit test walks the block summaries; built with the
    // first drawing, they cost the opening of a file, not the first mouse
    // move over the graph.
    m_blocks.Prepare();
    if (context)
        context->SetAntialiasMode(antialias);

    if (graph->LegendShown() && !m_name.empty()) {
        dc.SetFont(m_font);
        const wxSize name = TextExtent(dc, m_name);
        const int w = name.x, h = name.y;
        const int e = (m_legendRow + 1) * h * 3;
        const int x = scrX - L - w - 8;
        const int y = e * 2 / 5 - (scrY - graph->BottomMargin()) + 4;
        dc.SetTextForeground(*wxBLACK);
        DrawLabelText(dc, m_name, x, y);
        dc.SetPen(pen);
        dc.DrawLine(x - 3 * h, y + h / 2, x - h / 2, y + h / 2);
    }
}

bool PlotLayer::HitTest(const wxPoint& mouse, const PlotCtrl& graph, double& best,
                        size_t& sample) const
{
    if (!m_visible || !(m_intervalMs > 0))
        return false;
    const Range range = DrawingRange(graph);
    const double mx = mouse.x - graph.GetOriginX();
    const double my = mouse.y - graph.GetOriginY();
    const double posX = graph.GetPosX(), scaleX = graph.GetScaleX();
    const double step = double(range.step);

    const double xm = (mx - best) / scaleX + posX;
    const double xM = (mx + best) / scaleX + posX;
    const double lo = step * std::floor(std::max(0.0, xm) / m_intervalMs / step);
    const double hi = (std::ceil(std::max(0.0, xM) / m_intervalMs / step) + 1) * step;
    const size_t begin = std::max(range.first, lo >= double(range.end) ? range.end : size_t(lo));
    const size_t end = std::min(range.end, hi >= double(range.end) ? range.end : size_t(hi));

    const ClipBox clip = SeriesClip(graph);
    bool found = false;
    auto nearer = [&](double d, size_t i) {
        if (d < best) {
            best = d;
            sample = i;
            found = true;
        }
    };
    WalkOnScreen(
        begin, end, range.step, graph, clip,
        [&](const wxPoint& a, const wxPoint& b, size_t i, size_t previous) {
            const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
            const double dx = bx - ax, dy = by - ay;
            const double len2 = dx * dx + dy * dy;
            const double t = len2 > 0 ? ((mx - ax) * dx + (my - ay) * dy) / len2 : 0;
            double d;
            if (t < 0)
                d = std::hypot(mx - ax, my - ay);
            else if (t > 1)
                d = std::hypot(mx - bx, my - by);
            else
                d = std::abs((mx - ax) * dy - (my - ay) * dx) / std::sqrt(len2);
            if (len2 == 0)
                d = std::hypot(mx - ax, my - ay);
            nearer(d, t >= 0.5 ? i : previous);
        },
        [&](double px, double py, size_t i) {
            if (clip.Contains(px, py))
                nearer(std::hypot(mx - Trunc(px), my - Trunc(py)), i);
        });
    return found;
}

wxString PlotLayer::PointText(size_t sample) const
{
    const DataColumn& column = Column();
    if (sample >= column.values.size())
        return wxString();
    const wxDateTime when =
        ShiftedTime(m_data->start, CutToInt64(std::floor(double(sample) * m_intervalMs)));
    wxString text = FormatDateTime(when, "%x %H:%M:%S");
    if (when.IsValid() && m_data->interval != std::floor(m_data->interval))
        text << wxNumberFormatter::GetDecimalSeparator() << FormatDateTime(when, "%l");
    text << "  " << wxString::Format("%g", column.values[sample]) << " "
         << column.unit.Display(true, true);
    return text;
}
