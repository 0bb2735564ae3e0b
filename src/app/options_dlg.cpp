/*
 * Moves the program's settings between their stored keys and the controls of the options dialog.
 * TransferDataToWindow fills the controls when the dialog opens, and TransferDataFromWindow checks
 * and stores them when it is confirmed. The two defaults buttons run the same loading code with
 * skipUser set. Meanwhile a device monitor calls RefreshPorts, which rebuilds the port list around
 * the current choice held in m_config. Controls are looked up by name and skipped when the
 * resource lacks them.
 */
#include "app/options_dlg.h"

#include "app/core/config_keys.h"
#include "app/core/user_settings.h"
#include "comm/core/serial_config.h"
#include "comm/device_monitor.h"
#include "logfile/translate.h"

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

namespace {

struct NumberChoice
{
    // The control's name in the resource.
    const char* control;
    const IntKey& key;
};

// Choices whose item texts are the numbers they store.
const NumberChoice kNumberChoices[] = {
    {"choice_bps", cfg::bps},
    {"choice_bits", cfg::databits},
    {"choice_stop", cfg::stopbits},
};

// Positions of the items in "choice_flowcontrol"; the order in the resource has to match.
enum FlowControl
{
    kFlowRtsCts = 0,
    kFlowXonXoff = 1,
    kFlowNone = 2,
};

} // namespace

OptionsDlg::OptionsDlg(wxWindow* parent)
    : ExportOpts(static_cast<wxWindow&>(*this)), m_config(std::make_shared<SerialConfig>())
{
    m_loaded =
        wxXmlResource::Get()->LoadObject(this, parent, "dlg_options", "wxPropertySheetDialog");
    if (!m_loaded)
        return;
    // Filled before the layout, so that long device names count in the dialog's size.
    FillPortCombo();
    LayoutDialog(wxBOTH);

    // Puts the default values into the controls. The serial keys are not written before the dialog
    // is confirmed.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { LoadSerialSettings(true); },
        XRCID("button_serialdefs"));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { LoadExportSettings(true); },
        XRCID("button_exportdefs"));
    for (const char* combo : {"combo_port", "combo_fieldsep"})
        Bind(
            wxEVT_COMBOBOX, [this](wxCommandEvent& event) { OnComboSelected(event); },
            XRCID(combo));

    // Started last, because its callback works on the port box and the list set up above.
    m_monitor = std::make_unique<DeviceMonitor>([this] { RefreshPorts(); });
}

// The monitor is declared after the configuration it refreshes, so it stops
// first.
OptionsDlg::~OptionsDlg() = default;

wxComboBox* OptionsDlg::PortCombo() const
{
    // Null when the control is missing or of another kind, so callers test the result.
    return dynamic_cast<wxComboBox*>(FindWindow(XRCID("combo_port")));
}

void OptionsDlg::FillPortCombo()
{
    wxComboBox* combo = PortCombo();
    if (!combo)
        return;
    const wxArrayString ports = m_config->PortList();
    combo->Clear();
    for (const wxString& name : ports)
        combo->Append(name);
    // The last entry is a prompt and not a port; its wording depends on whether any port was
    // found.
    combo->Append(ports.empty() ? Tr("No ports detected, enter name...")
                                : Tr("Enter other serial port..."));
}

bool OptionsDlg::TransferDataToWindow()
{
    // ChangeValue sets the text without sending the event that a user's typing would.
    if (auto* text = dynamic_cast<wxTextCtrl*>(FindWindow(XRCID("text_termcmd"))))
        text->ChangeValue(cfg::termcmd.Read());
    if (auto* check = dynamic_cast<wxCheckBox*>(FindWindow(XRCID("check_splash"))))
        check->SetValue(cfg::showsplash.Read());
    LoadSerialSettings(false);
    LoadExportSettings(false);
    return wxPropertySheetDialog::TransferDataToWindow();
}

