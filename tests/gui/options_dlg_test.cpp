// The options dialog: every setting shown and stored, the defaults buttons,
// the port list following devices that come and go, how the main frame
// opens it, and the terminal command's end.

#include "shell_fixture.h"

#include "app/core/config_keys.h"
#include "app/core/install_settings.h"
#include "app/main_frame.h"
#include "app/options_dlg.h"
#include "comm/core/port_enumerator.h"
#include "comm/core/serial_config.h"
#include "comm/core/terminal_command.h"
#include "comm/device_monitor.h"
#include "export/export_opt_dlg.h"
#include "views/command_ids.h"

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/process.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <chrono>
#include <functional>
#include <ostream>

// Checks the options dialog against the settings in cfg in both directions: TransferDataToWindow
// has to show what is stored, and TransferDataFromWindow has to store what the controls show. The
// tests write cfg values, build the dialog on the running main frame, set controls or send the
// events a user's action would send, then read cfg again. The serial devices come from a fake
// enumerator shared by fixture and application, so a test changes the device list and then
// announces the change through the dialog's monitor. Start has to succeed before the frame or the
// dialog is used. This overload prints a wxString as quoted UTF-8 text in failure messages.
void PrintTo(const wxString& text, std::ostream* os)
{
    *os << '"' << text.utf8_str() << '"';
}

namespace {

// Stands in for the system's port search. Enumerate returns a copy, so a later edit of the list
// reaches a caller only when it enumerates again.
class FakePorts : public PortEnumerator
{
public:
    // Tests edit this directly, and its order matters to them: one of them removes an adapter by
    // its position.
    std::vector<DiscoveredDevice> devices;
    std::vector<DiscoveredDevice> Enumerate() override { return devices; }
};

// The hardware id that all fake adapters share, so it cannot tell two of them apart.
const wxString kFtdi = "usb:v0403p6001";

// Two adapters differ only in port and serial number. The serial goes into the instance path, so
// "A1" on ttyUSB0 and later "A1" on ttyUSB5 have the same path and count as one device that moved.
DiscoveredDevice Adapter(const wxString& port, const wxString& serial)
{
    return {
        port, "FT232R USB UART", "/dev/serial/by-id/usb-FTDI_" + serial + "-if00-port0", {kFtdi}};
}

// The instance path takes the last part of the port name: "/dev/ttyS0" gives
// "/sys/devices/pnp0/tty/ttyS0". The id is a PNP one, which sets these ports apart from the USB
// adapters.
DiscoveredDevice Uart(const wxString& port)
{
    return {port, "Serial port", "/sys/devices/pnp0/tty/" + port.AfterLast('/'), {"pnp:PNP0501"}};
}

// Looks a control up by its resource name. A missing control and one of another class both give
// null, and the failure is recorded under that name.
template <typename T> T* Control(wxWindow& dialog, const char* name)
{
    auto* control = dynamic_cast<T*>(dialog.FindWindow(XRCID(name)));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Returns the entries in the order shown, so a comparison checks sorting as well as content.
std::vector<wxString> Items(wxComboBox* combo)
{
    std::vector<wxString> items;
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        items.push_back(combo->GetString(i));
    return items;
}

// Hands the button event straight to the button's handler, from where it travels up to the dialog.
// The handler has finished when this returns, so no event loop is needed. The ASSERT leaves only
// this function, not the calling test.
void Click(wxWindow& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

/// Picks an item of the port box as the user does: the box's selection
/// event follows.
void Pick(wxComboBox* combo, int index)
{
    // SetSelection sends no event of its own. Without the one below, the dialog would not learn
    // that the user had switched between a listed device and typing.
    combo->SetSelection(index);
    wxCommandEvent picked(wxEVT_COMBOBOX, combo->GetId());
    picked.SetEventObject(combo);
    picked.SetInt(index);
    combo->GetEventHandler()->ProcessEvent(picked);
}

// Puts the fake port list in place around each test and adds helpers for commands and for waiting.
class OptionsTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Installed before the test body calls Start, so the application sees the fake list from
        // its first search on.
        SetSystemPortEnumerator(m_ports);
    }
    void TearDown() override
    {
        // The base class is torn down first, while the fake is still installed. The null
        // afterwards keeps the fake from staying set into the next test.
        ShellTest::TearDown();
        SetSystemPortEnumerator(nullptr);
    }

    MainFrame& Frame() { return *App().Frame(); }

    /// Runs a main-frame command.
    void Command(int id)
    {
        // The event is processed at once, so a command that opens a modal dialog returns only
        // after that dialog has ended.
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(&Frame());
        Frame().ProcessWindowEvent(command);
    }

    /// Pumps events until `done` or the time runs out.
    static bool PumpUntil(const std::function<bool()>& done, int seconds = 10)
    {
        // A steady clock keeps the limit right even if the system time is changed during the wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Pump();
            wxMilliSleep(20);
        }
        // Asked once more after the loop, so a condition met by the last round of events counts
        // even when the time has run out.
        return done();
    }

