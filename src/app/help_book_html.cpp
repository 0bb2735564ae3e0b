/*
 * Supplies the HTML form of the book: ".htb" names and the controller for them.
 */
#include "app/help_book.h"

#include <wx/html/helpctrl.h>

wxString HelpBookFileName(const wxString& base)
{
    return base + ".htb";
}

std::unique_ptr<wxHelpControllerBase> MakeHelpController()
{
    return std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE);
}
