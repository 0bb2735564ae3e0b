#pragma once

// What an installed help book holds, in either of its forms.

#include <wx/string.h>

#include <set>

/// The names of the files in the help book at `path`: the entries of the
/// toolkit's zip book, or the files of a compiled HTML help file without
/// its own bookkeeping files (those whose names start with # or $). Empty
/// when the file cannot be read or is neither.
std::set<wxString> HelpBookFiles(const wxString& path);
