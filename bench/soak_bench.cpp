// Soak run of the desktop program: opens and closes many log files, with
// data-set windows spread over them, through the program's own start-up,
// and prints its resident memory at the start, after the first file and at
// the end. The end should stay within 10 % of the level after the first
// file: memory that grows with every file opened and closed is kept
// somewhere (a list, a cache, a window hidden instead of destroyed) where a
// leak checker, which only sees what is never freed, does not look. The
// GUI soak test checks that every document and window is freed; this
// measures what that leaves out.
//
// Usage: drav_soak_bench [--files N] [--windows N] [--strict]
// Needs a display (bench/soak.sh runs it under xvfb-run) and the build
// tree's installation of the program. Exit status 0 whatever the figure,
// unless --strict: then 1 when memory grows by more than 10 %; 2 when the
// program does not start or a file does not open.

#include "app/dravdata_app.h"
#include "app/main_frame.h"
#include "docs/doc_manager.h"
#include "views/command_ids.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/utils.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kTarget = 1.10;

// Resident memory in MiB. Freed blocks the allocator still holds are handed
// back first, so the figure follows what is in use, not what was once used.
double ResidentMiB()
{
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void Pump()
{
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
    }
}

/// A message box would wait for a click that never comes: it is answered
/// at once, and the run counts as failed.
class NoDialogs : public wxModalDialogHook
{
public:
    NoDialogs() { Register(); }
    ~NoDialogs() override { Unregister(); }
    int shown = 0;

protected:
    int Enter(wxDialog*) override
    {
        ++shown;
        return wxID_NO;
    }
    void Exit(wxDialog*) override {}
};

/// A folder below the system's temporary folder, removed with its files.
struct Scratch
{
    std::filesystem::path path;
    Scratch()
    {
        std::string name = (std::filesystem::temp_directory_path() / "drav-soak-XXXXXX").string();
        if (mkdtemp(name.data()))
            path = name;
    }
    ~Scratch()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
};

DravDataApp& App()
{
    return *static_cast<DravDataApp*>(wxTheApp);
}

} // namespace

int main(int argc, char** argv)
{
    int files = 500;
    int windows = 50;
    bool strict = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc)
            files = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--windows") == 0 && i + 1 < argc)
            windows = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--strict") == 0)
            strict = true;
        else {
            std::fprintf(stderr, "usage: %s [--files N] [--windows N] [--strict]\n", argv[0]);
            return 2;
        }
    }
    windows = std::min(files, windows);

    Scratch scratch;
    std::error_code ec;
    std::filesystem::create_directories(scratch.path / "config", ec);
    if (scratch.path.empty() || ec) {
        std::fprintf(stderr, "soak: cannot make a temporary folder\n");
        return 2;
    }
    // The program's settings are the run's own, as in the tests.
    setenv("XDG_CONFIG_HOME", (scratch.path / "config").c_str(), 1);
    // Every file its own name: anything kept per name would grow.
    std::vector<wxString> names;
    for (int i = 0; i < files; ++i) {
        const auto copy = scratch.path / ("soak_" + std::to_string(i) + ".log");
        std::filesystem::copy_file(DRAV_SAMPLE_LOG, copy, ec);
        if (ec) {
            std::fprintf(stderr, "soak: cannot copy %s: %s\n", DRAV_SAMPLE_LOG,
                         ec.message().c_str());
            return 2;
        }
        names.push_back(wxString::FromUTF8(copy.string()));
    }

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    wxApp::SetInstance(new DravDataApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "soak: cannot start the toolkit (no display? run under xvfb-run)\n");
        return 2;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    int status = 0;
    {
        NoDialogs dialogs;
        App().SetAppName("dravdata");
        App().SetExecutablePath(wxString(DRAV_BUILD_BIN_DIR) + "/dravdata");
        if (!App().Startup()) {
            std::fprintf(stderr, "soak: the program did not start\n");
            wxEntryCleanup();
            return 2;
        }
        Pump();

        const double atStart = ResidentMiB();
        double afterFirst = 0;
        int windowsOpened = 0;
        for (int i = 0; i < files && status == 0; ++i) {
            wxDocument* doc = App().Docs()->CreateDocument(names[i], wxDOC_SILENT);
            if (!doc) {
                std::fprintf(stderr, "soak: %s did not open\n", names[i].utf8_str().data());
                status = 2;
                break;
            }
            Pump();
            // Windows spread evenly over the files, the first file included.
            if (windowsOpened < windows && int64_t(i) * windows / files == windowsOpened) {
                wxCommandEvent open(wxEVT_MENU, cmd::Id(cmd::Open));
                App().Frame()->GetEventHandler()->ProcessEvent(open);
                Pump();
                ++windowsOpened;
            }
            App().Docs()->CloseDocument(doc);
            Pump();
            if (i == 0)
                afterFirst = ResidentMiB();
        }
        const double atEnd = ResidentMiB();
        if (dialogs.shown > 0) {
            std::fprintf(stderr, "soak: %d message boxes came up\n", dialogs.shown);
            status = 2;
        }
        if (status == 0) {
            const double ratio = atEnd / afterFirst;
            const bool met = ratio <= kTarget;
            std::printf("soak: %d files, %d data-set windows; resident memory at start %.1f MiB, "
                        "after the first file %.1f MiB, at the end %.1f MiB (%+.1f %%, target "
                        "<= %+.0f %%) %s\n",
                        files, windowsOpened, atStart, afterFirst, atEnd, 100.0 * (ratio - 1.0),
                        100.0 * (kTarget - 1.0), met ? "ok" : "MISSED");
            if (!met && strict)
                status = 1;
        }

        App().Docs()->Clear(true);
        if (MainFrame* frame = App().Frame())
            frame->Close(true);
        Pump();
        App().Shutdown();
    }
    wxEntryCleanup();
    return status;
}
