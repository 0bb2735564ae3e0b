// Filling the data-set list with the data sets of a large log file (100,000
// of one row each) and painting it, sorting it by a column and scrolling to
// its end, against the same for its first 1,000 data sets. The list is
// virtual: it makes the texts of the rows it shows, so a fill costs about
// the same for any size and the program does not pause on a large file.
//
// Usage: drav_list_bench [--runs N] [--strict] FILE
// Needs a display (run it under xvfb-run; bench/list_bench.sh does). Exit
// status 0 whatever the figures, unless --strict: then 1 when a target is
// missed or the file does not load.

#include "app/core/user_settings.h"
#include "bench_toolkit.h"
#include "docs/main_list_ctrl.h"
#include "logfile/log_loader.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

void Pump()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

/// Paints of the list's windows so far.
int g_paints = 0;
/// Whether an action was never followed by a paint.
bool g_unpainted = false;

void CountPaints(wxWindow& list)
{
    for (wxWindow* child : list.GetChildren())
        child->Bind(wxEVT_PAINT, [](wxPaintEvent& event) {
            ++g_paints;
            event.Skip();
        });
}

/// The time of an action and the repaint it asks for, up to the end of a
/// paint of the list.
double Timed(MainListCtrl& list, const std::function<void()>& action)
{
    const auto start = Clock::now();
    const int paints = g_paints;
    action();
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    list.Update();
    while (g_paints == paints && Clock::now() < deadline)
        wxTheApp->Yield(true); // idle handling lays the rows out and asks for the paint
    if (g_paints == paints)
        g_unpainted = true;
    return Ms(Clock::now() - start);
}

struct Figures
{
    double fill = 1e300;
    double sort = 1e300;
    double end = 1e300;
};

void SortBy(MainListCtrl& list, int column)
{
    wxListEvent click(wxEVT_LIST_COL_CLICK, list.GetId());
    click.SetEventObject(&list);
    click.SetColumn(column);
    list.GetEventHandler()->ProcessEvent(click);
}

void Measure(MainListCtrl& list, const ChanSetList& sets, Figures& best)
{
    list.Clear();
    list.Update();
    Pump();
    best.fill = std::min(best.fill, Timed(list, [&] { list.Fill(sets); }));
    // By tag number and back by data-set number: both orders are real work.
    best.sort = std::min(best.sort, Timed(list, [&] {
                                        SortBy(list, MainListCtrl::ColTagNo);
                                        SortBy(list, MainListCtrl::ColNumber);
                                    }) / 2);
    best.end =
        std::min(best.end, Timed(list, [&] { list.EnsureVisible(list.GetItemCount() - 1); }));
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    bool strict = false;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--strict"))
            strict = true;
        else
            file = argv[i];
    }
    if (!file) {
        std::fprintf(stderr, "usage: drav_list_bench [--runs N] [--strict] FILE\n");
        return 2;
    }
    BenchToolkit toolkit(argv[0]);
    if (!toolkit.Ready())
        return 2;
    // The header clicks store the sort order: in a folder of the benchmark's
    // own, not in the user's settings.
    const std::filesystem::path settings = std::filesystem::temp_directory_path() /
                                           ("drav_list_bench_" + std::to_string(wxGetProcessId()));
    std::filesystem::create_directories(settings);
    RedirectUserSettings(settings.string());
    struct Cleanup
    {
        std::filesystem::path folder;
        ~Cleanup()
        {
            CloseUserSettings();
            RedirectUserSettings(wxString());
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } cleanup{settings};

    const long rssStart = RssKiB();
    const auto loadStart = Clock::now();
    ChanSetListPtr big;
    if (!LoadLogFile(wxString::FromUTF8(file), big) || !big || big->empty()) {
        std::fprintf(stderr, "%s did not load\n", file);
        return strict ? 1 : 0;
    }
    const double loadMs = Ms(Clock::now() - loadStart);
    const long rssLoaded = RssKiB();
    const ChanSetList small(big->begin(), big->begin() + std::min<size_t>(1000, big->size()));

    auto* frame =
        new wxFrame(nullptr, wxID_ANY, "list benchmark", wxDefaultPosition, wxSize(1000, 700));
    auto* list = new MainListCtrl(frame, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    CountPaints(*list);
    Pump();

    Figures bigBest, smallBest;
    long rssFilled = 0;
    for (int run = 0; run < runs; ++run) {
        Measure(*list, small, smallBest);
        Measure(*list, *big, bigBest);
        rssFilled = std::max(rssFilled, RssKiB());
    }
    list->Clear();

    std::printf("file: %s, %zu rows of the list (load %.0f ms, %ld kB resident after it, %ld kB "
                "at start)\n",
                file, big->size(), loadMs, rssLoaded, rssStart);
    std::printf("%-28s %12s %12s %8s\n", "best of runs", "1,000 sets", "all sets", "ratio");
    const auto line = [](const char* what, double a, double b) {
        std::printf("%-28s %9.1f ms %9.1f ms %8.1f\n", what, a, b, b / a);
    };
    line("fill + first paint", smallBest.fill, bigBest.fill);
    line("sort by a column + paint", smallBest.sort, bigBest.sort);
    line("scroll to the end + paint", smallBest.end, bigBest.end);
    const double perSet = double(rssFilled - rssLoaded) * 1024.0 / double(big->size());
    std::printf("resident memory the filled list adds: %ld kB, %.0f bytes per data set\n",
                rssFilled - rssLoaded, perSet);

    // A pause the user notices starts at about a tenth of a second.
    constexpr double kPauseMs = 100;
    const bool met =
        bigBest.fill <= kPauseMs && bigBest.sort <= kPauseMs && bigBest.end <= kPauseMs;
    std::printf("target: fill, sort and scroll of all data sets within %.0f ms each: %s\n",
                kPauseMs, met ? "met" : "MISSED");
    frame->Destroy();
    Pump();
    return strict && !met ? 1 : 0;
}
