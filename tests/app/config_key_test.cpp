/*
 * Checks how typed configuration keys resolve through three layers: the user's stored value, then
 * the installation's INI, then the built-in default. The fixture gives each test a sandboxed
 * store, a known vendor and application name and no installation settings; tests add layers with
 * Install and Write. Closing the user settings makes the next access open the store again, which
 * the persistence and vendor tests depend on. The remaining tests pin down where the store lies on
 * each platform.
 */
#include "app/core/config_keys.h"
#include "app/core/install_settings.h"
#include "app/core/user_settings.h"
#include "logfile/log_settings.h"
#include "settings_sandbox.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/utils.h>
#ifdef _WIN32
#include <wx/msw/regconf.h>
#include <wx/msw/registry.h>
#endif

#include <string>

namespace {

// Every test gets its own settings store and installation settings.
class Settings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetVendorName("Acme");
        SetInstallSettings(nullptr);
        if (wxAppConsole* app = wxAppConsole::GetInstance())
            app->SetAppName("dravdata");
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the store is closed while m_sandbox
        // still exists.
        CloseUserSettings();
        SetInstallSettings(nullptr);
    }

    static void Install(const std::string& ini)
    {
        SetInstallSettings(ParseInstallSettings(ini.data(), ini.size()));
    }

    SettingsSandbox m_sandbox;
};

TEST_F(Settings, ThreeLayers)
{
    EXPECT_EQ(cfg::bps.Read(), 9600);
    EXPECT_EQ(cfg::termcmd.Read(), "vtlink-1r2");

    Install("bps=19200\nshowsplash=0\n");
    EXPECT_EQ(cfg::bps.Read(), 19200);
    EXPECT_FALSE(cfg::showsplash.Read());

    // Equal to the built-in default on purpose: a stored 9600 must still win over the
    // installation's 19200 and not be taken for "not set".
    cfg::bps.Write(9600);
    cfg::showsplash.Write(true);
    EXPECT_EQ(cfg::bps.Read(), 9600);
    EXPECT_TRUE(cfg::showsplash.Read());
    // Restoring defaults reads past the user's value.
    EXPECT_EQ(cfg::bps.Read(true), 19200);
    EXPECT_FALSE(cfg::showsplash.Read(true));
    SetInstallSettings(nullptr);
    EXPECT_EQ(cfg::bps.Read(true), 9600);
}

TEST_F(Settings, WrongTypesFallThroughToTheNextLayer)
{
    Install("bps=fast\nwidth=800\n");
    // Written through the raw store, past the typed keys, to plant text where a number or boolean
    // is expected. For width the search then stops at the installation's 800; for bps both layers
    // fail and the default 9600 remains.
    UserSettings()->Write("bps", "not a number");
    UserSettings()->Write("width", "wide");
    UserSettings()->Write("rtscts", "yes please");
    EXPECT_EQ(cfg::bps.Read(), 9600);  // neither layer holds an integer
    EXPECT_EQ(cfg::width.Read(), 800); // the installation's integer
    EXPECT_FALSE(cfg::rtscts.Read());
}

TEST_F(Settings, ValuesSurviveTheStoreAndKeepTheirTypes)
{
    // The separators, the backslash and the semicolon have a meaning in INI-style files, so the
    // text shows whether the store escapes them properly.
    cfg::perspective.Write("layout|with=odd\\chars;");
    cfg::rtscts.Write(true);
    cfg::margin_left.Write(-3);
    // Without closing, the reads below could be answered from memory and would prove nothing about
    // the stored form.
    CloseUserSettings();

#ifdef _WIN32
    // The registry, below the vendor's and then the application's key.
    const wxRegKey key(wxRegKey::HKCU, "Software\\" + m_sandbox.Place() + "\\Acme\\dravdata");
    EXPECT_TRUE(key.HasValue("rtscts")) << key.GetName();
#else
    const wxString path = UserSettingsPath("Acme", "dravdata");
    EXPECT_TRUE(wxFileName::FileExists(path)) << path;
#endif
    EXPECT_EQ(cfg::perspective.Read(), "layout|with=odd\\chars;");
    EXPECT_TRUE(cfg::rtscts.Read());
    EXPECT_EQ(cfg::margin_left.Read(), -3);
    long stored = -1;
    ASSERT_TRUE(UserSettings()->Read("rtscts", &stored));
    EXPECT_EQ(stored, 1); // booleans are kept as integers
}

