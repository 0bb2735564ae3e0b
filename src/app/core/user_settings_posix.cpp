// The user store on POSIX systems: a wxFileConfig file below the XDG
// configuration folder.

#include "app/core/user_settings.h"
#include "app/core/user_store.h"

#include <wx/debug.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace {

wxString ConfigHome()
{
    if (!UserSettingsRedirect().empty())
        return UserSettingsRedirect();
    wxString dir;
    if (wxGetEnv("XDG_CONFIG_HOME", &dir) && wxFileName(dir).IsAbsolute())
        return dir;
    return wxFileName::GetHomeDir() + "/.config";
}

} // namespace

wxString UserSettingsPath(const wxString& vendor, const wxString& appName)
{
    const wxString app = SafeStoreName(appName, "dravdata");
    return ConfigHome() + "/" + SafeStoreName(vendor, "DravData") + "/" + app + ".conf";
}

std::unique_ptr<wxConfigBase> OpenUserStore(const wxString& vendor, const wxString& appName,
                                            const wxString&)
{
    // The redirection is part of the path already (ConfigHome).
    const wxString path = UserSettingsPath(vendor, appName);
    const wxFileName file(path);
    if (!file.DirExists())
        wxFileName::Mkdir(file.GetPath(), 0700, wxPATH_MKDIR_FULL);
    // The file is the user's to edit: a line the toolkit's parser trips
    // over (a value without a name) is no program error and must not bring
    // up an assertion message. It is reported as a warning where it can be,
    // and written back unchanged.
    const wxAssertHandler_t previous = wxSetAssertHandler(nullptr);
    auto store = std::make_unique<wxFileConfig>(wxString(), wxString(), path, wxString(),
                                                wxCONFIG_USE_LOCAL_FILE);
    wxSetAssertHandler(previous);
    return store;
}
