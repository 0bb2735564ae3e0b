#pragma once

#include <wx/string.h>

/// The help page of a menu command: the item's label without mnemonic
/// markers and accelerator, blanks removed, lower case, with ".html".
wxString HelpPageForLabel(const wxString& label);
