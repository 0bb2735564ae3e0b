// The user store on Windows: the toolkit's registry configuration, under
// HKEY_CURRENT_USER\Software\<vendor>\<application>.

#include "app/core/user_settings.h"
#include "app/core/user_store.h"
#include "logfile/translate.h"

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/msw/regconf.h>
#include <wx/msw/registry.h>
#include <wx/utils.h>

#include <windows.h>

namespace {

// A value of another type than the one asked for (a number typed in as
// text with the registry editor, a binary value left by another program)
// counts as absent, as a line that does not read on POSIX does: the next
// layer decides, and the user is not shown the toolkit's read errors for
// it each time the program starts. The value itself stays as it is.
class UserRegistryStore : public wxRegConfig
{
public:
    using wxRegConfig::wxRegConfig;

protected:
    bool DoReadString(const wxString& key, wxString* value) const override
    {
        return IsOfType(key, Kind::Text) && wxRegConfig::DoReadString(key, value);
    }
    bool DoReadLong(const wxString& key, long* value) const override
    {
        return IsOfType(key, Kind::Number) && wxRegConfig::DoReadLong(key, value);
    }
    bool DoReadLongLong(const wxString& key, wxLongLong_t* value) const override
    {
        return IsOfType(key, Kind::Number) && wxRegConfig::DoReadLongLong(key, value);
    }

private:
    enum class Kind
    {
        Text,
        Number
    };

    // Only the user's own key is looked at; a value that is not there is
    // left to the toolkit to find elsewhere.
    bool IsOfType(const wxString& key, Kind kind) const
    {
        wxConfigPathChanger path(this, key);
        wxRegKey& local = LocalKey();
        if (!local.HasValue(path.Name()))
            return true;
        const wxRegKey::ValueType type = local.GetValueType(path.Name());
        if (kind == Kind::Text)
            return type == wxRegKey::Type_String || type == wxRegKey::Type_Expand_String;
        return type == wxRegKey::Type_Dword;
    }
};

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

// Whether the key below HKEY_CURRENT_USER can be read and written, or is
// not there yet (it is made on the first write).
bool KeyUsable(const wxString& path)
{
    HKEY key = nullptr;
    const LONG opened =
        ::RegOpenKeyExW(HKEY_CURRENT_USER, path.wc_str(), 0, KEY_READ | KEY_WRITE, &key);
    if (opened == ERROR_SUCCESS)
        ::RegCloseKey(key);
    return opened == ERROR_SUCCESS || opened == ERROR_FILE_NOT_FOUND;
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
    // Below HKEY_CURRENT_USER\Software, where the toolkit puts it.
    const wxString path =
        (redirect.empty() ? wxString() : redirect + "\\") + vendorKey + "\\" + appKey;
    // A key closed to the user (by an administrator or another program) is
    // told once, and the program runs on its defaults in a store of this run
    // only, instead of the toolkit's message at every read and write; the
    // key stays as it is.
    if (!KeyUsable("Software\\" + path)) {
        wxLogError(Tr("The settings key 'HKEY_CURRENT_USER\\Software\\%s' cannot be opened; "
                      "the settings of this run are not kept."),
                   path);
        return std::make_unique<wxFileConfig>(wxString(), wxString(), wxString(), wxString(), 0);
    }
    if (redirect.empty())
        return std::make_unique<UserRegistryStore>(appKey, vendorKey);
    // Below the redirecting key, and only there: no machine-wide values.
    return std::make_unique<UserRegistryStore>(appKey, vendorKey, path, wxString(),
                                               wxCONFIG_USE_LOCAL_FILE);
}
