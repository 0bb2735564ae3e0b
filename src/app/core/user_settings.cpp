#include "app/core/user_settings.h"

#include "logfile/log_settings.h"

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <memory>

namespace {

wxString SafeFolderName(wxString name, const wxString& fallback)
{
    name.Replace("/", "_");
    name.Replace(wxString(wxFileName::GetPathSeparator()), "_");
    while (name.StartsWith("."))
        name[0] = '_';
    return name.empty() ? fallback : name;
}

wxString ConfigHome()
{
    wxString dir;
    if (wxGetEnv("XDG_CONFIG_HOME", &dir) && wxFileName(dir).IsAbsolute())
        return dir;
    return wxFileName::GetHomeDir() + "/.config";
}

std::unique_ptr<wxFileConfig>& Store()
{
    static std::unique_ptr<wxFileConfig> store;
    return store;
}

wxString CurrentAppName()
{
    const wxAppConsole* app = wxAppConsole::GetInstance();
    return app ? app->GetAppName() : wxString("dravdata");
}

} // namespace

wxString UserSettingsPath(const wxString& vendor, const wxString& appName)
{
    const wxString app = SafeFolderName(appName, "dravdata");
    return ConfigHome() + "/" + SafeFolderName(vendor, "DravData") + "/" + app + ".conf";
}

wxConfigBase* UserSettings()
{
    auto& store = Store();
    if (!store) {
        const wxString path = UserSettingsPath(VendorName(), CurrentAppName());
        const wxFileName file(path);
        if (!file.DirExists())
            wxFileName::Mkdir(file.GetPath(), 0700, wxPATH_MKDIR_FULL);
        {
            // The file is the user's to edit: a line the toolkit's parser
            // trips over (a value without a name) is no program error and
            // must not bring up an assertion message. It is reported as a
            // warning where it can be, and written back unchanged.
            const wxAssertHandler_t previous = wxSetAssertHandler(nullptr);
            store = std::make_unique<wxFileConfig>(wxString(), wxString(), path, wxString(),
                                                   wxCONFIG_USE_LOCAL_FILE);
            wxSetAssertHandler(previous);
        }
        store->SetExpandEnvVars(false);
        // The document manager's file history reads and writes through the
        // toolkit's global object.
        wxConfigBase::Set(store.get());
    }
    return store.get();
}

void FlushUserSettings()
{
    if (auto& store = Store())
        store->Flush();
}

void CloseUserSettings()
{
    auto& store = Store();
    if (!store)
        return;
    if (wxConfigBase::Get(false) == store.get())
        wxConfigBase::Set(nullptr);
    store.reset(); // the destructor writes what is pending
}