TEST_F(Settings, VendorsKeepSeparateStores)
{
    cfg::bps.Write(115200);
    // Closed before the vendor changes, so that the next read opens the store under the new name.
    CloseUserSettings();
    SetVendorName("Other Vendor");
    EXPECT_EQ(cfg::bps.Read(), 9600);
    CloseUserSettings();
    SetVendorName("Acme");
    EXPECT_EQ(cfg::bps.Read(), 115200);
}

#ifndef _WIN32
TEST_F(Settings, StorePathStaysInsideTheConfigurationFolder)
{
    const wxString root = m_sandbox.Place();
    struct Case
    {
        const char* vendor;
        const char* app;
        const char* expected;
    };
    // Path separators and a leading dot become underscores, and empty names fall back to defaults.
    // In "../../etc" the first dot and both slashes are replaced, which gives "_._.._etc": still
    // one folder name below the root.
    const Case cases[] = {
        {"Acme", "dravdata", "/Acme/dravdata.conf"},
        {"../../etc", "dravdata", "/_._.._etc/dravdata.conf"},
        {"a/b", ".hidden", "/a_b/_hidden.conf"},
        {"", "", "/DravData/dravdata.conf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserSettingsPath(c.vendor, c.app), root + c.expected) << c.vendor;
}

TEST_F(Settings, StorePathFollowsXdgWhenNotRedirected)
{
    // An empty place switches the redirection off, so the path now depends on the environment. The
    // variable's earlier state is put back afterwards, with "unset" kept apart from "empty", and
    // the sandbox is restored last.
    RedirectUserSettings(wxString());
    wxString saved;
    const bool had = wxGetEnv("XDG_CONFIG_HOME", &saved);
    wxSetEnv("XDG_CONFIG_HOME", m_sandbox.Place() + "/xdg");
    EXPECT_EQ(UserSettingsPath("Acme", "dravdata"), m_sandbox.Place() + "/xdg/Acme/dravdata.conf");
    if (had)
        wxSetEnv("XDG_CONFIG_HOME", saved);
    else
        wxUnsetEnv("XDG_CONFIG_HOME");
    RedirectUserSettings(m_sandbox.Place());
}
#else
TEST_F(Settings, StoreIsTheRegistryBelowVendorAndApplication)
{
    struct Case
    {
        const char* vendor;
        const char* app;
        const char* key; ///< below the sandbox's key
    } const cases[] = {
        {"Acme", "dravdata", "Acme\\dravdata"},
        // A backslash cannot reach another key of the user's registry.
        {"..\\..\\Microsoft", "dravdata", "_._.._Microsoft\\dravdata"},
        {"", "dravdata", "DravData\\dravdata"},
    };
    for (const Case& c : cases) {
        CloseUserSettings();
        SetVendorName(c.vendor);
        if (wxAppConsole* app = wxAppConsole::GetInstance())
            app->SetAppName(c.app);
        ASSERT_NE(dynamic_cast<wxRegConfig*>(UserSettings()), nullptr);
        cfg::bps.Write(4800);
        // The key is opened separately below, so the value has to reach the registry first.
        FlushUserSettings();
        const wxRegKey key(wxRegKey::HKCU, "Software\\" + m_sandbox.Place() + "\\" + c.key);
        EXPECT_TRUE(key.HasValue("bps")) << c.key;
    }
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->SetAppName("dravdata");
}
#endif

} // namespace
