/*
 * Brings the installation up in two stages that share a StartupInfo. BeginInstallation works out
 * the folders and registers where catalogues are found; FinishInstallation locates the archive,
 * loads its settings and checks them. InitInstallation runs both in order.
 */
#include "app/core/startup.h"

#include "app/core/install_settings.h"
#include "logfile/translate.h"

#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/translation.h>

void BeginInstallation(const wxString& exePath, const wxString& archiveBase, StartupInfo& out)
{
    out = StartupInfo();
    out.layout = ComputeInstallLayout(exePath, archiveBase);
    // Catalogue loading consults these prefixes, so they must be registered before a catalogue is
    // added.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(out.layout.catalogPrefixBin);
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(out.layout.catalogPrefixShare);
    SetCatalogDomains(out.layout.base, out.layout.base + "-log");
}

bool FinishInstallation(StartupInfo& info)
{
    // FindInstalledFile searches the list filled here, so this comes first.
    InitSearchDirs(info.layout);
    const wxString archivePath = FindInstalledFile(info.layout.base + ".xrs");
    // wxAppConsole, not wxTheApp: this library links wxBase only (wxTheApp
    // names the GUI class).
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->SetAppName(info.layout.base);

    info.archive = ScanResourceArchive(archivePath);

    // Removed first, so a failed read leaves no settings behind and the check below reports the
    // failure.
    SetInstallSettings(nullptr);
    std::vector<unsigned char> ini;
    if (ReadArchiveEntry(archivePath, info.archive.settingsEntry, ini))
        SetInstallSettings(ParseInstallSettings(ini.data(), ini.size()));

    const bool ok = CheckInstallSettings();
    // Message boxes and questions take their caption from the display name,
    // which would otherwise be the executable's.
    if (wxAppConsole* app = wxAppConsole::GetInstance(); app && !AppTitle().empty())
        app->SetAppDisplayName(AppTitle());
    info.incomplete = InstallSettingsIncomplete();
    return ok;
}

bool InitInstallation(const wxString& exePath, const wxString& archiveBase, StartupInfo& out)
{
    PinLocalTimeZone();
    BeginInstallation(exePath, archiveBase, out);
    return FinishInstallation(out);
}
