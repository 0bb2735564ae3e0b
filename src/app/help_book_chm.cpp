/*
 * Supplies the compiled-help form of the book: ".chm" names and the controller for them.
 */
#include "app/help_book.h"

#include <wx/msw/helpchm.h>

wxString HelpBookFileName(const wxString& base)
{
    return base + ".chm";
}

std::unique_ptr<wxHelpControllerBase> MakeHelpController()
{
    return std::make_unique<wxCHMHelpController>();
}
