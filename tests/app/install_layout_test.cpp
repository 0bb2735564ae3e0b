/*
 * Checks how the installation's folders are derived from the executable's path and how files are
 * then looked up in them. ComputeInstallLayout works on the path alone and lists candidate
 * folders; ExistingDirs drops those that are absent, and InitSearchDirs keeps the result for
 * FindInstalledFile. The lookup tests create real files in temporary folders, while the layout
 * tests use paths that need not exist.
 */
#include "app/core/install_layout.h"
#include "app_test_support.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

namespace {

// An absolute POSIX-spelt path as this system spells it: "/opt/x" is
// "C:\\opt\\x" on Windows.
wxString Sys(const char* posix)
{
#ifdef _WIN32
    wxString path = wxString("C:") + posix;
    path.Replace("/", "\\");
    return path;
#else
    return posix;
#endif
}

TEST(InstallLayout, DerivesFoldersFromExecutable)
{
    const InstallLayout l = ComputeInstallLayout(Sys("/opt/drav/bin/dravdata"));
    EXPECT_EQ(l.exe, Sys("/opt/drav/bin/dravdata"));
    EXPECT_EQ(l.base, "dravdata");
    EXPECT_EQ(l.bin, Sys("/opt/drav/bin"));
    EXPECT_EQ(l.root, Sys("/opt/drav"));
    EXPECT_EQ(l.share, Sys("/opt/drav/share"));
    EXPECT_EQ(l.catalogPrefixBin, Sys("/opt/drav/bin/locale"));
    EXPECT_EQ(l.catalogPrefixShare, Sys("/opt/drav/share/locale"));
    // The order is the search priority: the program's own folder and its locale folder come before
    // the shared ones. The whole list is compared, so a moved or extra entry fails too.
    const DirList expected = {Sys("/opt/drav/bin"), Sys("/opt/drav/bin/locale"),
                              Sys("/opt/drav/share/dravdata"), Sys("/opt/drav/share"),
                              Sys("/opt/drav/share/locale")};
    EXPECT_EQ(l.candidates, expected);
}

TEST(InstallLayout, BaseDropsTheExtension)
{
    // The program is named after its file, whatever it was renamed to.
    EXPECT_EQ(ComputeInstallLayout(Sys("/x/bin/oemlogger.exe")).base, "oemlogger");
}

TEST(InstallLayout, OverriddenBaseNamesTheShareFolder)
{
    // dravlog finds the installation of dravdata (build/share/dravdata/dravdata.xrs).
    const InstallLayout l = ComputeInstallLayout(Sys("/x/bin/dravlog"), "dravdata");
    // The second argument replaces the name taken from the file, but exe keeps the real path.
    // Candidate 2 is the share folder named after the base.
    EXPECT_EQ(l.base, "dravdata");
    EXPECT_EQ(l.exe, Sys("/x/bin/dravlog"));
    EXPECT_EQ(l.candidates[2], Sys("/x/share/dravdata"));
}

TEST(InstallLayout, RelativeAndDottedPathsAreMadeAbsolute)
{
    // "y/.." cancels out and "." is dropped, which leaves /x/bin/prog; the root is the folder
    // above bin, here /x.
    const InstallLayout l = ComputeInstallLayout(Sys("/x/y/../bin/./prog"));
    EXPECT_EQ(l.bin, Sys("/x/bin"));
    EXPECT_EQ(l.root, Sys("/x"));
    EXPECT_TRUE(wxIsAbsolutePath(ComputeInstallLayout("bin/prog").exe));
}

TEST(InstallLayout, ExistingDirsKeepsOrderAndDropsMissing)
{
    TempDir tmp;
    const wxString a = tmp.MakeDir("a");
    const wxString c = tmp.MakeDir("c");
    tmp.WriteFile("file", "not a folder");
    // "b" was never created and "file" is a regular file, so both drop out. The rest stays in
    // argument order, c before a, not sorted.
    const DirList dirs = ExistingDirs({c, tmp.File("b"), a, tmp.File("file")});
    EXPECT_EQ(dirs, (DirList{c, a}));
}

struct FindCase
{
    const char* why;
    std::vector<std::string> files; // relative to the temp folder
    const char* locale;
    const char* expected; // relative, or "" for none
};

TEST(FindInstalledFile, SearchOrder)
{
    // The locale prefix is the outer loop and the folder the inner one. For "de_DE" the tries are
    // d1/de_DE, d2/de_DE, d1/de, d2/de, d1, d2, so a better language match in d2 beats a plain
    // file in d1.
    const FindCase cases[] = {
        {"the full locale name comes first, even in a later folder",
         {"d1/x.chm", "d1/de/x.chm", "d2/de_DE/x.chm"},
         "de_DE",
         "d2/de_DE/x.chm"},
        {"then the language, in every folder, before the plain name",
         {"d1/x.chm", "d2/de/x.chm"},
         "de_DE",
         "d2/de/x.chm"},
        {"the plain name last", {"d2/x.chm", "d1/fr/x.chm"}, "de_DE", "d2/x.chm"},
        {"folders in order for one prefix", {"d1/de/x.chm", "d2/de/x.chm"}, "de_DE", "d1/de/x.chm"},
        {"a two-letter locale is tried once", {"d1/x.chm", "d2/de/x.chm"}, "de", "d2/de/x.chm"},
        {"without a locale only the plain name", {"d1/de_DE/x.chm", "d2/x.chm"}, "", "d2/x.chm"},
        {"nothing found", {"d1/y.chm", "d2/de/y.chm"}, "de_DE", ""},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir tmp;
        const DirList dirs = {tmp.MakeDir("d1"), tmp.MakeDir("d2")};
        for (const std::string& f : c.files)
            tmp.WriteFile(f, "x");
        const wxString found = FindFileInDirs(dirs, c.locale, "x.chm");
        // An empty expectation stands for "not found" and must not be turned into a path below the
        // temporary folder.
        const wxString expected = *c.expected ? tmp.File(c.expected) : wxString();
        EXPECT_EQ(found, expected);
    }
}

TEST(FindInstalledFile, DirectoriesAreNotFound)
{
    TempDir tmp;
    // The match has the right name but is a folder, so the lookup has to test for a regular file
    // and not for mere existence.
    tmp.MakeDir("d1/x.chm");
    EXPECT_EQ(FindFileInDirs({tmp.File("d1")}, "", "x.chm"), "");
}

TEST(FindInstalledFile, SearchDirsAreTakenOnceAtStartUp)
{
    TempDir tmp;
    tmp.MakeDir("bin");
    const InstallLayout layout = ComputeInstallLayout(tmp.File("bin/prog"));
    // Just bin exists at this moment, so it alone survives from the candidates.
    InitSearchDirs(layout);
    EXPECT_EQ(SearchDirs(), DirList{tmp.File("bin")});

    // Created after start-up: never searched.
    tmp.WriteFile("share/prog/late.txt", "x");
    tmp.WriteFile("bin/locale/late2.txt", "x");
    EXPECT_EQ(FindInstalledFile("late.txt"), "");
    EXPECT_EQ(FindInstalledFile("late2.txt"), "");

    // The folder list is fixed, but its contents are not: a file added later to a listed folder is
    // still found.
    tmp.WriteFile("bin/early.txt", "x");
    EXPECT_EQ(FindInstalledFile("early.txt"), tmp.File("bin/early.txt"));
}

TEST(FindInstalledFile, NoLocaleBeforeItIsInitialised)
{
    // Holds as long as nothing earlier in the same process has set up a locale.
    EXPECT_EQ(CurrentLocaleName(), "");
}

} // namespace
