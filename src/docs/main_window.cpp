/*
 * Keeps the main frame pointer and the installed maker of data-set windows for callers that do not
 * know the shell.
 */
#include "docs/main_window.h"

namespace {

wxFrame* g_mainWindow = nullptr;

ChildFrameFactory& Factory()
{
    static ChildFrameFactory factory;
    return factory;
}

} // namespace

wxFrame* MainWindow()
{
    return g_mainWindow;
}
void SetMainWindow(wxFrame* frame)
{
    g_mainWindow = frame;
}

void SetChildFrameFactory(ChildFrameFactory factory)
{
    Factory() = std::move(factory);
}

wxFrame* CreateChildFrame(wxDocument* doc, wxView* view)
{
    // Null until a factory is installed.
    return Factory() ? Factory()(doc, view) : nullptr;
}
