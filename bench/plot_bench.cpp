// Drawing a long series into a 1000 x 600 bitmap with the graph's own layer
// code, against a short one: with decimation by blocks and the summary
// pyramid, the cost follows pixels, not samples. Also times the read-out's
// hit test and the redraw of a 10-series overlay.
//
// Usage: drav_plot_bench [--small N] [--big N] [--overlay N] [--runs N] [--strict]
// Needs a display (run it under xvfb-run; bench/plot_bench.sh does). Exit
// status 0 whatever the figures, unless --strict: then 1 when a target is
// missed.

#include "bench_toolkit.h"
#include "views/plot_ctrl.h"
#include "views/plot_layer.h"
#include "views/plot_scale.h"
#include "views/time_scale.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const wxSize kSize(1000, 600);

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

/// A measurement table of `cols` columns at 1 s: a slow wave with fast
/// ripples, a sensor fault now and then (NaN runs) and one-sample spikes.
/// The curve is a function of the position in the recording, so a short and
/// a long table show the same picture and cost the same ink.
std::shared_ptr<MeasurementData> MakeData(size_t rows, int cols)
{
    auto data = std::make_shared<MeasurementData>();
    data->start = wxDateTime(3, wxDateTime::Mar, 2024, 8, 0, 0);
    data->interval = 1.0;
    data->rows = uint32_t(rows);
    for (int c = 0; c < cols; ++c) {
        DataColumn column;
        column.unit = FieldValue(c % 2 ? "m/s" : "m3/h");
        column.heading = wxString::Format("CH1:Q%d[%s]", c + 1, column.unit.Text());
        column.values.reserve(rows);
        const double twoPi = 6.283185307179586;
        for (size_t r = 0; r < rows; ++r) {
            const double u = double(r) / double(rows);
            double v = 40 + 10 * std::sin(twoPi * 3 * u + c) + 0.8 * std::sin(twoPi * 397 * u) +
                       0.5 * std::sin(twoPi * 1201 * u);
            if (r == rows / 7 || r == rows / 3)
                v = 95; // a one-sample spike
            const double f = std::fmod(u * 20, 1.0);
            if (f >= 0.4 && f < 0.401)
                v = NAN; // a fault of 0.1 % of the recording, twenty times
            column.AppendNumber(v);
        }
        data->columns.push_back(std::move(column));
    }
    return data;
}

/// A graph without a window holding the columns of `data`, fitted into the
/// bitmap as printing fits it.
class Plot
{
public:
    explicit Plot(const std::shared_ptr<MeasurementData>& data) : m_bitmap(kSize.x, kSize.y, 24)
    {
        m_dc.SelectObject(m_bitmap);
        m_graph.SetTimeScale(
            std::make_shared<TimeScale>("Time", data->start.GetValue().ToDouble()));
        std::vector<PlotScalePtr> axes;
        for (size_t c = 0; c < data->columns.size(); ++c) {
            PlotScalePtr axis;
            for (const PlotScalePtr& a : axes)
                if (a->GetName() == data->columns[c].unit.Text())
                    axis = a;
            if (axis) {
                axis->ExtendRange(data->columns[c].min, data->columns[c].max);
            } else {
                axis = std::make_shared<PlotScale>(data->columns[c]);
                axes.push_back(axis);
                m_graph.AddScale(axis);
            }
            m_graph.AddLayer(std::make_shared<PlotLayer>(data, c, 1, axis, true));
        }
        m_graph.FitTo(m_dc, kSize);
    }

    /// One redraw: background, axes and series.
    void Draw()
    {
        m_dc.SetDeviceOrigin(0, 0);
        m_dc.SetBackground(*wxWHITE_BRUSH);
        m_dc.Clear();
        m_graph.DrawLayers(m_dc);
    }

    /// Mouse positions on the first series, one per 5 pixel columns, and
    /// the same positions 1 pixel off.
    std::vector<wxPoint> OnSeries() const
    {
        std::vector<wxPoint> points;
        const PlotLayer& layer = *m_graph.Series().front();
        const size_t n = layer.Column().values.size();
        for (int x = m_graph.LeftMargin() + 2; x < kSize.x - 20; x += 5) {
            const double at = (x - m_graph.LeftMargin()) / m_graph.GetScaleX() + m_graph.GetPosX();
            size_t i = std::min(n - 1, size_t(std::max(0.0, at / layer.IntervalMs())));
            while (i + 1 < n && std::isnan(layer.Column().values[i]))
                ++i;
            const int y = int((m_graph.GetPosY() - layer.Normalised(i)) * m_graph.GetScaleY()) +
                          m_graph.GetOriginY();
            points.emplace_back(x, y);
            points.emplace_back(x, y + 1);
        }
        return points;
    }

