// Which serial port the user chose and how it is found again: port order,
// display names, matching a remembered device against the present ones, the
// stored identification and the line settings.

#include "comm/core/serial_config.h"
#include "comm/core/serial_line_settings.h"

#include "app/core/config_keys.h"
#include "app/core/install_settings.h"
#include "app/core/user_settings.h"
#include "logfile/log_settings.h"
#include "settings_sandbox.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/log.h>

#include <algorithm>
#include <ostream>

// Runs SerialConfig, the port name helpers and the line settings against a made-up list of devices
// and a settings store of their own, so results do not hang on the machine's real ports. A typical
// test fills the fake enumerator, writes a remembered device into the store, builds a SerialConfig
// on both and compares what it selects, displays and saves. Order matters: devices are set before
// the SerialConfig is built, or EnumeratePorts() is called after a change, and LoadSelection()
// comes before the choice is looked at. The store and the installation settings are shared by the
// whole process, so a scope object resets them around the tests that use them.
void PrintTo(const wxString& text, std::ostream* os)
{
    *os << '"' << text.utf8_str() << '"';
}

// googletest finds this by argument-dependent lookup when a comparison fails, so it has to stand
// outside the unnamed namespace below. The four fields are quoted, which makes an empty one
// visible in the message.
void PrintTo(const PortInfo& info, std::ostream* os)
{
    *os << "{port \"" << info.port.utf8_str() << "\", devdesc \"" << info.devdesc.utf8_str()
        << "\", devinst \"" << info.devinst.utf8_str() << "\", dev \"" << info.dev.utf8_str()
        << "\"}";
}

