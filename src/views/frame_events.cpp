#include "views/frame_events.h"

#include <wx/window.h>

wxDEFINE_EVENT(EVT_SHOW_CHILD, wxCommandEvent);

wxWindowID DetailBookId()
{
    static const wxWindowID id = wxWindow::NewControlId();
    return id;
}
