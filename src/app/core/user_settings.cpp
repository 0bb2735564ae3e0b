#include "app/core/user_settings.h"

#include "app/core/user_store.h"
#include "logfile/log_settings.h"

#include <wx/app.h>
#include <wx/config.h>

#include <memory>

namespace {

std::unique_ptr<wxConfigBase>& Store()
{
    static std::unique_ptr<wxConfigBase> store;
    return store;
}

wxString& Redirect()
{
    static wxString redirect;
    return redirect;
}

wxString CurrentAppName()
{
    const wxAppConsole* app = wxAppConsole::GetInstance();
    return app ? app->GetAppName() : wxString("dravdata");
}

} // namespace

wxString SafeStoreName(wxString name, const wxString& fallback)
{
    for (const char separator : {'/', '\\'})
        name.Replace(wxString(separator), "_");
    while (name.StartsWith("."))
        name[0] = '_';
    return name.empty() ? fallback : name;
}

void RedirectUserSettings(const wxString& place)
{
    CloseUserSettings();
    Redirect() = place;
}

const wxString& UserSettingsRedirect()
{
    return Redirect();
}

wxConfigBase* UserSettings()
{
    auto& store = Store();
    if (!store) {
        store = OpenUserStore(VendorName(), CurrentAppName(), Redirect());
        // Values are the user's text: "%PATH%" or "$HOME" in a terminal
        // command or a folder stays as written.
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