    // Shared with the enumerator setting, so edits made here while a dialog is open are what its
    // next search finds.
    std::shared_ptr<FakePorts> m_ports = std::make_shared<FakePorts>();
};

TEST_F(OptionsTest, ShowsAndStoresEverySetting)
{
    m_ports->devices = {Uart("/dev/ttyS0"), Adapter("/dev/ttyUSB0", "A1")};
    ASSERT_TRUE(Start());
    cfg::termcmd.Write("xterm -e picocom /dev/ttyUSB0");
    cfg::showsplash.Write(false);
    // These four keys describe one device: port, description, instance path and hardware id. They
    // match the second fake device, so the box has to select that entry.
    cfg::port.Write("/dev/ttyUSB0");
    cfg::devdesc.Write("FT232R USB UART");
    cfg::devinst.Write("/dev/serial/by-id/usb-FTDI_A1-if00-port0");
    cfg::dev.Write(kFtdi);
    cfg::bps.Write(19200);
    cfg::databits.Write(7);
    cfg::parity.Write(1);
    cfg::stopbits.Write(2);
    // The dialog shows the two switches as one choice: RTS/CTS off with XON/XOFF on is index 1.
    cfg::rtscts.Write(false);
    cfg::xonxoff.Write(true);
    cfg::export_field_sep.Write(";");
    cfg::export_decimal.Write(1);

    OptionsDlg dialog(&Frame());
    ASSERT_TRUE(dialog.IsLoaded());
    ASSERT_TRUE(dialog.TransferDataToWindow());
    EXPECT_EQ(Control<wxTextCtrl>(dialog, "text_termcmd")->GetValue(),
              "xterm -e picocom /dev/ttyUSB0");
    EXPECT_FALSE(Control<wxCheckBox>(dialog, "check_splash")->GetValue());
    wxComboBox* port = Control<wxComboBox>(dialog, "combo_port");
    // A label is the description plus the last part of the port name. The entry for typing comes
    // after all devices.
    EXPECT_EQ(Items(port),
              std::vector<wxString>({"Serial port (ttyS0)", "FT232R USB UART (ttyUSB0)",
                                     "Enter other serial port..."}));
    EXPECT_EQ(port->GetValue(), "FT232R USB UART (ttyUSB0)");
    EXPECT_FALSE(port->IsEditable()) << "a listed device is picked, not typed";
    // Baud rate, data bits and stop bits are compared by their text, because the stored number is
    // the label. Parity, flow control and decimal sign are stored as the index itself.
    EXPECT_EQ(Control<wxChoice>(dialog, "choice_bps")->GetStringSelection(), "19200");
    EXPECT_EQ(Control<wxChoice>(dialog, "choice_bits")->GetStringSelection(), "7");
    EXPECT_EQ(Control<wxChoice>(dialog, "choice_parity")->GetSelection(), 1);
    EXPECT_EQ(Control<wxChoice>(dialog, "choice_stop")->GetStringSelection(), "2");
    EXPECT_EQ(Control<wxChoice>(dialog, "choice_flowcontrol")->GetSelection(), 1);
    EXPECT_EQ(Control<wxComboBox>(dialog, "combo_fieldsep")->GetValue(), ";");
    EXPECT_EQ(Control<wxChoice>(dialog, "choice_decimal")->GetSelection(), 1);

    Control<wxTextCtrl>(dialog, "text_termcmd")->SetValue("gnome-terminal");
    Control<wxCheckBox>(dialog, "check_splash")->SetValue(true);
    Pick(port, 0);
    Control<wxChoice>(dialog, "choice_bps")->SetStringSelection("115200");
    Control<wxChoice>(dialog, "choice_bits")->SetStringSelection("8");
    Control<wxChoice>(dialog, "choice_parity")->SetSelection(4);
    Control<wxChoice>(dialog, "choice_stop")->SetStringSelection("1");
    // The label is not what gets stored: "Tab" becomes a tab character, while ";" above is stored
    // as it stands.
    Control<wxComboBox>(dialog, "combo_fieldsep")->SetValue("Tab");
    Control<wxChoice>(dialog, "choice_decimal")->SetSelection(0);
    // Each flow control stores its pair of switches.
    struct Flow
    {
        int index;
        bool rtscts, xonxoff;
    } const flows[] = {{0, true, false}, {1, false, true}, {2, false, false}};
    // The same dialog is stored three times, which works because TransferDataFromWindow does not
    // close it. The other controls keep their values throughout, so they can be checked once after
    // the loop.
    for (const Flow& flow : flows) {
        Control<wxChoice>(dialog, "choice_flowcontrol")->SetSelection(flow.index);
        ASSERT_TRUE(dialog.TransferDataFromWindow());
        EXPECT_EQ(cfg::rtscts.Read(), flow.rtscts) << flow.index;
        EXPECT_EQ(cfg::xonxoff.Read(), flow.xonxoff) << flow.index;
    }
    EXPECT_EQ(cfg::termcmd.Read(), "gnome-terminal");
    EXPECT_TRUE(cfg::showsplash.Read());
    // Picking one entry replaces all four keys of the device. None of the adapter's values may
    // remain beside the new port.
    EXPECT_EQ(cfg::port.Read(), "/dev/ttyS0");
    EXPECT_EQ(cfg::devdesc.Read(), "Serial port");
    EXPECT_EQ(cfg::devinst.Read(), "/sys/devices/pnp0/tty/ttyS0");
    EXPECT_EQ(cfg::dev.Read(), "pnp:PNP0501");
    EXPECT_EQ(cfg::bps.Read(), 115200);
    EXPECT_EQ(cfg::databits.Read(), 8);
    EXPECT_EQ(cfg::parity.Read(), 4);
    EXPECT_EQ(cfg::stopbits.Read(), 1);
    EXPECT_EQ(cfg::export_field_sep.Read(), "\t");
    EXPECT_EQ(cfg::export_decimal.Read(), 0);

    // The last entry of the port box lets the user type; confirmed without
    // typing, its own text is stored as a typed port.
    Pick(port, int(port->GetCount()) - 1);
    EXPECT_TRUE(port->IsEditable());
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(cfg::port.Read(), "Enter other serial port...");
    // A typed port has no known device behind it, so instance path and id are emptied. Otherwise
    // the UART picked before would still be remembered.
    EXPECT_EQ(cfg::devinst.Read(), "");
    EXPECT_EQ(cfg::dev.Read(), "");
}

