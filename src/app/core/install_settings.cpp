/*
 * Holds the program-wide installation settings and answers typed lookups in them. The store is
 * parsed from memory, handed over through SetInstallSettings and then checked by
 * CheckInstallSettings, which copies the names needed elsewhere into shared state and adds
 * computed keys. The typed readers build on ReadInstallString and change the caller's value only
 * when they succeed in converting it.
 */
#include "app/core/install_settings.h"

#include "logfile/translate.h"

#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>

namespace {

struct InstallState
{
    // One owner for the whole run; released when the program ends.
    std::unique_ptr<wxFileConfig> settings;
    // Tells a store with missing keys from no store at all: without settings the check fails but
    // this stays false.
    bool incomplete = false;
    wxString appTitle;
    wxString downloadStem;
};

InstallState& State()
{
    static InstallState state;
    return state;
}

} // namespace

std::unique_ptr<wxFileConfig> ParseInstallSettings(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The size is tested before the bytes, so shorter data is not read past its end; data of just
    // the mark leaves an empty store.
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes += 3;
        size -= 3;
    }
    wxMemoryInputStream in(bytes, size);
    // The stream refers to the caller's bytes without copying them, but the store reads it fully
    // in its constructor, so the buffer may go once this function returns.
    auto settings = std::make_unique<wxFileConfig>(in, wxConvUTF8);
    // Values are taken as written: an installation names things, it does not
    // refer to the environment of the user's session.
    settings->SetExpandEnvVars(false);
    return settings;
}

wxFileConfig* InstallSettings()
{
    return State().settings.get();
}

void SetInstallSettings(std::unique_ptr<wxFileConfig> settings)
{
    // Destroys the previous store, so pointers obtained earlier from InstallSettings become
    // invalid.
    State().settings = std::move(settings);
}

bool ReadInstallString(const wxString& key, wxString& value)
{
    const wxFileConfig* settings = InstallSettings();
    return settings && settings->Read(key, &value);
}

bool ReadInstallLong(const wxString& key, long& value)
{
    wxString text;
    if (!ReadInstallString(key, text))
        return false;
    long number = 0;
    // ToLong accepts only a text that is a number as a whole, so "15mm" fails and the caller goes
    // on to its default.
    if (!text.Trim(true).Trim(false).ToLong(&number))
        return false;
    value = number;
    return true;
}

bool ReadInstallBool(const wxString& key, bool& value)
{
    wxString text;
    if (!ReadInstallString(key, text))
        return false;
    text.Trim(true).Trim(false);
    long number = 0;
    // Numbers are tried before words: "2" reads as true, "0" as false, and "maybe" is neither, so
    // the function returns false.
    if (text.ToLong(&number)) {
        value = number != 0;
        return true;
    }
    text.MakeLower();
    if (text == "true" || text == "yes" || text == "on") {
        value = true;
        return true;
    }
    if (text == "false" || text == "no" || text == "off") {
        value = false;
        return true;
    }
    return false;
}

bool CheckInstallSettings()
{
    InstallState& state = State();
    wxFileConfig* settings = state.settings.get();
    bool ok = settings != nullptr;
    state.incomplete = false;

    if (settings) {
        // Translated texts may name the system through the placeholder {{system}}.
        settings->Write("system", "Windows");

        // Reports a missing key and carries on, so one run names all of them; the empty value is
        // still returned and stored.
        auto required = [&](const char* key) {
            const wxString value = settings->Read(key, wxString());
            if (value.empty()) {
                wxLogError(Tr("%s not set in INI"), key);
                state.incomplete = true;
                ok = false;
            }
            return value;
        };
        const wxString vendor = required("vendor");
        state.appTitle = required("app");
        state.downloadStem = required("filename");
        const wxString fileExt = required("fileext");

        if (wxAppConsole* app = wxAppConsole::GetInstance())
            app->SetVendorName(vendor);
        SetVendorName(vendor);
        SetLogFileExt(fileExt);

        const wxString version = BuiltinVersion;
        wxString fullVersion = version;
        const wxString oemVersion = settings->Read("oemversion", wxString());
        if (!oemVersion.empty())
            fullVersion << "/" << oemVersion;
        // Put into the store so that {{version}} and {{fullversion}} resolve like any installed
        // key.
        settings->Write("version", version);
        settings->Write("fullversion", fullVersion);
    }

    if (!ok) {
        // Not translated: without the installation the catalogues may be missing too.
        wxLogError("%s", "Resource file missing or invalid");
        wxLogError("%s", "Some components of the application are missing,\n"
                         "please check the installation.");
    }
    return ok;
}

bool InstallSettingsIncomplete()
{
    return State().incomplete;
}

const wxString& AppTitle()
{
    return State().appTitle;
}

const wxString& DownloadStem()
{
    return State().downloadStem;
}
