// What watching a load costs: the same large log files loaded without an
// observer, with a bare observer (the log-file layer's share: one call per
// 64 KiB block, each reading the clock), and with the progress window the
// document shows (once after its usual half-second delay, once from the first
// block on, the worst case). The progress must not slow the load by more
// than 5 %.
//
// The target is judged on the work the progress adds to the loading thread,
// timed inside the observer and around closing the window, as a share of the
// load: on a machine shared with other jobs the difference of two load times
// scatters by more than the 5 % it would have to resolve. The wall times and
// their ratios (of the best runs, and the median of each run against the
// unwatched run of its round) are printed beside it.
//
// Usage: drav_load_progress_bench [--runs N] [--strict] FILE...
// Needs a display for the window (bench/load_progress_bench.sh runs it under
// xvfb-run). Exit status 0 whatever the figures, unless --strict: then 1
// when a target is missed or a file does not load.

#include "bench_toolkit.h"
#include "docs/load_progress_dlg.h"
#include "logfile/log_loader.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTarget = 1.05;

enum Contender
{
    kNone,
    kObserver,
    kWindow,
    kWindowAtOnce,
    kContenders
};

const char* const kNames[kContenders] = {
    "no observer",
    "bare observer",
    "progress window, 500 ms delay",
    "progress window from the start",
};

struct Run
{
    double seconds = 0;
    double cpuSeconds = 0; // of this process: the display server's share is not in it
    bool loaded = false;
    // Spent inside the observer (and closing the window): all the work the
    // progress adds, measured directly, which a busy machine disturbs less
    // than the difference of two load times.
    double progressSeconds = 0;
    size_t pairs = 0;
    size_t calls = 0;
};

double Since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

Run LoadOnce(const wxString& file, Contender how, wxWindow* parent)
{
    Run run;
    ChanSetListPtr list;
    const double cpu0 = CpuSeconds();
    const Clock::time_point t0 = Clock::now();
    switch (how) {
    case kNone:
        run.loaded = LoadLogFile(file, list);
        break;
    case kObserver: {
        // What any observer costs at least: the call and a look at the clock.
        run.loaded = LoadLogFile(file, list, [&](uint64_t, uint64_t) {
                         const Clock::time_point c0 = Clock::now();
                         ++run.calls;
                         run.progressSeconds += Since(c0);
                         return true;
                     }) == LoadResult::Loaded;
        break;
    }
    case kWindow:
    case kWindowAtOnce: {
        LoadProgressDlg::SetShowDelay(std::chrono::milliseconds(how == kWindow ? 500 : 0));
        // As the document does it: the window goes when the load has ended.
        Clock::time_point closing;
        {
            LoadProgressDlg progress(parent, file);
            run.loaded = LoadLogFile(file, list, [&](uint64_t read, uint64_t size) {
                             const Clock::time_point c0 = Clock::now();
                             ++run.calls;
                             const bool go = progress.OnProgress(read, size);
                             run.progressSeconds += Since(c0);
                             return go;
                         }) == LoadResult::Loaded;
            closing = Clock::now();
        }
        run.progressSeconds += Since(closing);
        break;
    }
    default:
        break;
    }
    run.seconds = Since(t0);
    run.cpuSeconds = CpuSeconds() - cpu0;
    run.pairs = list ? list->size() : 0;
    return run; // the list is freed outside the timing
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 7;
    bool strict = false;
    std::vector<wxString> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--strict")
            strict = true;
        else if (!arg.empty() && arg[0] != '-')
            files.push_back(wxString::FromUTF8(arg));
        else
            files.clear(); // an unknown option: the usage below
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: %s [--runs N] [--strict] FILE...\n", argv[0]);
        return 2;
    }

    const BenchToolkit toolkit(argv[0]);
    if (!toolkit.Ready())
        return 2;
    int status = 0;
    {
        // The parent the window centres on, as the main frame is in the program.
        auto* frame = new wxFrame(nullptr, wxID_ANY, "load progress benchmark");
        frame->Show();
        wxTheApp->Yield(true);

        for (const wxString& file : files) {
            const wxULongLong size = wxFileName::GetSize(file);
            std::printf("%s (%.1f MiB), %d runs:\n", static_cast<const char*>(file.utf8_str()),
                        size.ToDouble() / 1048576.0, runs);
            // Warm-up: the page cache and the allocator, for every contender alike.
            LoadOnce(file, kNone, frame);

            std::vector<double> times[kContenders], cpu[kContenders], share[kContenders];
            Run last[kContenders];
            bool ok = true;
            for (int r = 0; r < runs; ++r) {
                // Interleaved, and each round starting with another contender,
                // so that background load and the freeing of the last list hit
                // every contender alike.
                for (int k = 0; k < kContenders; ++k) {
                    const int c = (r + k) % kContenders;
                    last[c] = LoadOnce(file, Contender(c), frame);
                    times[c].push_back(last[c].seconds);
                    cpu[c].push_back(last[c].cpuSeconds);
                    share[c].push_back(last[c].progressSeconds / last[c].seconds);
                    ok = ok && last[c].loaded && last[c].pairs > 0;
                }
            }
            const auto best = [](const std::vector<double>& v) {
                return *std::min_element(v.begin(), v.end());
            };
            std::printf("  %-31s best %6.3f s, median %6.3f s, cpu %6.3f s\n", kNames[kNone],
                        best(times[kNone]), Median(times[kNone]), best(cpu[kNone]));
            for (int c = kNone + 1; c < kContenders; ++c) {
                // Each run against the unwatched run of its own round: a burst
                // of background load then spoils one pair, not the figure.
                std::vector<double> paired;
                for (int r = 0; r < runs; ++r)
                    paired.push_back(times[c][r] / times[kNone][r]);
                const double added = 1.0 + Median(share[c]);
                const bool met = added <= kTarget;
                std::printf(
                    "  %-31s best %6.3f s, median %6.3f s, cpu %6.3f s; ratio of best %.3f, "
                    "paired median %.3f; added work %.2f %% -> %.3f (target <= %.2f) %s "
                    "[%zu calls]\n",
                    kNames[c], best(times[c]), Median(times[c]), best(cpu[c]),
                    best(times[c]) / best(times[kNone]), Median(paired), 100.0 * (added - 1.0),
                    added, kTarget, met ? "ok" : "MISSED", last[c].calls);
                if (!met && strict)
                    status = 1;
            }
            if (!ok) {
                std::printf("  a load failed or found no data sets\n");
                if (strict)
                    status = 1;
            }
        }
        frame->Destroy();
        wxTheApp->Yield(true);
    }
    return status;
}