namespace {

/// A made-up set of present devices, changed by the test at will.
class FakeEnumerator : public PortEnumerator
{
public:
    // Copied out afresh at each Enumerate(), so a change made here reaches a SerialConfig at its
    // next enumeration and not before.
    std::vector<DiscoveredDevice> devices;
    std::vector<DiscoveredDevice> Enumerate() override { return devices; }
};

// Fills the four describing fields and leaves the usb flag alone; a test that needs the flag sets
// it on the result. The order of `ids` counts: the first one is what gets stored as the device's
// identifier.
DiscoveredDevice Device(const wxString& port, const wxString& desc, const wxString& inst,
                        std::vector<wxString> ids)
{
    return DiscoveredDevice{port, desc, inst, std::move(ids)};
}

// The first identifier of an Adapter(), so this is the one expected in a selection's `dev`. The
// alias after it is counted by HardwareIdCount() but is not expected there.
const wxString kFtdi = "usb:v0403p6001";
const wxString kFtdiAlias = "usb:v0403p6001d0600dc00dsc00dp00icFFiscFFipFFin00";

// Two adapters made here differ in node and instance alone. With both present each identifier is
// counted twice, which is how the tests get an identifier that cannot tell devices apart.
DiscoveredDevice Adapter(const wxString& port, const wxString& inst)
{
    return Device(port, "FT232R USB UART", inst, {kFtdi, kFtdiAlias});
}

// The instance ends in the last character of the node name: "/dev/ttyS3" gives
// "/sys/devices/pnp0/00:03". "/dev/ttyS10" gives "00:00", the same as "/dev/ttyS0", so a test that
// needs distinct instances must not list those two together.
DiscoveredDevice Uart(const wxString& port)
{
    return Device(port, "Serial port", "/sys/devices/pnp0/00:0" + port.Right(1), {"pnp:PNP0501"});
}

/// The user store in a temporary folder, no installation settings.
class SettingsScope
{
public:
    // The sandbox member is constructed before this body runs, so it is in place before the names
    // are set. Clearing the installation settings keeps values from an earlier test out of this
    // one.
    SettingsScope()
    {
        SetVendorName("DravData");
        if (wxAppConsole* app = wxAppConsole::GetInstance())
            app->SetAppName("dravdata");
        SetInstallSettings(nullptr);
    }
    // The body runs before the sandbox member is destroyed, so the user store is closed while its
    // sandbox still exists.
    ~SettingsScope()
    {
        CloseUserSettings();
        SetInstallSettings(nullptr);
    }
    SettingsScope(const SettingsScope&) = delete;
    SettingsScope& operator=(const SettingsScope&) = delete;

private:
    SettingsSandbox m_sandbox;
};

// Overwrites all four stored fields, empty ones included, so nothing of an earlier device stays
// mixed in with the new one.
void Remember(const PortInfo& info)
{
    cfg::port.Write(info.port);
    cfg::devdesc.Write(info.devdesc);
    cfg::devinst.Write(info.devinst);
    cfg::dev.Write(info.dev);
}

// Reads the fields back through the settings layer and not from a SerialConfig, so a test sees
// what was really saved.
PortInfo Stored()
{
    return PortInfo{cfg::port.Read(), cfg::devdesc.Read(), cfg::devinst.Read(), cfg::dev.Read()};
}

class SerialConfigTest : public ::testing::Test
{
protected:
    SettingsScope m_settings;
    std::shared_ptr<FakeEnumerator> m_system = std::make_shared<FakeEnumerator>();
};

TEST(PortNaturalLess, OrdersNumbersByValue)
{
    // Pairs that differ mostly appear in both directions. A comparison that said "less" both ways
    // would break the strict ordering std::sort relies on.
    struct Case
    {
        const char* a;
        const char* b;
        bool less;
    } const cases[] = {
        {"", "", false},
        {"", "/dev/ttyS0", true},
        {"/dev/ttyS0", "", false},
        {"/dev/ttyS2", "/dev/ttyS10", true}, // by value, not by character
        {"/dev/ttyS10", "/dev/ttyS2", false},
        {"/dev/ttyS2", "/dev/ttyS2", false},
        {"COM2", "COM02", true}, // equal value: fewer digits first
        {"COM02", "COM2", false},
        {"COM1", "COM1A", true}, // a prefix first
        {"COM1A", "COM1", false},
        {"/dev/ttyACM0", "/dev/ttyUSB0", true},
        {"/dev/ttyS9", "/dev/ttySX", true}, // the shorter text run first
        {"/dev/ttySX", "/dev/ttyS9", false},
        {"Z1", "a1", true}, // ordinal and case-sensitive
        {"1x", "x", true},
        // Digit runs too long for any integer still compare by value.
        {"x99999999999999999999", "x100000000000000000000", true},
        {"x100000000000000000000", "x99999999999999999999", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PortNaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;

    // "/dev/ttyS2" and "/dev/ttyS02" have equal value but are still ordered, so the sorted result
    // is unique although std::sort is not stable.
    std::vector<wxString> ports = {"/dev/ttyUSB10", "/dev/ttyS10", "/dev/ttyUSB2", "/dev/ttyS2",
                                   "/dev/ttyACM0",  "/dev/ttyS02", "/dev/ttyS1"};
    std::sort(ports.begin(), ports.end(), PortNaturalLess);
    const std::vector<wxString> expected = {"/dev/ttyACM0", "/dev/ttyS1",  "/dev/ttyS2",
                                            "/dev/ttyS02",  "/dev/ttyS10", "/dev/ttyUSB2",
                                            "/dev/ttyUSB10"};
    EXPECT_EQ(ports, expected);
}

TEST_F(SerialConfigTest, NothingStoredProposesOnlyAUsbAdapter)
{
    // The node name is neither ttyUSB nor ttyACM, so this device tests the usb flag set on the
    // next line. Adapter() does not set that flag, yet its devices must be proposed too: the flag
    // cannot be the sole sign of a USB port.
    DiscoveredDevice onUsbBus = Device("/dev/ttyXR0", "XR21V USB UART", "by-id/xr", {"usb:xr"});
    onUsbBus.usb = true;
    struct Case
    {
        std::vector<DiscoveredDevice> devices;
        const char* port; ///< "" nothing chosen
        const char* why;
    } const cases[] = {
        {{}, "", "no ports: nothing to open, not a made-up name"},
        {{Uart("/dev/ttyS0"), Uart("/dev/ttyS1")},
         "",
         "a PC's own UARTs (often the console) are never written to unasked"},
        {{Uart("/dev/ttyS10"), Uart("/dev/ttyS3"), Adapter("/dev/ttyUSB0", "by-id/a"),
          Uart("/dev/ttyS2")},
         "/dev/ttyUSB0",
         "the USB adapter, although the UARTs come first"},
        {{Adapter("/dev/ttyUSB1", "by-id/b"), Device("/dev/ttyACM0", "CDC", "by-id/c", {"usb:c"}),
          Uart("/dev/ttyS0")},
         "/dev/ttyACM0",
         "the first USB port in port order"},
        {{Uart("/dev/ttyS0"), onUsbBus}, "/dev/ttyXR0", "USB by its parent, whatever its name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        m_system->devices = c.devices;
        SerialConfig config(m_system);
        const wxString display = config.LoadSelection();
        EXPECT_EQ(config.Port(), c.port);
        EXPECT_EQ(config.Found(), *c.port != '\0');
        EXPECT_EQ(config.NoneChosen(), *c.port == '\0');
        if (*c.port == '\0') {
            EXPECT_EQ(display, "");
        }
        // Ports that are not proposed are still listed, so the user can pick a UART by hand.
        EXPECT_EQ(config.PortList().size(), c.devices.size());
    }
}

TEST(DeviceNamespacePortName, OnlyComPortsAboveNineArePrefixed)
{
    // Windows opens COM10 and above only through the "\\\\.\\" prefix, written here with each
    // backslash doubled. The number is judged by its digits: "COM010" counts as 10 and gets the
    // prefix, "COM09" as 9 and does not. A sign or a blank makes it no port number, and twenty
    // digits must not overflow into a small one.
    struct Case
    {
        const char* port;
        const char* opened;
    } const cases[] = {
        {"COM9", "COM9"},
        {"COM10", "\\\\.\\COM10"},
        {"com12", "\\\\.\\com12"}, // the letters in any case
        {"COM010", "\\\\.\\COM010"},
        {"COM09", "COM09"}, // leading zeros do not make it bigger
        {"COM0", "COM0"},
        {"COM", "COM"},
        {"COM10A", "COM10A"}, // not a number as a whole
        {"COM 10", "COM 10"},
        {"COM+10", "COM+10"},
        {"LPT10", "LPT10"},
        {"/dev/ttyS10", "/dev/ttyS10"},
        {"COM99999999999999999999", "\\\\.\\COM99999999999999999999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceNamespacePortName(c.port), c.opened) << c.port;
}

TEST(IsUsbDeviceId, UsbHubAndAdapterBusDrivers)
{
    // Letter case does not matter, but the bus name has to end at the backslash: "USBSTOR\\DISK"
    // starts with "USB" and is still refused.
    EXPECT_TRUE(IsUsbDeviceId("USB\\VID_10C4&PID_EA60\\0001"));
    EXPECT_TRUE(IsUsbDeviceId("usb\\vid_067b&pid_2303&rev_0300"));
    EXPECT_TRUE(IsUsbDeviceId("FTDIBUS\\VID_0403+PID_6001+A1B2C3A\\0000"));
    EXPECT_FALSE(IsUsbDeviceId("ACPI\\PNP0501\\1"));
    EXPECT_FALSE(IsUsbDeviceId("USBSTOR\\DISK"));
    EXPECT_FALSE(IsUsbDeviceId(""));
}

TEST_F(SerialConfigTest, ComPortsAreListedByNumberAndShownWithoutPrefix)
{
    // As Windows reports them: numbers above 9 opened in the device namespace.
    const auto com = [](const char* name, const char* inst) {
        // The node is stored the way it is opened, so "COM10" becomes "\\\\.\\COM10" while "COM3"
        // stays as it is. The display names below must come out without the prefix for both.
        DiscoveredDevice d = Device(DeviceNamespacePortName(name), "USB Serial Port", inst,
                                    {"FTDIBUS\\COMPORT&VID_0403&PID_6001"});
        d.usb = true;
        return d;
    };
    m_system->devices = {com("COM10", "FTDIBUS\\A"), com("COM3", "FTDIBUS\\B"),
                         com("COM2", "FTDIBUS\\C")};
    SerialConfig config(m_system);
    const wxArrayString list = config.PortList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], "USB Serial Port (COM2)");
    EXPECT_EQ(list[1], "USB Serial Port (COM3)");
    EXPECT_EQ(list[2], "USB Serial Port (COM10)");
    // Nothing is stored and all three are USB ports, so the first in port order is proposed, not
    // COM10, which was reported first.
    EXPECT_EQ(config.LoadSelection(), "USB Serial Port (COM2)");

    config.SelectByDisplayName("USB Serial Port (COM10)");
    EXPECT_EQ(config.Port(), "\\\\.\\COM10") << "opened in the device namespace";
    config.SaveSelection();
    EXPECT_EQ(Stored().port, "\\\\.\\COM10");

    // Typed, the same name is used exactly as typed.
    config.SelectByDisplayName("COM12");
    EXPECT_EQ(config.Port(), "COM12");
}

TEST_F(SerialConfigTest, PortListInNaturalOrder)
{
    m_system->devices = {Uart("/dev/ttyS10"), Uart("/dev/ttyS3"),
                         Adapter("/dev/ttyUSB0", "by-id/a"), Uart("/dev/ttyS2")};
    SerialConfig config(m_system);
    const wxArrayString list = config.PortList();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], "Serial port (ttyS2)");
    EXPECT_EQ(list[1], "Serial port (ttyS3)");
    EXPECT_EQ(list[2], "Serial port (ttyS10)");
    EXPECT_EQ(list[3], "FT232R USB UART (ttyUSB0)");
    // The proposal is the last entry of the list: port order decides among USB ports, but does not
    // put a UART ahead of one.
    EXPECT_EQ(config.LoadSelection(), "FT232R USB UART (ttyUSB0)");
    EXPECT_EQ(config.DevInst(), "by-id/a");
}

TEST_F(SerialConfigTest, DevicesTheSystemCannotFullyDescribeAreLeftOut)
{
    // Each of the first five entries lacks one thing: node, description, instance, identifiers, or
    // a non-empty first identifier. That tests each ground for leaving a device out by itself, and
    // the UART is the one left to list.
    m_system->devices = {
        Device("", "No node", "i1", {"id:a"}),
        Device("/dev/ttyS4", "", "i2", {"id:b"}),
        Device("/dev/ttyS5", "No instance", "", {"id:c"}),
        Device("/dev/ttyS6", "No identifiers", "i4", {}),
        Device("/dev/ttyS7", "Empty first identifier", "i5", {"", "id:e"}),
        Uart("/dev/ttyS1"),
    };
    SerialConfig config(m_system);
    ASSERT_EQ(config.PortList().size(), 1u);
    EXPECT_EQ(config.PortList()[0], "Serial port (ttyS1)");
    // Identifiers are counted once they are read, even when the device is
    // left out for its empty first one; not before.
    EXPECT_EQ(config.HardwareIdCount("id:e"), 1);
    EXPECT_EQ(config.HardwareIdCount("id:a"), 0);
    EXPECT_EQ(config.HardwareIdCount("id:c"), 0);
    EXPECT_EQ(config.HardwareIdCount("pnp:PNP0501"), 1);
}

TEST_F(SerialConfigTest, TwoDevicesOnOneNodeListTheLaterOnly)
{
    m_system->devices = {Device("/dev/ttyUSB0", "First", "i1", {"a"}),
                         Device("/dev/ttyUSB0", "Second", "i2", {"b"})};
    SerialConfig config(m_system);
    ASSERT_EQ(config.PortList().size(), 1u);
    EXPECT_EQ(config.PortList()[0], "Second (ttyUSB0)");
    // Still selectable by its display name: the device is known.
    config.SelectByDisplayName("First (ttyUSB0)");
    EXPECT_EQ(config.DevInst(), "i1");
}

TEST_F(SerialConfigTest, RememberedDeviceIsFoundUnderItsInstanceOnAnotherNode)
{
    Remember(
        {"/dev/ttyUSB0", "FT232R USB UART", "/dev/serial/by-id/usb-FTDI_A1-if00-port0", kFtdi});
    // Two of a kind: only the instance can tell which is the remembered one.
    m_system->devices = {Adapter("/dev/ttyUSB1", "/dev/serial/by-id/usb-FTDI_B2-if00-port0"),
                         Adapter("/dev/ttyUSB3", "/dev/serial/by-id/usb-FTDI_A1-if00-port0")};
    // The remembered node is gone and the identifier is reported twice, so neither can decide. The
    // instance ending in A1 now belongs to ttyUSB3, and the selection has to move there from
    // ttyUSB0.
    SerialConfig config(m_system);
    EXPECT_EQ(config.LoadSelection(), "FT232R USB UART (ttyUSB3)");
    EXPECT_TRUE(config.Found());
    EXPECT_EQ(config.Port(), "/dev/ttyUSB3");
    EXPECT_TRUE(config.Selection().dev.empty())
        << "an identifier two devices report identifies none";
}

TEST_F(SerialConfigTest, RepluggedAdapterIsFoundByItsUniqueHardwareId)
{
    // Without a serial number the instance is where it was plugged in; now
    // it sits in another socket and shows up as ttyUSB1.
    Remember({"/dev/ttyUSB0", "FT232R USB UART",
              "/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0", kFtdi});
    m_system->devices = {
        Uart("/dev/ttyS0"),
        Adapter("/dev/ttyUSB1", "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0")};
    SerialConfig config(m_system);
    EXPECT_EQ(config.LoadSelection(), "FT232R USB UART (ttyUSB1)");
    EXPECT_TRUE(config.Found());
    // The instance no longer matches, but one present device alone reports the identifier, and
    // that is enough. Node and instance are then replaced by the present ones, and the identifier
    // stays because it is still unique.
    EXPECT_EQ(config.Selection(),
              PortInfo({"/dev/ttyUSB1", "FT232R USB UART",
                        "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0", kFtdi}));
}

TEST_F(SerialConfigTest, AbsentDeviceIsNotFound)
{
    const PortInfo remembered{"/dev/ttyUSB0", "FT232R USB UART",
                              "/dev/serial/by-id/usb-FTDI_A1-if00-port0", kFtdi};
    struct Case
    {
        const char* why;
        std::vector<DiscoveredDevice> present;
        // Whether the identifier survives in the selection. With no device reporting it, it is
        // kept for a later match; with two reporting it, it names neither and is dropped.
        bool devKept;
    } const cases[] = {
        {"nothing of its kind present", {Uart("/dev/ttyS0")}, true},
        {"two identical adapters, neither the remembered one",
         {Adapter("/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_B2-if00-port0"),
          Adapter("/dev/ttyUSB1", "/dev/serial/by-id/usb-FTDI_C3-if00-port0")},
         false},
    };
    for (const Case& c : cases) {
        // Written again in each round, because the SaveSelection() at the end of the round before
        // has changed the store.
        Remember(remembered);
        m_system->devices = c.present;
        SerialConfig config(m_system);
        EXPECT_EQ(config.LoadSelection(), "FT232R USB UART (?\?\?)") << c.why;
        EXPECT_FALSE(config.Found()) << c.why;
        EXPECT_EQ(config.Port(), "/dev/ttyUSB0") << c.why;
        EXPECT_EQ(config.DevInst(), remembered.devinst) << c.why;
        EXPECT_EQ(config.Selection().dev, c.devKept ? kFtdi : wxString()) << c.why;

        // Confirming what is shown keeps the remembered identification.
        config.SelectByDisplayName(config.DisplayName());
        EXPECT_FALSE(config.Found()) << c.why;
        config.SaveSelection();
        EXPECT_EQ(Stored().devinst, remembered.devinst) << c.why;
    }
}

TEST_F(SerialConfigTest, ReturningDeviceIsFoundAfterEnumeratingAgain)
{
    Remember({"/dev/ttyUSB0", "FT232R USB UART", "by-id/A1", kFtdi});
    SerialConfig config(m_system);
    EXPECT_EQ(config.LoadSelection(), "FT232R USB UART (?\?\?)");
    m_system->devices = {Adapter("/dev/ttyUSB4", "by-id/A1")};
    // The remembered identification is matched anew at each enumeration, without another
    // LoadSelection(). The device moves from not found to ttyUSB4, and back to not found once the
    // list is empty.
    config.EnumeratePorts();
    EXPECT_TRUE(config.Found());
    EXPECT_EQ(config.DisplayName(), "FT232R USB UART (ttyUSB4)");
    m_system->devices.clear();
    config.EnumeratePorts();
    EXPECT_EQ(config.DisplayName(), "FT232R USB UART (?\?\?)");
}

TEST_F(SerialConfigTest, TypedPortIsTakenAsTyped)
{
    m_system->devices = {Uart("/dev/ttyS0")};
    // A stored port with no description, instance or identifier counts as typed. There is nothing
    // to match against the present devices, so it is reported as found.
    Remember({"/dev/ttyACM7", "", "", ""});
    SerialConfig config(m_system);
    EXPECT_EQ(config.LoadSelection(), "/dev/ttyACM7") << "absent, but a typed name is not checked";
    EXPECT_TRUE(config.Found());

    // None of these is the display name of a present device. "Serial port (ttyS9)" only looks like
    // one, since ttyS0 is the one present, so it too becomes the port name, letter for letter.
    for (const wxString typed :
         {"COM12", "ttyS2", "Serial port (ttyS9)", "Enter other serial port..."}) {
        config.SelectByDisplayName(typed);
        EXPECT_EQ(config.Selection(), PortInfo({typed, "", "", ""}));
        EXPECT_EQ(config.DisplayName(), typed);
        EXPECT_TRUE(config.Found());
        config.SaveSelection();
        // The three identifying fields are stored empty, so those of a device chosen earlier
        // cannot come back with the typed name.
        EXPECT_EQ(Stored(), PortInfo({typed, "", "", ""}));
    }
}

TEST_F(SerialConfigTest, SelectingAListedPortStoresItsIdentification)
{
    m_system->devices = {
        Adapter("/dev/ttyUSB0", "by-id/A1"), Adapter("/dev/ttyUSB1", "by-id/B2"),
        Device("/dev/ttyACM0", "Flowmeter", "by-id/F9", {"usb:v1234p5678", "usb:alias"})};
    SerialConfig config(m_system);
    config.SelectByDisplayName("Flowmeter (ttyACM0)");
    EXPECT_TRUE(config.Found());
    config.SaveSelection();
    // Of the device's two identifiers the first is stored, as no other device reports it; the
    // alias is not.
    EXPECT_EQ(Stored(), PortInfo({"/dev/ttyACM0", "Flowmeter", "by-id/F9", "usb:v1234p5678"}));

    // Of two identical adapters the shared identifier is not stored.
    config.SelectByDisplayName("FT232R USB UART (ttyUSB1)");
    config.SaveSelection();
    EXPECT_EQ(Stored(), PortInfo({"/dev/ttyUSB1", "FT232R USB UART", "by-id/B2", ""}));
    EXPECT_EQ(config.HardwareIdCount(kFtdi), 2);
    EXPECT_EQ(config.HardwareIdCount(kFtdiAlias), 2);

    // And the stored choice comes back from the store.
    SerialConfig again(m_system);
    // The identifier was stored empty, so the match has to be made by what remains: node,
    // description and instance.
    EXPECT_EQ(again.LoadSelection(), "FT232R USB UART (ttyUSB1)");
    EXPECT_TRUE(again.Found());
}

TEST_F(SerialConfigTest, SkippingTheUserReadsTheInstallationChoice)
{
    m_system->devices = {Uart("/dev/ttyS0"), Uart("/dev/ttyS1")};
    Remember({"/dev/ttyS0", "Serial port", "/sys/devices/pnp0/00:00", "pnp:PNP0501"});
    const std::string ini = "port=/dev/ttyUSB9\n";
    SetInstallSettings(ParseInstallSettings(ini.data(), ini.size()));
    SerialConfig config(m_system);
    // The installation gives a port and nothing else. The user's description and instance must not
    // be mixed in, so the name is shown as a typed one.
    EXPECT_EQ(config.LoadSelection(true), "/dev/ttyUSB9");
    SetInstallSettings(nullptr);
    // Without installation values the built-in defaults choose nothing, and
    // with only the PC's own UARTs present nothing is proposed.
    EXPECT_EQ(config.LoadSelection(true), "");
    EXPECT_TRUE(config.NoneChosen());
    EXPECT_EQ(Stored().devinst, "/sys/devices/pnp0/00:00") << "reading stores nothing";
}

TEST(SystemPortEnumerator, ReplacedAndRestored)
{
    const std::shared_ptr<PortEnumerator> system = SystemPortEnumerator();
    ASSERT_NE(system, nullptr);
    auto fake = std::make_shared<FakeEnumerator>();
    SetSystemPortEnumerator(fake);
    EXPECT_EQ(SystemPortEnumerator(), fake);
    // A null pointer brings the real enumerator back. The replacement holds for the whole process,
    // so leaving it out would hand the fake to later users. The next check compares pointers: it
    // must be the same object as before.
    SetSystemPortEnumerator(nullptr);
    EXPECT_EQ(SystemPortEnumerator(), system);

    // Whatever this machine has (Wine has no COM port devices at all), the
    // enumeration reports no error, and each device it reports is complete
    // enough to be listed, named as the system opens it.
    std::vector<DiscoveredDevice> devices;
    {
        struct ErrorCount : wxLog
        {
            int errors = 0;
            void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override
            {
                // In wxWidgets a lower level is more severe, so this adds one for a warning, an
                // error or a fatal error and nothing for plain messages.
                errors += level <= wxLOG_Warning;
            }
        };
        auto* counter = new ErrorCount;
        wxLog* const previous = wxLog::SetActiveTarget(counter);
        devices = system->Enumerate();
        // The previous target goes back before the counter is deleted; otherwise the next log
        // message would reach a destroyed object.
        wxLog::SetActiveTarget(previous);
        EXPECT_EQ(counter->errors, 0);
        delete counter;
    }
    // On a machine without ports the loop has nothing to check and the test passes.
    for (const DiscoveredDevice& device : devices) {
#ifdef _WIN32
        EXPECT_TRUE(device.port.Upper().StartsWith("COM") ||
                    device.port.Upper().StartsWith("\\\\.\\COM"))
            << device.port;
#else
        EXPECT_TRUE(device.port.StartsWith("/dev/")) << device.port;
#endif
        EXPECT_FALSE(device.devdesc.empty()) << device.port;
        EXPECT_FALSE(device.devinst.empty()) << device.port;
        // Has to stop the test here: the next line calls front(), which is undefined on an empty
        // vector.
        ASSERT_FALSE(device.hardwareIds.empty()) << device.port;
        EXPECT_FALSE(device.hardwareIds.front().empty()) << device.port;
    }
}

TEST(SerialLineSettings, SettingsText)
{
    // The text is word length, parity letter, stop bits, a blank and the rate; the two flow
    // control flags do not appear in it. Codes 0 to 4 give N, O, E, M and S. The last case would
    // be "255E255 2147483647", 18 characters, and loses its final three.
    struct Case
    {
        SerialLineSettings settings;
        const char* text;
    } const cases[] = {
        {{}, "8E1 9600"},
        {{115200, 0, 8, 1, false, false}, "8N1 115200"},
        {{19200, 1, 7, 2, true, false}, "7O2 19200"},
        {{300, 3, 8, 1, false, true}, "8M1 300"},
        {{1200, 4, 8, 1, false, false}, "8S1 1200"},
        {{9600, 9, 8, 1, false, false}, "81 9600"}, // no letter for an unknown code
        {{9600, -1, 8, 1, false, false}, "81 9600"},
        {{2147483647, 2, 255, 255, false, false}, "255E255 2147483"}, // cut to 15
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsText(c.settings), c.text);
}

TEST(SerialLineSettings, ReadThroughTheThreeLayers)
{
    SettingsScope settings;
    SerialLineSettings s = SerialLineSettings::FromSettings();
    EXPECT_EQ(SettingsText(s), "8E1 9600");
    EXPECT_FALSE(s.rtscts || s.xonxoff);

    // The user's value wins over the installation's, and that over the built-in default. Rate
    // 57600, 7 data bits and 2 stop bits come from the user, while parity, which the user has not
    // set, comes from the installation as N: "7N2 57600". The user's stored `false` for rtscts
    // also overrides the installation's 1, so a set value counts even when it is false.
    const std::string ini = "bps=19200\nparity=0\nrtscts=1\n";
    SetInstallSettings(ParseInstallSettings(ini.data(), ini.size()));
    cfg::bps.Write(57600);
    cfg::databits.Write(7);
    cfg::stopbits.Write(2);
    cfg::xonxoff.Write(true);
    cfg::rtscts.Write(false);
    s = SerialLineSettings::FromSettings();
    EXPECT_EQ(SettingsText(s), "7N2 57600");
    EXPECT_FALSE(s.rtscts);
    EXPECT_TRUE(s.xonxoff);

    // Without the user's layer, rate, parity and rtscts come from the installation, while word
    // length, stop bits and xonxoff fall back to the defaults, which gives "8N1 19200".
    s = SerialLineSettings::FromSettings(true);
    EXPECT_EQ(SettingsText(s), "8N1 19200");
    EXPECT_TRUE(s.rtscts);
    EXPECT_FALSE(s.xonxoff);

    // A hand-edited word length does not wrap into a valid one.
    cfg::databits.Write(264);
    EXPECT_EQ(SerialLineSettings::FromSettings().wordLength, 255);
}

} // namespace
