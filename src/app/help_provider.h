#pragma once

#include <wx/cshelp.h>

class wxHelpControllerBase;

/// Context help from the help book: a window's help text names a page
/// (when it contains ".htm") or an index keyword. A window without help
/// text passes the request on to its parents.
class DravHelpProvider : public wxHelpControllerHelpProvider
{
public:
    explicit DravHelpProvider(wxHelpControllerBase* controller);

    bool ShowHelp(wxWindowBase* window) override;
    bool ShowHelpAtPoint(wxWindowBase* window, const wxPoint& point,
                         wxHelpEvent::Origin origin) override;
};

/// Shows a section of the help book: a page by file name, or an index keyword.
void ShowHelpSection(wxHelpControllerBase* controller, const wxString& section);