    PlotCtrl& Graph() { return m_graph; }

private:
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
    PlotCtrl m_graph;
};

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

/// Median milliseconds of `runs` calls: wall time, and the thread's CPU
/// time, which other programs on a busy machine disturb far less.
struct Time
{
    double wall = 0, cpu = 0;
    Time operator/(double d) const { return {wall / d, cpu / d}; }
};

template <typename Fn> Time Median(int runs, Fn&& fn)
{
    std::vector<double> walls, cpus;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        const double c0 = CpuMs();
        fn();
        cpus.push_back(CpuMs() - c0);
        walls.push_back(Ms(Clock::now() - t0));
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

struct Figures
{
    double firstDraw = 0;
    Time draw, hit;
    size_t step = 0, hits = 0, calls = 0;
};

Figures Measure(size_t rows, int runs)
{
    Figures f;
    Plot plot(MakeData(rows, 1));
    const auto t0 = Clock::now();
    plot.Draw(); // builds the block summaries once
    f.firstDraw = Ms(Clock::now() - t0);
    f.step = plot.Graph().Series().front()->LastRange().step;
    f.draw = Median(runs, [&] { plot.Draw(); });
    const std::vector<wxPoint> points = plot.OnSeries();
    f.calls = points.size();
    f.hit = Median(runs,
                   [&] {
                       size_t hits = 0;
                       for (const wxPoint& p : points)
                           hits += !plot.Graph().ReadOut(p).empty();
                       f.hits = hits;
                   }) /
            double(points.size());
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    size_t small = 10000, big = 1000000, overlayRows = 100000;
    int runs = 21;
    bool strict = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--small" && hasValue)
            small = std::strtoul(argv[++i], nullptr, 10);
        else if (arg == "--big" && hasValue)
            big = std::strtoul(argv[++i], nullptr, 10);
        else if (arg == "--overlay" && hasValue)
            overlayRows = std::strtoul(argv[++i], nullptr, 10);
        else if (arg == "--runs" && hasValue)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--strict")
            strict = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--small N] [--big N] [--overlay N] [--runs N] [--strict]\n",
                         argv[0]);
            return 2;
        }
    }
    const BenchToolkit toolkit(argv[0]);
    if (!toolkit.Ready())
        return 2;
    int status = 0;
    {
        Measure(small, 3); // warm-up: fonts and the drawing context
        const Figures s = Measure(small, runs);
        const Figures b = Measure(big, runs);
        const double drawRatio = b.draw.cpu / s.draw.cpu;
        const double hitRatio = b.hit.cpu / s.hit.cpu;
        for (const auto& [rows, f] : {std::make_pair(small, s), std::make_pair(big, b)})
            std::printf("%zu samples into %dx%d: draw %.3f ms CPU, %.3f ms wall (median of %d; "
                        "step %zu; first "
                        "draw with summaries %.3f ms); hit test %.4f ms CPU, %.4f ms wall per call "
                        "(%zu of %zu "
                        "on a point)\n",
                        rows, kSize.x, kSize.y, f.draw.cpu, f.draw.wall, runs, f.step, f.firstDraw,
                        f.hit.cpu, f.hit.wall, f.hits, f.calls);
        std::printf("draw ratio big/small (CPU): %.3f, wall %.3f (target <= 1.5) %s\n", drawRatio,
                    b.draw.wall / s.draw.wall, drawRatio <= 1.5 ? "ok" : "MISSED");
        std::printf("hit-test ratio big/small (CPU): %.3f, wall %.3f (target <= 1.5) %s\n",
                    hitRatio, b.hit.wall / s.hit.wall, hitRatio <= 1.5 ? "ok" : "MISSED");

        Plot overlay(MakeData(overlayRows, 10));
        overlay.Draw();
        const Time overlayTime = Median(runs, [&] { overlay.Draw(); });
        const double overlayMs = overlayTime.cpu;
        std::printf("10-series overlay of %zu samples each: redraw %.3f ms CPU, %.3f ms wall "
                    "(median of %d; "
                    "target < 16) %s\n",
                    overlayRows, overlayTime.cpu, overlayTime.wall, runs,
                    overlayMs < 16 ? "ok" : "MISSED");
        if (strict && (drawRatio > 1.5 || hitRatio > 1.5 || overlayMs >= 16))
            status = 1;
    }
    return status;
}
