#pragma once

// A user settings store of the test's own, so that no test reads or writes
// the user's real settings: a temporary folder in place of the XDG
// configuration folder, or on Windows a temporary key below
// HKEY_CURRENT_USER\Software, deleted with everything in it afterwards.

#ifndef _WIN32
#include "temp_dir.h"
#endif

#include <wx/string.h>

class SettingsSandbox
{
public:
    SettingsSandbox();
    ~SettingsSandbox();
    SettingsSandbox(const SettingsSandbox&) = delete;
    SettingsSandbox& operator=(const SettingsSandbox&) = delete;

    /// The folder, or the key path below HKEY_CURRENT_USER\Software, that
    /// holds every vendor's store while the sandbox lives.
    const wxString& Place() const { return m_place; }

private:
#ifndef _WIN32
    TempDir m_dir;
#endif
    wxString m_place;
};
