/*
 * Runs the start-up check of the installation against archives written for each test. The fixture
 * lays out bin and share/dravdata in a temporary folder, WithArchive or WithIni writes the
 * resource archive, and Start calls InitInstallation, which finds the archive, loads its INI and
 * reports what is missing. Tests then compare the logged messages, the StartupInfo and the
 * settings now in force. The settings are global to the process, so a test sees what the latest
 * Start or SetInstallSettings left. A last test checks the archive from the build itself.
 */
#include "app/core/install_settings.h"
#include "app/core/startup.h"
#include "app_test_support.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/fileconf.h>

namespace {

const char kResourceMissing[] = "Resource file missing or invalid";
const char kComponentsMissing[] =
    "Some components of the application are missing,\nplease check the installation.";

// Holds the four keys the check insists on; leaving out or emptying one of them makes the start
// fail.
const char kCompleteIni[] = "vendor=Acme\napp=Acme Logger\nfilename=acmelog\nfileext=alog\n";

// An installation in a temporary folder: bin/dravdata (never run) and the
// archive, when given, at share/dravdata/dravdata.xrs.
class Installation : public ::testing::Test
{
protected:
    wxString Exe() const { return m_tmp.File("bin/dravdata"); }

    void WithArchive(const ZipMembers& members)
    {
        // The folder has to come first, since opening the archive for writing does not create it.
        m_tmp.MakeDir("share/dravdata");
        WriteZip(m_tmp.File("share/dravdata/dravdata.xrs"), members);
    }
    void WithIni(const std::string& ini) { WithArchive({{"dravdata.ini", ini}}); }

    // Call after the archive is written, because it is looked for here. The result is that of the
    // check, and m_info is filled even on failure.
    bool Start()
    {
        m_tmp.MakeDir("bin");
        return InitInstallation(Exe(), "", m_info);
    }

    // An absent key is recorded as a failure but does not stop the test; the caller then gets an
    // empty string.
    static wxString Setting(const char* key)
    {
        wxString value;
        EXPECT_TRUE(ReadInstallString(key, value)) << key;
        return value;
    }

