#pragma once

// The help book in the platform's own form: a zip of HTML pages shown by the
// toolkit's HTML help window on Linux, a compiled HTML help file shown by the
// system's help viewer on Windows.

#include <wx/string.h>

#include <memory>

class wxHelpControllerBase;

/// The book's file name for an installation named `base`.
wxString HelpBookFileName(const wxString& base);

/// A controller that shows such a book once initialised with its path.
std::unique_ptr<wxHelpControllerBase> MakeHelpController();
