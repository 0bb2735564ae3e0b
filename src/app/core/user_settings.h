#pragma once

// The per-user settings store: a wxFileConfig file under the XDG
// configuration folder, in a folder named by the vendor, in a file named by
// the application. Two installations with different vendors therefore keep
// separate settings.

#include <wx/string.h>

class wxConfigBase;

/// The file the user store lives in for this vendor and application name:
/// $XDG_CONFIG_HOME (or ~/.config) / vendor / application ".conf". Path
/// separators and leading dots in the two names are replaced, so that an
/// installation's vendor text cannot point the store elsewhere.
wxString UserSettingsPath(const wxString& vendor, const wxString& appName);

/// The user store, created on first use from the current vendor and
/// application names and made the toolkit's global configuration object.
wxConfigBase* UserSettings();

/// Writes what changed to the file now, so that a crash later loses none
/// of it; nothing when the store was never opened.
void FlushUserSettings();

/// Shut-down: detaches the store from the program and deletes it, which
/// writes pending changes. The next UserSettings() creates a new one.
void CloseUserSettings();
