#pragma once

#include <wx/string.h>

/// Whether the two names lead to one existing file: the same name, or one
/// file reached by another spelling of its path or through a link.
bool IsSameFile(const wxString& a, const wxString& b);