// Values without a matching item are not kept: the choice stays at its preset item, and confirming
// stores that one, so 12345 becomes 9600. A port name is different, because the box can show any
// text.
TEST_F(OptionsTest, StoredValuesNoItemShowsLeaveTheChoicesAlone)
{
    ASSERT_TRUE(Start());
    cfg::bps.Write(12345);
    cfg::databits.Write(9);
    cfg::parity.Write(7);
    cfg::port.Write("/dev/ttyACM3");
    OptionsDlg dialog(&Frame());
    ASSERT_TRUE(dialog.TransferDataToWindow());
    // As the resource set them up.
    EXPECT_EQ(Control<wxChoice>(dialog, "choice_bps")->GetStringSelection(), "9600");
    EXPECT_EQ(Control<wxChoice>(dialog, "choice_bits")->GetStringSelection(), "8");
    EXPECT_EQ(Control<wxChoice>(dialog, "choice_parity")->GetSelection(), 0);
    wxComboBox* port = Control<wxComboBox>(dialog, "combo_port");
    // With an empty device list the entry for typing has another text, and it is the only one.
    EXPECT_EQ(Items(port), std::vector<wxString>({"No ports detected, enter name..."}));
    EXPECT_EQ(port->GetValue(), "/dev/ttyACM3");
    EXPECT_TRUE(port->IsEditable()) << "a typed port stays typeable";
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(cfg::bps.Read(), 9600);
    EXPECT_EQ(cfg::databits.Read(), 8);
    EXPECT_EQ(cfg::parity.Read(), 0);
    EXPECT_EQ(cfg::port.Read(), "/dev/ttyACM3");
}

