/*
 * Reads resident memory from Linux's proc file system and ties the wxWidgets start and cleanup to
 * one object's lifetime, cleaning up only after a successful start.
 */
#include "bench_toolkit.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

long RssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // strtol skips the blanks after the six-character label and stops at the unit: "VmRSS:   5120
    // kB" gives 5120.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

BenchToolkit::BenchToolkit(char* argv0)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int argc = 1;
    char* argv[] = {argv0, nullptr};
    wxApp::SetInstance(new wxApp);
    m_ready = wxEntryStart(argc, argv);
    if (!m_ready) {
        std::fprintf(stderr, "cannot start the toolkit (no display? run under xvfb-run)\n");
        return;
    }
    // SetActiveTarget returns the previous target, which the caller now owns, hence the delete.
    delete wxLog::SetActiveTarget(new wxLogStderr);
}

BenchToolkit::~BenchToolkit()
{
    if (m_ready)
        wxEntryCleanup();
}