void OptionsDlg::LoadSerialSettings(bool skipUser)
{
    if (wxComboBox* combo = PortCombo()) {
        combo->SetValue(m_config->LoadSelection(skipUser));
        // The box can be edited only while no device instance is selected, that is, for a port
        // given by name.
        SetComboEditable(combo, m_config->DevInst().empty());
    }
    for (const NumberChoice& number : kNumberChoices) {
        wxChoice* choice = FindChoice(number.control);
        if (!choice)
            continue;
        // A value no item shows leaves the choice as it was.
        const int index = choice->FindString(wxString::Format("%ld", number.key.Read(skipUser)));
        if (index != wxNOT_FOUND)
            choice->SetSelection(index);
    }
    if (wxChoice* parity = FindChoice("choice_parity")) {
        // The stored code is itself the item's position, so it is checked against the item count
        // before use.
        const long code = cfg::parity.Read(skipUser);
        if (code >= 0 && code < long(parity->GetCount()))
            parity->SetSelection(int(code));
    }
    if (wxChoice* flow = FindChoice("choice_flowcontrol")) {
        // Two flags become one choice, and RTS/CTS wins when both are set.
        const int index = cfg::rtscts.Read(skipUser)    ? kFlowRtsCts
                          : cfg::xonxoff.Read(skipUser) ? kFlowXonXoff
                                                        : kFlowNone;
        if (index < int(flow->GetCount()))
            flow->SetSelection(index);
    }
}

bool OptionsDlg::TransferDataFromWindow()
{
    // The checks come before any of the writes below; false keeps the dialog open.
    if (!wxPropertySheetDialog::TransferDataFromWindow() || !CheckExportSettings())
        return false;
    if (auto* text = dynamic_cast<wxTextCtrl*>(FindWindow(XRCID("text_termcmd"))))
        cfg::termcmd.Write(text->GetValue());
    if (auto* check = dynamic_cast<wxCheckBox*>(FindWindow(XRCID("check_splash"))))
        cfg::showsplash.Write(check->GetValue());
    if (wxComboBox* combo = PortCombo()) {
        // A listed name stores that device; any other text a typed port.
        m_config->SelectByDisplayName(combo->GetValue());
        m_config->SaveSelection();
    }
    for (const NumberChoice& number : kNumberChoices) {
        wxChoice* choice = FindChoice(number.control);
        long value = 0;
        // Without a selection the text is empty and does not convert, so the stored number is
        // kept.
        if (choice && choice->GetStringSelection().ToLong(&value, 10))
            number.key.Write(value);
    }
    if (wxChoice* parity = FindChoice("choice_parity");
        parity && parity->GetSelection() != wxNOT_FOUND)
        cfg::parity.Write(parity->GetSelection());
    if (wxChoice* flow = FindChoice("choice_flowcontrol")) {
        // Both flags are written each time, so at most one ends up set. "None", and a box without
        // a selection, clear both.
        cfg::rtscts.Write(flow->GetSelection() == kFlowRtsCts);
        cfg::xonxoff.Write(flow->GetSelection() == kFlowXonXoff);
    }
    SaveExportSettings();
    // Confirmed settings go to disk now, not at exit: a crash or a killed
    // session in between would lose them.
    FlushUserSettings();
    return true;
}

void OptionsDlg::RefreshPorts()
{
    wxComboBox* combo = PortCombo();
    // What the box shows now, a listed device or a typed name, is the
    // selection the new list is matched against.
    if (combo)
        m_config->SelectByDisplayName(combo->GetValue());
    // Runs even without a port box, so the configuration's list stays current.
    m_config->EnumeratePorts();
    if (!combo)
        return;
    FillPortCombo();
    // Refilling cleared the box, so the selection's name is put back; the device may have a new
    // display name by now.
    combo->SetValue(m_config->DisplayName());
    // Grows for a longer device name, but never undoes the user's resizing.
    wxSize size = GetSize();
    const wxSize best = GetBestSize();
    if (best.x > size.x || best.y > size.y) {
        // Raises each dimension on its own: a size of 500 by 400 with a best size of 560 by 380
        // becomes 560 by 400.
        size.IncTo(best);
        SetSize(size);
    }
}

int ShowOptionsDlg(wxWindow* parent, int page)
{
    OptionsDlg dialog(parent);
    if (!dialog.IsLoaded())
        return wxID_CANCEL; // the resource loader has said what is missing
    wxBookCtrlBase* book = dialog.GetBookCtrl();
    // A page number out of range is ignored, and the dialog opens on its initial page. The test
    // for a negative number must come before the conversion to size_t, which would turn it into a
    // huge one.
    if (page != kOptionsResourcePage && book && page >= 0 && size_t(page) < book->GetPageCount())
        book->SetSelection(size_t(page));
    return dialog.ShowModal();
}