TEST_F(OptionsTest, ConfirmedSettingsAreOnDiskAtOnce)
{
    // A crash after the dialog must not lose what the user confirmed.
    ASSERT_TRUE(Start());
    {
        OptionsDlg dialog(&Frame());
        ASSERT_TRUE(dialog.TransferDataToWindow());
        Control<wxChoice>(dialog, "choice_bps")->SetStringSelection("4800");
        // Searches for the key without a value, since no baud rate at all may be on disk before
        // the confirmation.
        EXPECT_EQ(SettingsOnDisk().find("bps="), std::string::npos) << "cancel writes nothing";
        ASSERT_TRUE(dialog.TransferDataFromWindow());
    }
    // Read while the application is still running, so settings written only at shutdown would not
    // pass.
    EXPECT_NE(SettingsOnDisk().find("bps=4800"), std::string::npos) << SettingsOnDisk();
    {
        // The export options dialog has to keep the same rule.
        ExportOptDlg dialog(&Frame());
        ASSERT_TRUE(dialog.TransferDataToWindow());
        Control<wxChoice>(dialog, "choice_language")->SetSelection(1);
        ASSERT_TRUE(dialog.TransferDataFromWindow());
    }
    EXPECT_NE(SettingsOnDisk().find("export_language=1"), std::string::npos) << SettingsOnDisk();
}

TEST_F(OptionsTest, DefaultsButtonsShowInstallationValuesAndStoreNothing)
{
    // The adapter stands between two UARTs, so taking simply the first or the last device would
    // fail.
    m_ports->devices = {Uart("/dev/ttyS1"), Adapter("/dev/ttyUSB0", "A1"), Uart("/dev/ttyS0")};
    ASSERT_TRUE(Start());
    // Each value written here differs from the default expected later, so a button that changes
    // nothing is noticed.
    cfg::port.Write("/dev/ttyACM3");
    cfg::bps.Write(300);
    cfg::databits.Write(7);
    cfg::parity.Write(0);
    cfg::stopbits.Write(2);
    cfg::rtscts.Write(true);
    cfg::export_field_sep.Write(";");
    cfg::export_language.Write(1);

    OptionsDlg dialog(&Frame());
    ASSERT_TRUE(dialog.TransferDataToWindow());
    // Data bits and stop bits are fixed at 8 and 1, because the installation entries written below
    // do not name them and the built-in values have to remain.
    auto expectShown = [&](const wxString& port, const wxString& bps, int parity, int flow) {
        EXPECT_EQ(Control<wxComboBox>(dialog, "combo_port")->GetValue(), port);
        EXPECT_EQ(Control<wxChoice>(dialog, "choice_bps")->GetStringSelection(), bps);
        EXPECT_EQ(Control<wxChoice>(dialog, "choice_bits")->GetStringSelection(), "8");
        EXPECT_EQ(Control<wxChoice>(dialog, "choice_parity")->GetSelection(), parity);
        EXPECT_EQ(Control<wxChoice>(dialog, "choice_stop")->GetStringSelection(), "1");
        EXPECT_EQ(Control<wxChoice>(dialog, "choice_flowcontrol")->GetSelection(), flow);
    };
    // This installation names no serial settings: the built-in defaults,
    // and the USB adapter since none is chosen (never a PC's own UART).
    Click(dialog, XRCID("button_serialdefs"));
    // Flow index 2 means both switches off, although RTS/CTS is stored as on.
    expectShown("FT232R USB UART (ttyUSB0)", "9600", 2, 2);
    EXPECT_FALSE(Control<wxComboBox>(dialog, "combo_port")->IsEditable());

    // One that does.
    wxFileConfig* install = InstallSettings();
    ASSERT_NE(install, nullptr);
    // This port is not among the fake devices, so the box shows the bare name instead of a label
    // with a description.
    install->Write("port", wxString("/dev/ttyUSB7"));
    install->Write("bps", 4800L);
    install->Write("parity", 1L);
    install->Write("xonxoff", 1L);
    Click(dialog, XRCID("button_serialdefs"));
    // The xonxoff entry alone is enough for flow index 1; rtscts is not named and falls back to
    // off.
    expectShown("/dev/ttyUSB7", "4800", 1, 1);
    for (const char* key : {"port", "bps", "parity", "xonxoff"})
        install->DeleteEntry(key);

    Click(dialog, XRCID("button_exportdefs"));
    EXPECT_EQ(Control<wxComboBox>(dialog, "combo_fieldsep")->GetValue(), "CSV (Comma)");
    EXPECT_EQ(Control<wxChoice>(dialog, "choice_language")->GetSelection(), 0);

    // TransferDataFromWindow was never called, so the values written at the start must all be
    // there still, whatever the buttons have shown.
    EXPECT_EQ(cfg::port.Read(), "/dev/ttyACM3");
    EXPECT_EQ(cfg::bps.Read(), 300);
    EXPECT_EQ(cfg::databits.Read(), 7);
    EXPECT_EQ(cfg::parity.Read(), 0);
    EXPECT_EQ(cfg::stopbits.Read(), 2);
    EXPECT_TRUE(cfg::rtscts.Read());
    EXPECT_EQ(cfg::export_field_sep.Read(), ";");
    EXPECT_EQ(cfg::export_language.Read(), 1);
}

