#pragma once

// The system's side of the user settings store; one source file per system.

#include <wx/string.h>

#include <memory>

class wxConfigBase;

/// A new store for this vendor and application: a file below the XDG
/// configuration folder on POSIX systems, the registry below
/// HKEY_CURRENT_USER\Software on Windows. A non-empty `redirect` (tests)
/// takes the place of that folder, or of the Software key.
std::unique_ptr<wxConfigBase> OpenUserStore(const wxString& vendor, const wxString& appName,
                                            const wxString& redirect);

/// `name` made safe as one folder or key name: separators and leading dots
/// replaced, `fallback` when it is empty.
wxString SafeStoreName(wxString name, const wxString& fallback);
