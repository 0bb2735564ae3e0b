// The settings key in the registry damaged by hand or by another program:
// values of the wrong type, and a key the user may not read. The program
// runs on the defaults, raises no program error, and the next write loses
// nothing of what was there.

#include "app/core/config_keys.h"
#include "app/core/user_settings.h"
#include "log_capture.h"
#include "logfile/log_settings.h"
#include "settings_sandbox.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <aclapi.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

struct RawValue
{
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
    bool operator==(const RawValue& other) const
    {
        return type == other.type && bytes == other.bytes;
    }
};

RawValue Text(const std::wstring& text)
{
    const auto* p = reinterpret_cast<const BYTE*>(text.c_str());
    return {REG_SZ, std::vector<BYTE>(p, p + (text.size() + 1) * sizeof(wchar_t))};
}

RawValue Number(DWORD value)
{
    const auto* p = reinterpret_cast<const BYTE*>(&value);
    return {REG_DWORD, std::vector<BYTE>(p, p + sizeof value)};
}

RawValue Binary(std::vector<BYTE> bytes)
{
    return {REG_BINARY, std::move(bytes)};
}

class SettingsRegistryWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldVendor = VendorName();
        SetVendorName("Hardening");
        const wxAppConsole* app = wxAppConsole::GetInstance();
        m_key = (L"Software\\" + m_sandbox.Place() + "\\" + VendorName() + "\\" +
                 (app ? app->GetAppName() : wxString("dravdata")))
                    .ToStdWstring();
    }

    void TearDown() override
    {
        CloseUserSettings();
        SetVendorName(m_oldVendor);
    }

    /// The store's key, opened with `access` (created when missing).
    HKEY OpenKey(REGSAM access) const
    {
        HKEY key = nullptr;
        EXPECT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, nullptr, 0, access,
                                    nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    void Put(const wchar_t* name, const RawValue& value) const
    {
        HKEY key = OpenKey(KEY_SET_VALUE);
        EXPECT_EQ(::RegSetValueExW(key, name, 0, value.type, value.bytes.data(),
                                   DWORD(value.bytes.size())),
                  ERROR_SUCCESS);
        ::RegCloseKey(key);
    }

    RawValue Get(const wchar_t* name) const
    {
        RawValue value;
        HKEY key = OpenKey(KEY_QUERY_VALUE);
        DWORD size = 0;
        if (::RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
            value.bytes.resize(size);
            ::RegQueryValueExW(key, name, nullptr, &value.type, value.bytes.data(), &size);
        } else {
            value.type = REG_NONE;
        }
        ::RegCloseKey(key);
        return value;
    }

    /// Opens the store, lets `session` read and write, closes it.
    template <typename Session> std::vector<wxString> Run(Session session)
    {
        LogCapture log;
        session();
        CloseUserSettings();
        return log.messages;
    }

    std::wstring m_key; ///< below HKEY_CURRENT_USER

private:
    SettingsSandbox m_sandbox;
    wxString m_oldVendor;
};

// A number written as text, text written as a number, four bytes of binary
// that a number's read would take for a number: each counts as absent.
TEST_F(SettingsRegistryWindows, WrongTypesReadAsDefaultsAndStayInTheKey)
{
    const std::vector<std::pair<const wchar_t*, RawValue>> damaged = {
        {L"bps", Text(L"fast")},           {L"width", Text(L"7")}, // as long as a number, in bytes
        {L"rtscts", Binary({1, 0, 0, 0})}, {L"databits", Binary({7, 0, 0, 0, 0, 0, 0, 0})},
        {L"termcmd", Number(5)},
    };
    for (const auto& [name, value] : damaged)
        Put(name, value);
    Put(L"export_field_sep", Text(L";"));

    const std::vector<wxString> messages = Run([] {
        EXPECT_EQ(cfg::bps.Read(), cfg::bps.Default());
        EXPECT_EQ(cfg::width.Read(), cfg::width.Default());
        EXPECT_EQ(cfg::rtscts.Read(), cfg::rtscts.Default());
        EXPECT_EQ(cfg::databits.Read(), cfg::databits.Default());
        EXPECT_EQ(cfg::termcmd.Read(), cfg::termcmd.Default());
        EXPECT_EQ(cfg::export_field_sep.Read(), ";");
        cfg::height.Write(321);
    });
    wxString reported;
    for (const wxString& message : messages)
        reported += message + "\n";
    EXPECT_TRUE(reported.empty()) << "a value the user put there is no failure:\n" << reported;
    for (const auto& [name, value] : damaged)
        EXPECT_TRUE(Get(name) == value) << wxString(name) << " was changed";
    EXPECT_TRUE(Get(L"height") == Number(321));
}

TEST_F(SettingsRegistryWindows, KeyTheUserMayNotReadIsNeitherReadNorReplaced)
{
    Put(L"bps", Number(4800));
    Put(L"width", Number(900));
    // An access list that grants nobody anything: as the owner, the user
    // may still change the list itself.
    SECURITY_DESCRIPTOR closed{};
    ASSERT_TRUE(::InitializeSecurityDescriptor(&closed, SECURITY_DESCRIPTOR_REVISION));
    ACL empty{};
    ASSERT_TRUE(::InitializeAcl(&empty, sizeof empty, ACL_REVISION));
    ASSERT_TRUE(::SetSecurityDescriptorDacl(&closed, TRUE, &empty, FALSE));
    {
        HKEY key = OpenKey(WRITE_DAC);
        ASSERT_EQ(::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &closed), ERROR_SUCCESS);
        ::RegCloseKey(key);
    }
    HKEY probe = nullptr;
    const LONG probed =
        ::RegOpenKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, KEY_QUERY_VALUE, &probe);
    if (probed == ERROR_SUCCESS)
        ::RegCloseKey(probe);
    ASSERT_EQ(probed, ERROR_ACCESS_DENIED) << "the system does not enforce the key's access list";

    const std::vector<wxString> messages = Run([] {
        EXPECT_EQ(cfg::bps.Read(), cfg::bps.Default()) << "the closed key was read";
        EXPECT_EQ(cfg::width.Read(), cfg::width.Default()) << "the closed key was read";
        cfg::bps.Write(115200);
        // In this run the program goes on with what it was told.
        EXPECT_EQ(cfg::bps.Read(), 115200);
    });
    // Told once, not at every read and write.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Find(wxString(m_key) + "' cannot be opened"), wxNOT_FOUND) << messages[0];

    // Opened again to the user, the key holds what it held.
    {
        HKEY key = nullptr;
        ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, WRITE_DAC, &key),
                  ERROR_SUCCESS);
        SECURITY_DESCRIPTOR open{};
        ASSERT_TRUE(::InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION));
        ASSERT_TRUE(::SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE));
        ASSERT_EQ(::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &open), ERROR_SUCCESS);
        ::RegCloseKey(key);
    }
    EXPECT_TRUE(Get(L"bps") == Number(4800));
    EXPECT_TRUE(Get(L"width") == Number(900));
}

} // namespace