    TempDir m_tmp;
    StartupInfo m_info;
    // Takes over as log target while the fixture is built, so messages from the whole test body
    // are collected.
    LogCapture m_log;
};

using Messages = std::vector<wxString>;

TEST_F(Installation, NoArchive)
{
    EXPECT_FALSE(Start());
    // Comparing the complete list also proves the order and that nothing else was logged.
    EXPECT_EQ(m_log.messages, (Messages{kResourceMissing, kComponentsMissing}));
    EXPECT_EQ(m_log.levels, (std::vector<wxLogLevel>{wxLOG_Error, wxLOG_Error}));
    EXPECT_EQ(m_info.archive.path, "");
    EXPECT_EQ(InstallSettings(), nullptr);
}

TEST_F(Installation, ArchiveWithoutIni)
{
    WithArchive({{"splash.png", "p"}, {"main.xrc", "<resource/>"}});
    EXPECT_FALSE(Start());
    EXPECT_EQ(m_log.messages, (Messages{kResourceMissing, kComponentsMissing}));
    // The archive's entries are noted even though the check fails for want of an INI.
    EXPECT_EQ(m_info.archive.splashEntry, "splash.png");
}

TEST_F(Installation, UpperCaseIniIsNotRecognised)
{
    // The content is complete, so the spelling of the entry name is the sole reason for the
    // failure.
    WithArchive({{"dravdata.INI", kCompleteIni}});
    EXPECT_FALSE(Start());
    EXPECT_EQ(m_log.messages, (Messages{kResourceMissing, kComponentsMissing}));
}

TEST_F(Installation, ArchiveThatIsNoZip)
{
    // The file lies where the archive is expected but cannot be read as a zip; the outcome matches
    // that of no archive.
    m_tmp.WriteFile("share/dravdata/dravdata.xrs", "garbage");
    EXPECT_FALSE(Start());
    EXPECT_EQ(m_log.messages, (Messages{kResourceMissing, kComponentsMissing}));
}

TEST_F(Installation, VendorAndFileExtMissing)
{
    WithIni("app=A\nfilename=f\n");
    EXPECT_FALSE(Start());
    // One message per missing key comes first, then the two general ones. Keys that are present
    // still take effect, as the title and the download name show.
    EXPECT_EQ(m_log.messages, (Messages{"vendor not set in INI", "fileext not set in INI",
                                        kResourceMissing, kComponentsMissing}));
    EXPECT_TRUE(m_info.incomplete);
    EXPECT_TRUE(InstallSettingsIncomplete());
    EXPECT_EQ(AppTitle(), "A");
    EXPECT_EQ(DownloadStem(), "f");
}

TEST_F(Installation, EmptyValuesCountAsMissing)
{
    // A key with nothing after the equals sign is reported just like an absent one, while app and
    // fileext pass.
    WithIni("vendor=\napp=A\nfilename=\nfileext=e\n");
    EXPECT_FALSE(Start());
    EXPECT_EQ(m_log.messages, (Messages{"vendor not set in INI", "filename not set in INI",
                                        kResourceMissing, kComponentsMissing}));
}

TEST_F(Installation, EmptyIniReportsEveryKey)
{
    WithIni("");
    EXPECT_FALSE(Start());
    EXPECT_EQ(m_log.messages,
              (Messages{"vendor not set in INI", "app not set in INI", "filename not set in INI",
                        "fileext not set in INI", kResourceMissing, kComponentsMissing}));
}

TEST_F(Installation, CompleteSettings)
{
    // The splash picture is recognised here although its entry is not named exactly "splash.png".
    WithArchive({{"dravdata.ini", kCompleteIni}, {"boot_splash.png", "p"}});
    EXPECT_TRUE(Start());
    EXPECT_TRUE(m_log.messages.empty());
    EXPECT_FALSE(m_info.incomplete);
    EXPECT_EQ(m_info.archive.path, m_tmp.File("share/dravdata/dravdata.xrs"));
    EXPECT_EQ(m_info.archive.settingsEntry, "dravdata.ini");
    EXPECT_EQ(m_info.archive.splashEntry, "boot_splash.png");

    EXPECT_EQ(AppTitle(), "Acme Logger");
    EXPECT_EQ(DownloadStem(), "acmelog");
    EXPECT_EQ(LogFileExt(), "alog");
    EXPECT_EQ(VendorName(), "Acme");
    wxAppConsole* app = wxAppConsole::GetInstance();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->GetVendorName(), "Acme");
    // The application name stays apart from the INI's app value, which supplies the title alone.
    EXPECT_EQ(app->GetAppName(), "dravdata");

    // None of these keys is in the INI above; start-up adds them to the settings.
    EXPECT_EQ(Setting("system"), "Windows");
    EXPECT_EQ(Setting("version"), "2.0.424.0");
    EXPECT_EQ(Setting("fullversion"), "2.0.424.0");
}

