/*
 * Derives the installation folders from the executable's path and looks up installed files in
 * them. ComputeInstallLayout only works on paths; InitSearchDirs then keeps the candidates that
 * exist in one program-wide list, which FindInstalledFile searches with the current locale.
 * InitSearchDirs must therefore run first, as the list is empty until then.
 */
#include "app/core/install_layout.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>

namespace {

DirList& SearchDirsRef()
{
    static DirList dirs;
    return dirs;
}

wxString Join(const wxString& dir, const wxString& name)
{
    // The empty test comes first because Last needs at least one character; a root folder such as
    // "/" gets no second separator.
    if (dir.empty() || dir.Last() == wxFILE_SEP_PATH)
        return dir + name;
    return dir + wxFILE_SEP_PATH + name;
}

// A folder path without trailing separators (except the root itself).
wxString DirPath(const wxFileName& fn)
{
    wxString path = fn.GetPath(wxPATH_GET_VOLUME);
    return path.empty() ? wxString(wxFILE_SEP_PATH) : path;
}

} // namespace

InstallLayout ComputeInstallLayout(const wxString& exePath, const wxString& baseOverride)
{
    wxFileName exe(exePath);
    exe.MakeAbsolute();
    // Dots are resolved before the last folder is removed, otherwise a path ending in "bin/.."
    // would give the wrong root.
    exe.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);

    InstallLayout layout;
    layout.exe = exe.GetFullPath();
    layout.base = baseOverride.empty() ? exe.GetName() : baseOverride;

    wxFileName dir = wxFileName::DirName(exe.GetPath(wxPATH_GET_VOLUME));
    layout.bin = DirPath(dir);
    // For /opt/x/bin/prog, bin is /opt/x/bin and root is /opt/x. An executable directly in the
    // root folder has nothing to remove, so root equals bin.
    if (dir.GetDirCount() > 0)
        dir.RemoveLastDir();
    layout.root = DirPath(dir);

    layout.share = Join(layout.root, "share");
    layout.catalogPrefixBin = Join(layout.bin, "locale");
    layout.catalogPrefixShare = Join(layout.share, "locale");
    layout.candidates = {layout.bin, layout.catalogPrefixBin, Join(layout.share, layout.base),
                         layout.share, layout.catalogPrefixShare};
    return layout;
}

DirList ExistingDirs(const DirList& candidates)
{
    DirList dirs;
    for (const wxString& dir : candidates)
        if (wxDirExists(dir))
            dirs.push_back(dir);
    return dirs;
}

wxString FindFileInDirs(const DirList& dirs, const wxString& localeName, const wxString& name)
{
    DirList prefixes;
    if (!localeName.empty()) {
        prefixes.push_back(localeName + wxFILE_SEP_PATH);
        // For de_DE the prefixes are "de_DE/", "de/" and none; for plain "de" the second would
        // repeat the first and is left out.
        const wxString lang = localeName.Left(2);
        if (lang != localeName)
            prefixes.push_back(lang + wxFILE_SEP_PATH);
    }
    prefixes.push_back(wxString());

    // Prefixes form the outer loop, so a localised file in the last folder wins over a plain one
    // in the first.
    for (const wxString& prefix : prefixes)
        for (const wxString& dir : dirs) {
            const wxString path = Join(dir, prefix + name);
            if (wxFileExists(path))
                return path;
        }
    return wxString();
}

void InitSearchDirs(const InstallLayout& layout)
{
    SearchDirsRef() = ExistingDirs(layout.candidates);
}

const DirList& SearchDirs()
{
    return SearchDirsRef();
}

wxString CurrentLocaleName()
{
    const wxLocale* locale = wxGetLocale();
    return locale ? locale->GetCanonicalName() : wxString();
}

wxString FindInstalledFile(const wxString& name)
{
    return FindFileInDirs(SearchDirsRef(), CurrentLocaleName(), name);
}

wxString RunningExecutablePath()
{
    return wxStandardPaths::Get().GetExecutablePath();
}
