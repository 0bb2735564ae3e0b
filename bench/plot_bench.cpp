// Drawing a long series into a 1000 x 600 bitmap with the graph's own layer
// code, against a short one: with decimation by blocks and the summary
// pyramid, the cost follows pixels, not samples. Also times the read-out's
// hit test and the redraw of a 10-series overlay.
//
// Then the interactive graph: a window holding the graph of one long series
// (--series, 10,000,000 samples) and of an overlay of 10 series
// (--overlay-series, 1,000,000 samples each) gets real wheel notches, "+"
// and "-" keys and drag steps through its own event handlers, each followed
// by the forced repaint; the process' CPU time of the handler plus the
// repaint is one step.
//
// Usage: drav_plot_bench [--small N] [--big N] [--overlay N] [--series N]
//                        [--overlay-series N] [--marks F] [--runs N] [--strict]
// --marks F: that fraction of the cells, scattered, holds a status mark
// (drawn as a gap), as in the instrument's files (about 0.005).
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
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

const wxSize kSize(1000, 600);

/// A measurement table of `cols` columns at 1 s: a slow wave with fast
/// ripples, a sensor fault now and then (NaN runs) and one-sample spikes.
/// The curve is a function of the position in the recording, so a short and
/// a long table show the same picture and cost the same ink.
/// The fraction of cells that hold a status mark (a NaN in the drawing),
/// scattered as the instrument writes them (--marks).
double g_marks = 0;

std::shared_ptr<MeasurementData> MakeData(size_t rows, int cols)
{
    uint64_t seed = 12345; // a fixed sequence: the same marks in every run
    auto uniform = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(seed >> 11) / double(1ULL << 53);
    };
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
            if (g_marks > 0 && uniform() < g_marks)
                column.AppendMark(0);
            else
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

double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void Pump()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

/// A layer that draws nothing and counts the repaints, so a step that did
/// not reach the screen is not counted as fast.
class PaintCounter : public PlotLayerBase
{
public:
    bool HasBBox() const override { return false; }
    void Plot(wxDC&, PlotWindow&) override { ++count; }
    long count = 0;
};

/// Figures of one kind of step: the median and the slowest step.
struct StepTimes
{
    std::vector<double> cpu;
    double Median() const
    {
        std::vector<double> v = cpu;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double Max() const { return cpu.empty() ? 0 : *std::max_element(cpu.begin(), cpu.end()); }
};

/// A frame whose client area the graph fills, with the series of `data` on
/// it as the detail book puts them (one value axis per unit), fitted.
class GraphFrame
{
public:
    explicit GraphFrame(const std::shared_ptr<MeasurementData>& data)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "graph");
        m_frame->SetClientSize(kSize);
        m_graph = new PlotCtrl(m_frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_graph, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        m_frame->Layout();
        Pump();
        // The program shows the read-out of every mouse move in its status
        // bar; the hit test behind it is part of a drag step.
        m_graph->SetStatusTextSink([this](const wxString& text) { m_readOut = text; });
        m_graph->SetTimeScale(
            std::make_shared<TimeScale>("Time", data->start.GetValue().ToDouble()));
        std::map<wxString, PlotScalePtr> axes;
        for (size_t c = 0; c < data->columns.size(); ++c) {
            PlotScalePtr& axis = axes[data->columns[c].unit.Text()];
            if (axis) {
                axis->ExtendRange(data->columns[c].min, data->columns[c].max);
            } else {
                axis = std::make_shared<PlotScale>(data->columns[c]);
                m_graph->AddScale(axis);
            }
            m_graph->AddLayer(std::make_shared<PlotLayer>(data, c, 1, axis, true));
        }
        m_graph->AddLayerRef(&m_counter);
        m_graph->Fit();
        m_graph->SetFocus();
        Pump();
        m_graph->Refresh(false);
        m_graph->Update();
        Pump();
    }
    ~GraphFrame()
    {
        m_graph->RemoveLayerRef(&m_counter);
        m_frame->Destroy();
        Pump();
    }
    GraphFrame(const GraphFrame&) = delete;
    GraphFrame& operator=(const GraphFrame&) = delete;

    /// Sends `event` to the graph's handlers and forces the repaint; the
    /// process' CPU milliseconds of both, or a negative figure when the
    /// window was not repainted.
    double Step(wxEvent& event)
    {
        Pump(); // nothing of an earlier step may land in this one
        const long paints = m_counter.count;
        event.SetEventObject(m_graph);
        const double c0 = ProcessCpuMs();
        m_graph->GetEventHandler()->ProcessEvent(event);
        m_graph->Update();
        const double ms = ProcessCpuMs() - c0;
        return m_counter.count > paints ? ms : -1;
    }

    double Wheel(int rotation)
    {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetPosition(Centre());
        wheel.m_wheelRotation = rotation;
        wheel.m_wheelDelta = 120;
        wheel.m_linesPerAction = 3;
        return Step(wheel);
    }

