// Opens and closes many log files, with data-set windows, in the desktop
// program and compares its resident memory at the end with the level after
// the first file. The counts come from DRAV_SOAK_FILES and DRAV_SOAK_WINDOWS
// (bench/soak.sh runs 500 files and 50 windows); the test's own run is short.

#include "shell_fixture.h"

#include "doc_manager.h"
#include "dravdata_doc.h"
#include "main_frame.h"

#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// Memory the sanitizers hold back (freed blocks in quarantine, shadow
// pages) would make the figure meaningless there; the loop still runs for
// the leak check.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeaningfulRss = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMeaningfulRss = false;
#else
constexpr bool kMeaningfulRss = true;
#endif
#else
constexpr bool kMeaningfulRss = true;
#endif

int Count(const char* variable, int fallback)
{
    const char* text = std::getenv(variable);
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : fallback;
}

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

class SoakTest : public ShellTest
{
};

TEST_F(SoakTest, OpeningAndClosingFilesAndWindowsComesBackToTheFirstFilesLevel)
{
    const int files = Count("DRAV_SOAK_FILES", 50);
    const int windows = std::min(files, Count("DRAV_SOAK_WINDOWS", 10));
    // Every file its own name: anything kept per name would grow.
    std::vector<wxString> names;
    for (int i = 0; i < files; ++i)
        names.push_back(CopyOfSample("soak_" + std::to_string(i) + ".log"));

    ASSERT_TRUE(Start());
    const double atStart = ResidentMiB();
    double afterFirst = 0;
    int windowsOpened = 0;
    for (int i = 0; i < files; ++i) {
        wxDocument* doc = App().Docs()->CreateDocument(names[i], wxDOC_SILENT);
        ASSERT_NE(doc, nullptr) << names[i];
        Pump();
        // Windows spread evenly over the files, the first file included.
        if (windowsOpened < windows && int64_t(i) * windows / files == windowsOpened) {
            const size_t views = doc->GetViews().size();
            wxCommandEvent open(wxEVT_MENU, XRCID("cmd_open"));
            App().Frame()->GetEventHandler()->ProcessEvent(open);
            Pump();
            ASSERT_EQ(doc->GetViews().size(), views + 1) << "no data-set window opened";
            ++windowsOpened;
        }
        // Closing the document takes its data-set windows with it.
        ASSERT_TRUE(App().Docs()->CloseDocument(doc));
        Pump();
        if (i == 0)
            afterFirst = ResidentMiB();
    }
    const double atEnd = ResidentMiB();
    EXPECT_EQ(windowsOpened, windows);
    EXPECT_TRUE(Documents().empty());

    std::printf("soak: %d files, %d data-set windows; resident memory at start %.1f MiB, "
                "after the first file %.1f MiB, at the end %.1f MiB (%+.1f %%)\n",
                files, windowsOpened, atStart, afterFirst, atEnd,
                100.0 * (atEnd - afterFirst) / afterFirst);
    std::fflush(stdout);
    if (kMeaningfulRss) {
        EXPECT_LE(atEnd, afterFirst * 1.10) << "memory grows with every file opened and closed";
    }
}

} // namespace
