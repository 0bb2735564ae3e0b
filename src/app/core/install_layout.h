#pragma once

// Where the program is installed and how installed files are found.
//
// The executable lives in *bin*; its parent is *root*; shared files lie in
// root/share, root/share/<base> and the "locale" folders. The build tree is
// laid out the same way (build/bin, build/share/dravdata), so the program
// runs from there with the same rules.

#include <wx/string.h>

#include <vector>

using DirList = std::vector<wxString>;

/// The folders derived from the executable's path (none of them need exist).
struct InstallLayout
{
    wxString exe;  ///< full path of the executable
    wxString base; ///< installation name: the executable's name without folder and extension
    wxString bin;
    wxString root;
    wxString share;
    wxString catalogPrefixBin;   ///< bin/locale
    wxString catalogPrefixShare; ///< share/locale
    DirList candidates;          ///< bin, bin/locale, share/base, share, share/locale
};

/// Works out the layout from the executable's path. A non-empty baseOverride
/// replaces the executable's own name as *base*, so that a helper tool such as
/// dravlog finds the installation of "dravdata" (share/dravdata, dravdata.xrs).
InstallLayout ComputeInstallLayout(const wxString& exePath, const wxString& baseOverride = {});

/// The candidates that exist as directories now, in their order.
DirList ExistingDirs(const DirList& candidates);

/// The core of FindInstalledFile: the first existing file dir/prefix/name,
/// one prefix over all dirs before the next prefix. Prefixes: the locale's
/// canonical name (if not empty), its first two characters (if different),
/// then none. Empty when nothing exists.
wxString FindFileInDirs(const DirList& dirs, const wxString& localeName, const wxString& name);

/// Stores the program-wide SearchDirs: the existing directories among the
/// layout's candidates, taken now. Folders created later are never searched.
void InitSearchDirs(const InstallLayout& layout);
const DirList& SearchDirs();

/// Canonical name of the current locale (such as de_DE), empty when none is set.
wxString CurrentLocaleName();

/// FindFileInDirs over SearchDirs with the current locale.
wxString FindInstalledFile(const wxString& name);

/// Full path of the running executable.
wxString RunningExecutablePath();
