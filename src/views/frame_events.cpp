#include "views/frame_events.h"

#include <wx/window.h>

wxDEFINE_EVENT(EVT_SHOW_CHILD, wxCommandEvent);

wxWindowID DetailBookId()
{
    // Held for the whole run: a window's or menu item's hold on an id frees
    // it when the last one goes, and the next control made would be given
    // it again.
    static const wxWindowIDRef id = wxWindow::NewControlId();
    return id;
}
