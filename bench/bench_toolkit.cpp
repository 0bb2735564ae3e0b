#include "bench_toolkit.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>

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
    delete wxLog::SetActiveTarget(new wxLogStderr);
}

BenchToolkit::~BenchToolkit()
{
    if (m_ready)
        wxEntryCleanup();
}
