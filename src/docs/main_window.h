#pragma once

// What the documents and views need of the frames, without depending on the
// shell: the main frame (its tree and list are found by resource name) and
// a maker of data-set windows.

#include <functional>

class wxDocument;
class wxFrame;
class wxView;

/// The main frame, set when it is constructed and cleared when it goes.
wxFrame* MainWindow();
void SetMainWindow(wxFrame* frame);

/// Makes a data-set window for a document's further view; the window sets
/// itself as the view's frame. Installed by the shell at start-up.
using ChildFrameFactory = std::function<wxFrame*(wxDocument* doc, wxView* view)>;
void SetChildFrameFactory(ChildFrameFactory factory);
wxFrame* CreateChildFrame(wxDocument* doc, wxView* view);
