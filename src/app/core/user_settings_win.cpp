// The user store on Windows: the toolkit's registry configuration, under
// HKEY_CURRENT_USER\Software\<vendor>\<application>.

#include "app/core/user_settings.h"
#include "app/core/user_store.h"

#include <wx/msw/regconf.h>

std::unique_ptr<wxConfigBase> OpenUserStore(const wxString& vendor, const wxString& appName,
                                            const wxString& redirect)
{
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
