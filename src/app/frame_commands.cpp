/*
 * Passes menu, update and help events from a frame on to the window they concern: the notebook's
 * key window or the focused one.
 */
#include "app/frame_commands.h"

#include "views/detail_book.h"

#include <wx/event.h>
#include <wx/window.h>

void ForwardToKeyWindow(DetailBook* book, wxCommandEvent& event)
{
    wxWindow* key = book ? book->CurrentKeyWindow() : nullptr;
    // Only the key window's own handlers: letting the event climb back to
    // the frame would bring it here again.
    if (key)
        key->GetEventHandler()->ProcessEventLocally(event);
}

void ForwardUpdateToKeyWindow(DetailBook* book, wxUpdateUIEvent& event)
{
    // Disabled first, so the command stays grey without a book, a key window or a handler that
    // enables it.
    event.Enable(false);
    wxWindow* key = book ? book->CurrentKeyWindow() : nullptr;
    if (key)
        key->GetEventHandler()->ProcessEventLocally(event);
}

void HandleHelpKey(wxWindow* frame, wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_F1 || event.GetModifiers() != wxMOD_NONE) {
        event.Skip();
        return;
    }
    wxWindow* focus = wxWindow::FindFocus();
    wxWindow* target = focus ? focus : frame;
    // A help event is a command event, so ProcessEvent passes it up through the parents until a
    // handler takes it.
    wxHelpEvent help(wxEVT_HELP, target->GetId(), wxDefaultPosition, wxHelpEvent::Origin_Keyboard);
    help.SetEventObject(target);
    target->GetEventHandler()->ProcessEvent(help);
}
