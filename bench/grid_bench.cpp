// Attaching a measurement table to the grid of a detail book and painting its
// first screen, for a small and a large table built in memory. Attaching must
// cost the same for a million rows as for a thousand, and add no memory per
// cell: the grid computes only the cells it shows.
//
// Usage: drav_grid_bench [--small ROWS] [--big ROWS] [--cols N] [--runs N]
//                        [--xrc PANELS.xrc] [--strict]
// Needs a display (run it under xvfb-run). Exit status 0 whatever the
// figures, unless --strict: then 1 when a target is missed.

#include "bench_toolkit.h"
#include "views/detail_book.h"
#include "views/grid.h"
#include "views/grid_fill.h"
#include "views/grid_table.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

/// A data set of `cols` columns at 0.5 s intervals, with a status mark in
/// about one cell of 200 as a real recording has.
ChanSetPtr MakeSet(uint32_t rows, int cols)
{
    auto data = std::make_shared<MeasurementData>();
    auto marks = std::make_shared<MarkTable>();
    const uint32_t dash = marks->Add("---").first;
    data->start = wxDateTime(3, wxDateTime::Mar, 2024, 8, 0, 0);
    data->interval = 0.5;
    data->rows = rows;
    data->stop = data->start + wxTimeSpan::Milliseconds(RowOffsetMs(data->interval, rows));
    for (int c = 0; c < cols; ++c) {
        DataColumn column;
        column.marks = MarkColumn(marks);
        column.heading = wxString::Format("CH%d:Q%d[m3/h]", c % 2 + 1, c + 1);
        column.values.reserve(rows);
        for (uint32_t r = 0; r < rows; ++r) {
            if ((r * 7 + uint32_t(c) * 13) % 200 == 0)
                column.AppendMark(dash);
            else
                column.AppendNumber(std::round(std::sin(r * 0.001 + c) * 1e4) / 100.0);
        }
        data->columns.push_back(std::move(column));
    }
    auto param = std::make_shared<ParameterRec>();
    param->channel = FieldValue("CH1");
    auto set = std::make_shared<ChanSet>();
    set->header = std::make_shared<HeaderRec>();
    set->param = param;
    set->common = std::make_shared<CommonRec>();
    set->data = data;
    return set;
}

/// Milliseconds per call of `fn`, over up to 100,000 calls or 200 ms.
template <typename Fn> double TimePerCall(Fn&& fn)
{
    size_t sink = 0;
    int calls = 0;
    const auto t0 = Clock::now();
    do
        sink += fn();
    while (++calls < 100000 && Clock::now() - t0 < std::chrono::milliseconds(200));
    const double ms = Ms(Clock::now() - t0) / calls;
    // Keeps the calls from being optimised away.
    if (sink == size_t(-1))
        std::puts("");
    return ms;
}

/// Pushed onto the cell window: times each paint from the moment the toolkit
/// hands it over to the end of the grid's drawing.
class PaintTimer : public wxEvtHandler
{
public:
    bool ProcessEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_PAINT)
            return wxEvtHandler::ProcessEvent(event);
        const auto t0 = Clock::now();
        const bool done = wxEvtHandler::ProcessEvent(event);
        lastMs = Ms(Clock::now() - t0);
        ++paints;
        return done;
    }

    int paints = 0;
    double lastMs = 0;
};

/// The times of one attach: the fill, the paint that followed it, and the
/// wall time from the fill to the end of that paint, which includes waiting
/// for the display's next frame.
struct Timing
{
    double fill = -1;
    double paint = -1;
    double wall = -1;
    double Work() const { return fill + paint; }
};

/// The best of several attaches: the least work, and the figures of that run.
struct Best
{
    bool painted = false;
    double work = 1e300, fill = 0, paint = 0, wall = 0;

    void Add(const Timing& t)
    {
        if (t.paint < 0 || t.Work() >= work)
            return;
        painted = true;
        work = t.Work();
        fill = t.fill;
        paint = t.paint;
        wall = t.wall;
    }
};

class Bench
{
public:
    explicit Bench(const wxString& xrc)
    {
        wxXmlResource::Get()->InitAllHandlers();
        m_loaded = wxXmlResource::Get()->Load(xrc);
        m_frame =
            new wxFrame(nullptr, wxID_ANY, "grid bench", wxDefaultPosition, wxSize(1000, 700));
        m_book = new DetailBook(m_frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_book, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_book->ShowMeasurementPage(true);
        m_frame->Show();
        m_frame->Layout();
        if (Grid* grid = m_book->MeasurementGrid()) {
            m_cells = grid->GetGridWindow();
            m_cells->PushEventHandler(&m_timer);
        }
        Settle();
    }
    ~Bench()
    {
        if (m_cells)
            m_cells->PopEventHandler(false);
        m_frame->Destroy();
    }

    bool Ready() const { return m_loaded && m_cells; }

    /// Attaches the set and waits until the cells have been painted once.
    Timing AttachAndPaint(const ChanSetPtr& set)
    {
        Settle();
        Timing timing;
        const int before = m_timer.paints;
        const auto t0 = Clock::now();
        FillMeasurementGrid(m_book, set);
        timing.fill = Ms(Clock::now() - t0);
        m_cells->Update();
        const auto limit = t0 + std::chrono::seconds(20);
        while (m_timer.paints == before && Clock::now() < limit)
            wxTheApp->Yield(true);
        if (m_timer.paints != before) {
            timing.paint = m_timer.lastMs;
            timing.wall = Ms(Clock::now() - t0);
        }
        return timing;
    }

    void Detach()
    {
        FillMeasurementGrid(m_book, nullptr);
        Settle();
    }

private:
    void Settle()
    {
        for (int i = 0; i < 5; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
        }
    }

    bool m_loaded = false;
    wxFrame* m_frame = nullptr;
    DetailBook* m_book = nullptr;
    wxWindow* m_cells = nullptr;
    PaintTimer m_timer;
};

} // namespace

