/*
 * Derives a page name from a menu label: "&Data Sets\tF2" gives "datasets.html".
 */
#include "app/help_pages.h"

#include <wx/menuitem.h>

wxString HelpPageForLabel(const wxString& label)
{
    wxString page;
    for (wxUniChar c : wxMenuItem::GetLabelText(label)) {
        if (c != ' ' && c != '\t')
            page += c;
    }
    return page.Lower() + ".html";
}