// Follows one open dialog through a series of device changes. The steps build on each other: each
// starts from the list and the box text left by the one before.
TEST_F(OptionsTest, PortListFollowsDevicesComingAndGoing)
{
    m_ports->devices = {Uart("/dev/ttyS0"), Adapter("/dev/ttyUSB0", "A1")};
    ASSERT_TRUE(Start());
    cfg::port.Write("/dev/ttyUSB0");
    cfg::devdesc.Write("FT232R USB UART");
    cfg::devinst.Write("/dev/serial/by-id/usb-FTDI_A1-if00-port0");
    cfg::dev.Write(kFtdi);

    OptionsDlg dialog(&Frame());
    ASSERT_TRUE(dialog.TransferDataToWindow());
    wxComboBox* port = Control<wxComboBox>(dialog, "combo_port");
    ASSERT_EQ(port->GetValue(), "FT232R USB UART (ttyUSB0)");

    // A second adapter, plugged in as ttyUSB1 but sorting before ttyUSB10.
    m_ports->devices.push_back(Adapter("/dev/ttyUSB10", "C3"));
    m_ports->devices.push_back(Adapter("/dev/ttyUSB1", "B2"));
    // Changing the fake list alone does not touch the open dialog. This call takes the place of
    // the system's notice that devices have changed.
    dialog.Monitor().NotifyChange();
    // ttyUSB10 was added before ttyUSB1 but is listed after it, so the box sorts the devices and
    // does not keep the order of the search.
    EXPECT_EQ(Items(port),
              std::vector<wxString>({"Serial port (ttyS0)", "FT232R USB UART (ttyUSB0)",
                                     "FT232R USB UART (ttyUSB1)", "FT232R USB UART (ttyUSB10)",
                                     "Enter other serial port..."}));
    EXPECT_EQ(port->GetValue(), "FT232R USB UART (ttyUSB0)") << "the choice stays";

    // The chosen adapter is pulled out.
    m_ports->devices.erase(m_ports->devices.begin() + 1);
    dialog.Monitor().NotifyChange();
    // The description stays and question marks replace the port, which is no longer known. The
    // backslashes keep the compiler from reading two question marks and the bracket as a trigraph.
    EXPECT_EQ(port->GetValue(), "FT232R USB UART (?\?\?)");
    EXPECT_EQ(port->FindString("FT232R USB UART (ttyUSB0)"), wxNOT_FOUND);
    // Confirming keeps the absent adapter as the remembered one.
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    // The instance path contains the serial number, so the adapter can be recognised again even on
    // another port.
    EXPECT_EQ(cfg::devinst.Read(), "/dev/serial/by-id/usb-FTDI_A1-if00-port0");

    // A typed name survives the next change, which brings the adapter back.
    Pick(port, int(port->GetCount()) - 1);
    port->SetValue("/dev/rfcomm0");
    // Serial "A1" again, now on ttyUSB5: this is the very adapter remembered above. It is listed,
    // but must not push out the typed name.
    m_ports->devices.push_back(Adapter("/dev/ttyUSB5", "A1"));
    dialog.Monitor().NotifyChange();
    EXPECT_EQ(port->GetValue(), "/dev/rfcomm0");
    EXPECT_TRUE(port->IsEditable());
    EXPECT_NE(port->FindString("FT232R USB UART (ttyUSB5)"), wxNOT_FOUND);

    // All gone: only the entry for typing remains.
    m_ports->devices.clear();
    dialog.Monitor().NotifyChange();
    EXPECT_EQ(Items(port), std::vector<wxString>({"No ports detected, enter name..."}));
    EXPECT_EQ(port->GetValue(), "/dev/rfcomm0");
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(cfg::port.Read(), "/dev/rfcomm0");
    // Storing the typed name ends the memory of the adapter that the earlier confirmation had
    // kept.
    EXPECT_EQ(cfg::devinst.Read(), "");
}

