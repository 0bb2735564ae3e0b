#pragma once

// The per-user settings store, named by the vendor and the application: a
// wxFileConfig file under the XDG configuration folder, in a folder named
// by the vendor, in a file named by the application; on Windows the
// registry key HKEY_CURRENT_USER\Software\<vendor>\<application>. Two
// installations with different vendors therefore keep separate settings.

#include <wx/string.h>

class wxConfigBase;

#ifndef _WIN32
/// The file the user store lives in for this vendor and application name:
/// $XDG_CONFIG_HOME (or ~/.config) / vendor / application ".conf". Path
/// separators and leading dots in the two names are replaced, so that an
/// installation's vendor text cannot point the store elsewhere.
wxString UserSettingsPath(const wxString& vendor, const wxString& appName);
#endif

/// Tests: every user store lives below `place` instead of the user's own
/// location: a folder in place of the XDG configuration folder, or on
/// Windows a key path below HKEY_CURRENT_USER\Software in place of that
/// key. Closes the open store; empty restores the user's own location.
void RedirectUserSettings(const wxString& place);
const wxString& UserSettingsRedirect();

/// The user store, created on first use from the current vendor and
/// application names and made the toolkit's global configuration object.
wxConfigBase* UserSettings();

/// Writes what changed to the file now, so that a crash later loses none
/// of it; nothing when the store was never opened.
void FlushUserSettings();

/// Shut-down: detaches the store from the program and deletes it, which
/// writes pending changes. The next UserSettings() creates a new one.
void CloseUserSettings();