TEST_F(Installation, OemVersion)
{
    struct Case
    {
        const char* why;
        std::string extra;
        const char* full;
    };
    const Case cases[] = {
        {"an OEM version is appended", "oemversion=7\n", "2.0.424.0/7"},
        {"an empty OEM version is not", "oemversion=\n", "2.0.424.0"},
        {"nor an absent one", "", "2.0.424.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each round overwrites the same archive and starts again, so the later cases also show
        // that the "7" of the first round does not linger.
        WithIni(kCompleteIni + c.extra);
        EXPECT_TRUE(Start());
        EXPECT_EQ(Setting("version"), "2.0.424.0");
        EXPECT_EQ(Setting("fullversion"), c.full);
    }
}

TEST_F(Installation, ByteOrderMarkAndComments)
{
    // The mark sits right before the first key, which must still be "vendor".
    WithIni("\xEF\xBB\xBF" + std::string(kCompleteIni) +
            "; installation\n"
            "termcmd=term $PORT\n"
            "path=c:\\\\tools\\\\term.exe\n");
    EXPECT_TRUE(Start());
    EXPECT_TRUE(m_log.messages.empty());
    EXPECT_EQ(VendorName(), "Acme");
    // No environment expansion: the installation names things literally.
    EXPECT_EQ(Setting("termcmd"), "term $PORT");
    // The toolkit's INI escapes apply: a backslash is written doubled.
    EXPECT_EQ(Setting("path"), "c:\\tools\\term.exe");
}

TEST_F(Installation, NonAsciiValuesAreUtf8)
{
    // The literals go into the archive byte for byte, so this source has to be saved and compiled
    // as UTF-8.
    WithIni("vendor=Dräger\napp=Débit\nfilename=f\nfileext=e\n");
    EXPECT_TRUE(Start());
    EXPECT_EQ(VendorName(), wxString::FromUTF8("Dräger"));
    EXPECT_EQ(AppTitle(), wxString::FromUTF8("Débit"));
}

TEST_F(Installation, TypedLookupsFallThrough)
{
    WithIni(std::string(kCompleteIni) +
            "bps=19200\nbad=12x\nflag0=0\nflag1=1\nyes=yes\nmaybe=maybe\ntext=hello\n");
    ASSERT_TRUE(Start());
    // A start value that differs from the expected one shows whether the lookup really wrote its
    // result. "12x" is refused although it begins with digits: the whole text must be a number.
    long number = -1;
    EXPECT_TRUE(ReadInstallLong("bps", number));
    EXPECT_EQ(number, 19200);
    EXPECT_FALSE(ReadInstallLong("bad", number));
    EXPECT_FALSE(ReadInstallLong("absent", number));
    EXPECT_EQ(number, 19200); // untouched on failure

    // Starts as true so that reading "0" must change it. The texts 0, 1 and yes are accepted as
    // booleans, while "maybe" counts as no value.
    bool flag = true;
    EXPECT_TRUE(ReadInstallBool("flag0", flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(ReadInstallBool("flag1", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(ReadInstallBool("yes", flag));
    EXPECT_FALSE(ReadInstallBool("maybe", flag));
    EXPECT_FALSE(ReadInstallBool("absent", flag));

    wxString text;
    EXPECT_TRUE(ReadInstallString("text", text));
    EXPECT_EQ(text, "hello");
    EXPECT_FALSE(ReadInstallString("absent", text));

    // The same keys were found a moment ago; with the settings removed, each typed lookup must
    // report failure.
    SetInstallSettings(nullptr);
    EXPECT_FALSE(ReadInstallString("text", text));
    EXPECT_FALSE(ReadInstallLong("bps", number));
    EXPECT_FALSE(ReadInstallBool("flag1", flag));
}

TEST_F(Installation, CheckWithoutSettings)
{
    SetInstallSettings(nullptr);
    EXPECT_FALSE(CheckInstallSettings());
    EXPECT_EQ(m_log.messages, (Messages{kResourceMissing, kComponentsMissing}));
    // "Incomplete" is kept for an INI that was read but lacks required keys; having no settings at
    // all fails the check without setting it.
    EXPECT_FALSE(InstallSettingsIncomplete());
}

// The archive the build produces, found from the build tree as an installed
// program would find it.
TEST(BuiltArchive, PassesTheCheck)
{
    // Both program names are started with the base "dravdata" and so must reach the same archive.
    // This needs the archive to have been built beforehand.
    for (const char* exe : {"/dravdata", "/dravlog"}) {
        SCOPED_TRACE(exe);
        LogCapture log;
        StartupInfo info;
        ASSERT_TRUE(InitInstallation(wxString(DRAV_BUILD_BIN_DIR) + exe, "dravdata", info));
        EXPECT_TRUE(log.messages.empty());
        wxString archive = info.archive.path;
        archive.Replace("\\", "/"); // as Windows separates the folders
        EXPECT_TRUE(archive.EndsWith("share/dravdata/dravdata.xrs")) << archive;
        EXPECT_EQ(info.archive.settingsEntry, "dravdata.ini");
        EXPECT_EQ(info.archive.splashEntry, "splash.png");
        EXPECT_EQ(VendorName(), "DravData");
        EXPECT_EQ(AppTitle(), "DravData");
        EXPECT_EQ(DownloadStem(), "datalog");
        EXPECT_EQ(LogFileExt(), "dlog");

        std::vector<unsigned char> png;
        ASSERT_TRUE(ReadArchiveEntry(info.archive.path, info.archive.splashEntry, png));
        // Guards the next line, where begin() + 8 would run past the end of shorter data. Those
        // eight bytes are the PNG signature.
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(std::string(png.begin(), png.begin() + 8), "\x89PNG\r\n\x1a\n");
    }
}

} // namespace
