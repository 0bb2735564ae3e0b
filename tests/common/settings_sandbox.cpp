#include "settings_sandbox.h"

#include "app/core/user_settings.h"

#ifdef _WIN32
#include <wx/msw/registry.h>

#include <windows.h>
#endif

namespace {

#ifdef _WIN32
const wxString kTestRoot = "DravDataTests";

wxRegKey TestKey(const wxString& place)
{
    return wxRegKey(wxRegKey::HKCU, "Software\\" + place);
}

void DeleteKey(const wxString& place)
{
    wxRegKey key = TestKey(place);
    if (key.Exists())
        key.DeleteSelf();
}
#endif

} // namespace

SettingsSandbox::SettingsSandbox()
{
#ifdef _WIN32
    // Process and sequence number: suites running side by side, and one
    // test's sandbox after another's, never meet.
    static int sequence = 0;
    m_place = wxString::Format("%s\\%lu-%d", kTestRoot, GetCurrentProcessId(), ++sequence);
    DeleteKey(m_place); // a leftover of a crashed run with this number
#else
    m_place = wxString(m_dir.Path().string());
#endif
    RedirectUserSettings(m_place);
}

SettingsSandbox::~SettingsSandbox()
{
    RedirectUserSettings(wxString());
#ifdef _WIN32
    DeleteKey(m_place);
    // The common parent goes when no other run still uses it.
    wxRegKey root = TestKey(kTestRoot);
    if (root.Exists() && root.IsEmpty())
        root.DeleteSelf();
#endif
}
