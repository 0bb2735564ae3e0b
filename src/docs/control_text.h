#pragma once

// Puts a text into a resource control found by name below a window. The
// properties dialogs only show texts, in whatever control the resource
// chose for them.

// The text-entry header of the Windows port uses the key event without
// declaring it.
#include <wx/event.h>
#include <wx/textentry.h>
#include <wx/window.h>
#include <wx/xrc/xmlres.h>

inline void SetControlText(wxWindow& parent, const char* name, const wxString& text)
{
    wxWindow* control = parent.FindWindow(wxXmlResource::GetXRCID(name));
    if (auto* entry = dynamic_cast<wxTextEntry*>(control))
        entry->ChangeValue(text);
    else if (control)
        control->SetLabel(text);
}