TEST_F(OptionsTest, FrameCommandsOpenTheDialogOnTheirPage)
{
    ASSERT_TRUE(Start());
    // Runs the update handlers now, so that the enabled states checked below are current.
    Frame().UpdateWindowUI(wxUPDATE_UI_RECURSE);
    wxMenuBar* menus = Frame().GetMenuBar();
    ASSERT_NE(menus, nullptr);
    for (const char* name : {"wxID_PREFERENCES", "cmd_options_serial", "cmd_terminal"}) {
        wxMenuItem* item = menus->FindItem(XRCID(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(item->IsEnabled()) << name;
    }

    // The dialog runs for real: the script changes the baud rate on the page
    // shown and ends the dialog with a button.
    int page = -1;
    // The script reads this through a reference when it runs, so changing it between two commands
    // selects the button for the next dialog.
    int ending = wxID_OK;
    DialogScript script([&](wxDialog* dialog) {
        // A dialog of another kind is cancelled, so it cannot hold up the test.
        auto* options = dynamic_cast<OptionsDlg*>(dialog);
        if (!options)
            return int(wxID_CANCEL);
        page = options->GetBookCtrl()->GetSelection();
        // Queued, so it runs once the dialog handles events; the button can end the dialog only
        // when it is already running. The reference to the local variable stays valid because
        // Command does not return before the dialog has ended.
        options->CallAfter([options, &ending] {
            if (auto* bps = dynamic_cast<wxChoice*>(options->FindWindow(XRCID("choice_bps"))))
                bps->SetStringSelection("57600");
            Click(*options, ending);
        });
        return int(wxID_NONE);
    });
    Command(cmd::Id(cmd::OptionsSerial));
    EXPECT_EQ(page, 1);
    EXPECT_EQ(cfg::bps.Read(), 57600);

    ending = wxID_CANCEL;
    // Replaces the 57600 stored by the first run. The script selects 57600 again, so a cancel that
    // stored anything would show.
    cfg::bps.Write(1200);
    Command(wxID_PREFERENCES);
    EXPECT_EQ(page, 0) << "the page the resource selects";
    EXPECT_EQ(cfg::bps.Read(), 1200) << "cancelled";
}

TEST_F(OptionsTest, TerminalEndingWithAnErrorCodeIsReported)
{
    ASSERT_TRUE(Start());
    LogCapture log;

    // A clean end says nothing, once its end has been handled.
    int ends = 0;
    // Skip passes the event on to the frame's own handler. Without it, the count would take the
    // event away from the code being tested.
    const auto counted = [&ends](wxProcessEvent& event) {
        ++ends;
        event.Skip();
    };
    Frame().Bind(wxEVT_END_PROCESS, counted);
    const wxString marker = m_tmp.File("ended");
#ifdef _WIN32
    cfg::termcmd.Write("cmd /c type nul > \"" + marker + "\"");
#else
    cfg::termcmd.Write("touch '" + marker + "'");
#endif
    Command(cmd::Id(cmd::Terminal));
    // Waits for the end event, not for the marker file, which can exist before the end is handled.
    // Checking for messages at that moment would be too early.
    ASSERT_TRUE(PumpUntil([&] { return ends == 1; }));
    // Unbind finds the handler by the functor object it was bound with, which is why the lambda
    // has a name and is not written out twice.
    Frame().Unbind(wxEVT_END_PROCESS, counted);
    EXPECT_TRUE(wxFileName::FileExists(marker)) << "the command ran";
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();

#ifdef _WIN32
    const wxString command = "cmd /c exit 3";
#else
    const wxString command = "sh -c 'exit 3'";
#endif
    cfg::termcmd.Write(command);
    Command(cmd::Id(cmd::Terminal));
    ASSERT_TRUE(PumpUntil([&] { return !log.messages.empty(); }));
    // The message quotes the whole command as set, together with the exit code of the process,
    // here 3.
    EXPECT_EQ(log.messages.front(), "Execute '" + command + "' failed, exit code: 3");
    EXPECT_EQ(log.levels.front(), wxLOG_Error);

    log.messages.clear();
    // A command of nothing but spaces counts as not set, and the message comes at once, without
    // any process to wait for.
    cfg::termcmd.Write("  ");
    Command(cmd::Id(cmd::Terminal));
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages.front(),
              "No terminal command is set. Enter one on the General page of the options.");
}

// The installation's terminal command, the shell that fills in the port
// and the packages named for missing programs are Debian's.
#ifndef _WIN32
TEST_F(OptionsTest, TerminalOpensOnTheChosenPortAndNamesMissingPackagesPosix)
{
    ASSERT_TRUE(Start());
    // The installation's own command: a terminal window with picocom in it.
    EXPECT_EQ(ProgramsOf(cfg::termcmd.Read()),
              (std::vector<wxString>{"x-terminal-emulator", "picocom"}));
    EXPECT_TRUE(NamesThePort(cfg::termcmd.Read()));

    LogCapture log;
    int ends = 0;
    const auto counted = [&ends](wxProcessEvent& event) {
        ++ends;
        event.Skip();
    };
    Frame().Bind(wxEVT_END_PROCESS, counted);
    // The port and line settings of the options go into the command.
    const wxString marker = m_tmp.File("line");
    cfg::port.Write("/dev/ttyTEST0");
    cfg::bps.Write(4800);
    cfg::parity.Write(1);
    // The placeholders are filled in before the shell sees the command. With the values above,
    // parity 1 becomes "o" and the line reads "/dev/ttyTEST0 4800 o n"; echo adds the line end.
    cfg::termcmd.Write("/bin/sh -c 'echo {port} {bps} {parity} {flow} > \"" + marker + "\"'");
    Command(cmd::Id(cmd::Terminal));
    ASSERT_TRUE(PumpUntil([&] { return ends == 1; }));
    Frame().Unbind(wxEVT_END_PROCESS, counted);
    wxString written;
    wxFFile(marker).ReadAll(&written);
    EXPECT_EQ(written, "/dev/ttyTEST0 4800 o n\n");
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();

    // A program that is not installed: which package brings it.
    wxString path;
    wxGetEnv("PATH", &path);
    // PATH leads to an empty directory, while /bin/sh is given with its full path, so picocom is
    // the only program missing and one message is expected.
    wxSetEnv("PATH", m_tmp.MakeDir("empty-bin"));
    cfg::termcmd.Write("/bin/sh -e picocom --baud {bps} {port}");
    Command(cmd::Id(cmd::Terminal));
    // Restored before the assertions, because a failing ASSERT leaves the test at once and PATH
    // would stay changed for the whole process.
    wxSetEnv("PATH", path);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages.front(), "The terminal command needs 'picocom', which is not "
                                    "installed.\nInstall the package 'picocom': sudo apt install "
                                    "picocom");

    // Every missing program is named at once.
    log.messages.clear();
    wxSetEnv("PATH", m_tmp.File("empty-bin"));
    cfg::termcmd.Write("x-terminal-emulator -e picocom {port}");
    Command(cmd::Id(cmd::Terminal));
    wxSetEnv("PATH", path);
    // One message for each missing program, in the order of the command. The package can have
    // another name than the program: xterm is offered for x-terminal-emulator.
    ASSERT_EQ(log.messages.size(), 2u);
    EXPECT_NE(log.messages[0].Find("'x-terminal-emulator'"), wxNOT_FOUND);
    EXPECT_NE(log.messages[0].Find("sudo apt install xterm"), wxNOT_FOUND);
    EXPECT_NE(log.messages[1].Find("sudo apt install picocom"), wxNOT_FOUND);

    // No port chosen and no adapter present: nothing is started on a guess.
    log.messages.clear();
    // The fake device list is empty throughout this test, so with no stored port there is nothing
    // to put in for {port}.
    cfg::port.Write("");
    Command(cmd::Id(cmd::Terminal));
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages.front().Find("No USB serial adapter was found."), wxNOT_FOUND)
        << log.messages.front();
}
#endif

} // namespace