int main(int argc, char** argv)
{
    uint32_t smallRows = 1000, bigRows = 1000000;
    int cols = 8, runs = 5;
    bool strict = false;
    wxString xrc = DRAV_PANELS_XRC;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--small" && hasValue)
            smallRows = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--big" && hasValue)
            bigRows = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--cols" && hasValue)
            cols = std::atoi(argv[++i]);
        else if (arg == "--runs" && hasValue)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--xrc" && hasValue)
            xrc = wxString::FromUTF8(argv[++i]);
        else if (arg == "--strict")
            strict = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--small ROWS] [--big ROWS] [--cols N] [--runs N] [--xrc FILE] "
                         "[--strict]\n",
                         argv[0]);
            return 2;
        }
    }

    const BenchToolkit toolkit(argv[0]);
    if (!toolkit.Ready())
        return 2;
    int status = 0;
    {
        Bench bench(xrc);
        if (!bench.Ready()) {
            std::fprintf(stderr, "no measurement page: cannot load %s\n",
                         static_cast<const char*>(xrc.utf8_str()));
            return 2;
        }

        const ChanSetPtr smallSet = MakeSet(smallRows, cols);
        const long rssBeforeData = RssKiB();
        const ChanSetPtr bigSet = MakeSet(bigRows, cols);
        const long rssData = RssKiB();

        // Warm-up: fonts, renderers and the first layout are not the grid's cost.
        bench.AttachAndPaint(smallSet);
        bench.Detach();

        Best small, big;
        long rssBeforeAttach = 0, rssAfterAttach = 0;
        for (int run = 0; run < runs; ++run) {
            small.Add(bench.AttachAndPaint(smallSet));
            bench.Detach();
            // Memory is read around the first attach of the big table, before
            // freed memory of an earlier attach could hide an allocation.
            const long rssBefore = RssKiB();
            big.Add(bench.AttachAndPaint(bigSet));
            if (run == 0) {
                rssBeforeAttach = rssBefore;
                rssAfterAttach = RssKiB();
            }
            bench.Detach();
        }

        // The allowance of the target: one copy of the column pointers.
        std::vector<const DataColumn*> columnPointers;
        for (const DataColumn& column : bigSet->data->columns)
            columnPointers.push_back(&column);
        const double pointerCopyMs = TimePerCall([&] {
            std::vector<const DataColumn*> copy = columnPointers;
            return copy.size();
        });
        // What the table's private record costs, against a plain copy of the
        // table, which would copy every value.
        const double recordMs =
            TimePerCall([&] { return size_t(GridRecord::Of(bigSet->data)->rows); });
        const auto d0 = Clock::now();
        const MeasurementData deep = *bigSet->data;
        const double deepCopyMs = Ms(Clock::now() - d0);

        const bool painted = small.painted && big.painted;
        const double ratio = big.work / small.work;
        const double allowed = 1.5 + pointerCopyMs / small.work;
        const long addedKiB = rssAfterAttach - rssBeforeAttach;
        const double bytesPerCell = double(addedKiB) * 1024.0 / (double(bigRows) * cols);

        if (!painted)
            std::printf("the grid was never painted: no time figures\n");
        for (const auto& [rows, best] :
             {std::make_pair(smallRows, small), std::make_pair(bigRows, big)})
            std::printf("attach + first paint, %u rows x %d columns: %.3f ms (fill %.3f + paint "
                        "%.3f; best of %d; "
                        "%.1f ms until painted, waiting for the display's frame)\n",
                        rows, cols, best.work, best.fill, best.paint, runs, best.wall);
        std::printf("ratio big/small: %.3f (target <= 1.5 + column-pointer copy = %.6f) %s\n",
                    ratio, allowed, painted && ratio <= allowed ? "ok" : "MISSED");
        std::printf("copy of the column pointers: %.6f ms; the table's record: %.6f ms; "
                    "a plain copy of the %u-row table: %.1f ms (%zu columns)\n",
                    pointerCopyMs, recordMs, bigRows, deepCopyMs, deep.columns.size());
        std::printf("VmRSS: %.1f MiB before the big table, %.1f MiB with it (%.1f MiB of data)\n",
                    rssBeforeData / 1024.0, rssData / 1024.0, (rssData - rssBeforeData) / 1024.0);
        std::printf(
            "VmRSS around attaching the big table: %.1f MiB before, %.1f MiB after, %+ld KiB "
            "(%.3f bytes per cell; target < 1) %s\n",
            rssBeforeAttach / 1024.0, rssAfterAttach / 1024.0, addedKiB, bytesPerCell,
            bytesPerCell < 1.0 ? "ok" : "MISSED");
        if (strict && (!painted || !(ratio <= allowed) || bytesPerCell >= 1.0))
            status = 1;
    }
    return status;
}
