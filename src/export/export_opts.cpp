/*
 * Moves the export dialect between the settings and the controls of a dialog. Loading fills the
 * separator box and the three choices and remembers the separator shown. Saving checks the box
 * first, then writes what the controls hold, and falls back on the remembered separator when the
 * typing entry was picked but nothing typed. A selection made in between only switches the box
 * between typing and read-only.
 */
#include "export/export_opts.h"

#include "app/core/config_keys.h"
#include "export/core/export_settings.h"
#include "logfile/translate.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/log.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

namespace {

struct StyleControl
{
    const char* control;
    const IntKey& key;
};

// Saving stores the index of the selected item, so the first item of each choice has to be the
// style that 0 stands for.
const StyleControl kStyles[] = {
    {"choice_decimal", cfg::export_decimal},
    {"choice_dateformat", cfg::export_dateformat},
    {"choice_language", cfg::export_language},
};

} // namespace

wxComboBox* ExportOpts::SeparatorCombo() const
{
    // A missing control and one of another type both give null, so callers need a single test.
    return dynamic_cast<wxComboBox*>(m_dialog.FindWindow(XRCID("combo_fieldsep")));
}

wxChoice* ExportOpts::FindChoice(const char* name) const
{
    return dynamic_cast<wxChoice*>(m_dialog.FindWindow(XRCID(name)));
}

void ExportOpts::LoadExportSettings(bool skipUser)
{
    if (wxComboBox* combo = SeparatorCombo()) {
        // A second load would otherwise append the entries again.
        combo->Clear();
        combo->Append(SeparatorDisplayName(","));
        combo->Append(SeparatorDisplayName("\t"));
        combo->Append(SeparatorDisplayName(" "));
        // Has to stay last: OnComboSelected() knows it by its position.
        combo->Append(OtherSeparatorEntry());
        const wxString separator = UsableSeparatorSetting(skipUser);
        if (separator != cfg::export_field_sep.Read(skipUser))
            wxLogWarning(Tr("The field separator in the export settings cannot be used; %s is "
                            "shown instead."),
                         SeparatorDisplayName(separator));
        m_previousSeparator = separator;
        combo->SetValue(SeparatorDisplayName(separator));
        // With ";" stored the box shows ";" and can be edited; with a tab it shows the name and is
        // read-only.
        SetComboEditable(combo, !IsNamedSeparator(separator));
    }
    for (const StyleControl& style : kStyles) {
        wxChoice* choice = FindChoice(style.control);
        if (!choice || choice->IsEmpty())
            continue;
        // Only zero and non-zero mean something; a stored value the choice
        // has no item for (an edited file) shows as the last, non-zero style.
        const long count = long(choice->GetCount());
        const long value = style.key.Read(skipUser);
        // With two items, 0 and 1 select themselves, while 5 or -1 selects item 1.
        choice->SetSelection(int(value >= 0 && value < count ? value : count - 1));
    }
}

bool ExportOpts::CheckExportSettings() const
{
    wxComboBox* combo = SeparatorCombo();
    // The typing entry passes although its text is no separator, because SaveExportSettings()
    // replaces it.
    if (!combo || combo->GetValue() == OtherSeparatorEntry() ||
        IsUsableSeparator(SeparatorFromDisplayName(combo->GetValue())))
        return true;
    // Passed as an argument, so that a percent sign in a translation is not taken for a format.
    wxLogError("%s", SeparatorRule());
    combo->SetFocus();
    combo->SelectAll();
    return false;
}

bool ExportOpts::SaveExportSettings()
{
    if (!CheckExportSettings())
        return false;
    if (wxComboBox* combo = SeparatorCombo()) {
        wxString separator = SeparatorFromDisplayName(combo->GetValue());
        // The entry's own text was never meant as a separator: the user
        // chose to type one and then did not.
        if (combo->GetValue() == OtherSeparatorEntry()) {
            // Without a load beforehand the member is empty, and the stored setting takes its
            // place.
            separator =
                m_previousSeparator.empty() ? UsableSeparatorSetting() : m_previousSeparator;
            wxLogWarning(Tr("No separator was typed: the previous separator, %s, is kept."),
                         SeparatorDisplayName(separator));
            combo->SetValue(SeparatorDisplayName(separator));
            SetComboEditable(combo, !IsNamedSeparator(separator));
        }
        cfg::export_field_sep.Write(separator);
    }
    for (const StyleControl& style : kStyles)
        if (wxChoice* choice = FindChoice(style.control))
            style.key.Write(long(choice->GetSelection()));
    return true;
}

void ExportOpts::OnComboSelected(wxCommandEvent& event)
{
    auto* combo = dynamic_cast<wxComboBox*>(event.GetEventObject());
    if (!combo)
        return;
    // With four entries the typing entry is index 3.
    const bool other = event.GetSelection() == int(combo->GetCount()) - 1;
    SetComboEditable(combo, other);
    if (other) {
        combo->SetFocus();
        // Typing replaces the entry's own text.
        combo->SelectAll();
    }
}

void ExportOpts::SetComboEditable(wxComboBox* combo, bool editable)
{
    static bool taken = false;
    static wxColour editableColour;
    static wxColour readOnlyColour;
    if (!combo)
        return;
    // The colours must be taken before the first SetBackgroundColour() below, or a colour set here
    // would be read back as the box's own.
    if (!taken) {
        taken = true;
        editableColour = combo->GetBackgroundColour();
        readOnlyColour =
            combo->GetParent() ? combo->GetParent()->GetBackgroundColour() : editableColour;
    }
    combo->SetEditable(editable);
    combo->SetBackgroundColour(editable ? editableColour : readOnlyColour);
    combo->Refresh();
}
