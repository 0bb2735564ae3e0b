#pragma once

// Program-wide identifiers shared by the frames and the views.

#include <wx/event.h>

/// Posted to a data-set window once its view has filled it; the window shows
/// itself when the event is processed.
wxDECLARE_EVENT(EVT_SHOW_CHILD, wxCommandEvent);

/// The window identifier of every frame's detail notebook, allocated once.
wxWindowID DetailBookId();
