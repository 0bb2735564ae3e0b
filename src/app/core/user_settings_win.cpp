// The user store on Windows: the toolkit's registry configuration, under
// HKEY_CURRENT_USER\Software\<vendor>\<application>.

#include "app/core/user_settings.h"
#include "app/core/user_store.h"

#include <wx/msw/regconf.h>
#include <wx/utils.h>

namespace {

// A store below another key of the user's own, as XDG_CONFIG_HOME moves it
// on Linux: for a second set of settings, and for test runs that must leave
// the user's own alone. Only a plain key path below Software is taken.
wxString RedirectFromEnvironment()
{
    wxString key;
    if (!wxGetEnv("DRAVDATA_SETTINGS_KEY", &key) || key.empty() || key.StartsWith("\\") ||
        key.EndsWith("\\") || key.Contains("\\\\"))
        return wxString();
    for (const wxUniChar c : key)
        if (!(wxIsalnum(c) || c == '\\' || c == '_' || c == '-' || c == '.' || c == ' '))
            return wxString();
    return key;
}

} // namespace

std::unique_ptr<wxConfigBase> OpenUserStore(const wxString& vendor, const wxString& appName,
                                            const wxString& inProcessRedirect)
{
    const wxString redirect =
        inProcessRedirect.empty() ? RedirectFromEnvironment() : inProcessRedirect;
    // A backslash would open a key elsewhere in the user's registry.
    const wxString vendorKey = SafeStoreName(vendor, "DravData");
    const wxString appKey = SafeStoreName(appName, "dravdata");
    if (redirect.empty())
        return std::make_unique<wxRegConfig>(appKey, vendorKey);
    // Below the redirecting key, and only there: no machine-wide values.
    return std::make_unique<wxRegConfig>(appKey, vendorKey,
                                         redirect + "\\" + vendorKey + "\\" + appKey, wxString(),
                                         wxCONFIG_USE_LOCAL_FILE);
}
