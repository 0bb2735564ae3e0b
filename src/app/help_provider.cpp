/*
 * Turns a window's help text into a page or an index search in the help book, with both entry
 * points meeting in ShowHelpAtPoint.
 */
#include "app/help_provider.h"

#include <wx/help.h>
#include <wx/window.h>

DravHelpProvider::DravHelpProvider(wxHelpControllerBase* controller)
    : wxHelpControllerHelpProvider(controller)
{
}

void ShowHelpSection(wxHelpControllerBase* controller, const wxString& section)
{
    if (section.Contains(".htm"))
        controller->DisplaySection(section);
    else
        controller->KeywordSearch(section, wxHELP_SEARCH_INDEX);
}

bool DravHelpProvider::ShowHelpAtPoint(wxWindowBase* window, const wxPoint& point,
                                       wxHelpEvent::Origin origin)
{
    const wxString text = window->GetHelpTextAtPoint(point, origin);
    // False reports that no help was shown. That is also the answer after StopHelp, when the
    // provider has no controller left.
    if (text.empty() || !GetHelpController())
        return false;
    ShowHelpSection(GetHelpController(), text);
    return true;
}

bool DravHelpProvider::ShowHelp(wxWindowBase* window)
{
    return ShowHelpAtPoint(window, wxDefaultPosition, wxHelpEvent::Origin_Unknown);
}