    double Key(int code)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        const double ms = Step(key);
        wxKeyEvent up(wxEVT_KEY_UP);
        up.m_keyCode = code;
        up.SetEventObject(m_graph);
        m_graph->GetEventHandler()->ProcessEvent(up);
        return ms;
    }

    void Press()
    {
        m_mouse = Centre();
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(m_mouse);
        down.SetLeftDown(true);
        down.SetEventObject(m_graph);
        m_graph->GetEventHandler()->ProcessEvent(down);
    }

    /// One mouse move of a drag by `dx` pixels.
    double Drag(int dx)
    {
        m_mouse.x += dx;
        wxMouseEvent move(wxEVT_MOTION);
        move.SetPosition(m_mouse);
        move.SetLeftDown(true);
        return Step(move);
    }

    void Release()
    {
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetPosition(m_mouse);
        up.SetEventObject(m_graph);
        m_graph->GetEventHandler()->ProcessEvent(up);
        Pump();
    }

    PlotCtrl& Graph() { return *m_graph; }

private:
    wxPoint Centre() const
    {
        const wxSize c = m_graph->GetClientSize();
        return wxPoint(c.x / 2, c.y / 2);
    }

    wxFrame* m_frame = nullptr;
    PlotCtrl* m_graph = nullptr;
    PaintCounter m_counter;
    wxString m_readOut;
    wxPoint m_mouse;
};

struct Interactive
{
    StepTimes wheel, key, pan;
    int missed = 0; ///< steps that did not repaint
};

/// Wheel notches in and out, "+" and "-", and drag steps both ways, at the
/// fitted view and zoomed in on time (where pans cross block boundaries of
/// the summaries), `rounds` times.
Interactive MeasureInteractive(GraphFrame& frame, int rounds)
{
    Interactive r;
    auto add = [&r](StepTimes& kind, double ms) {
        if (ms < 0)
            ++r.missed;
        else
            kind.cpu.push_back(ms);
    };
    for (int round = 0; round < rounds; ++round) {
        frame.Graph().Fit();
        Pump();
        for (int zoomedIn = 0; zoomedIn < 2; ++zoomedIn) {
            for (int i = 0; i < 3; ++i)
                add(r.wheel, frame.Wheel(120));
            for (int i = 0; i < 3; ++i)
                add(r.wheel, frame.Wheel(-120));
            add(r.key, frame.Key('+'));
            add(r.key, frame.Key('-'));
            frame.Press();
            for (int i = 0; i < 4; ++i)
                add(r.pan, frame.Drag(-7));
            for (int i = 0; i < 4; ++i)
                add(r.pan, frame.Drag(7));
            frame.Release();
            // Time only, 2^6 closer, about the middle of the recording.
            frame.Graph().ZoomBy(12, true, false);
            Pump();
        }
    }
    return r;
}

void PrintInteractive(const char* what, const Interactive& r, double target, bool& ok)
{
    for (const auto& [name, kind] :
         {std::make_pair("wheel notch", &r.wheel), std::make_pair("+/- key", &r.key),
          std::make_pair("drag step", &r.pan)}) {
        const bool met = kind->Max() <= target;
        ok = ok && met && r.missed == 0;
        std::printf("%s: %s %.3f ms CPU median, %.3f ms slowest of %zu steps (target <= %g) "
                    "%s\n",
                    what, name, kind->Median(), kind->Max(), kind->cpu.size(), target,
                    met ? "ok" : "MISSED");
    }
    if (r.missed)
        std::printf("%s: %d steps did not repaint the window\n", what, r.missed);
}

} // namespace

int main(int argc, char** argv)
{
    size_t small = 10000, big = 1000000, overlayRows = 1000000;
    size_t seriesRows = 10000000, overlaySeriesRows = 1000000;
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
        else if (arg == "--series" && hasValue)
            seriesRows = std::strtoul(argv[++i], nullptr, 10);
        else if (arg == "--overlay-series" && hasValue)
            overlaySeriesRows = std::strtoul(argv[++i], nullptr, 10);
        else if (arg == "--marks" && hasValue)
            g_marks = std::strtod(argv[++i], nullptr);
        else if (arg == "--runs" && hasValue)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--strict")
            strict = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--small N] [--big N] [--overlay N] [--series N] "
                         "[--overlay-series N] [--marks F] [--runs N] [--strict]\n",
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
                    "(median of %d; target <= 8) %s\n",
                    overlayRows, overlayTime.cpu, overlayTime.wall, runs,
                    overlayMs <= 8 ? "ok" : "MISSED");
        bool interactiveOk = true;
        {
            GraphFrame frame(MakeData(seriesRows, 1));
            const Interactive r = MeasureInteractive(frame, std::max(1, runs / 4));
            const std::string what = std::to_string(seriesRows) + "-sample series";
            PrintInteractive(what.c_str(), r, 16, interactiveOk);
        }
        {
            GraphFrame frame(MakeData(overlaySeriesRows, 10));
            const Interactive r = MeasureInteractive(frame, std::max(1, runs / 4));
            const std::string what =
                "10-series overlay of " + std::to_string(overlaySeriesRows) + " samples";
            PrintInteractive(what.c_str(), r, 8, interactiveOk);
        }
        if (strict && (drawRatio > 1.5 || hitRatio > 1.5 || overlayMs > 8 || !interactiveOk))
            status = 1;
    }
    return status;
}
