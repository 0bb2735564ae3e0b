#pragma once

// The controls of the export dialect, shared by every dialog that shows
// them: the separator box and the number, date and text styles. The dialog
// deriving from this finds them by their resource names.

#include <wx/string.h>

class wxChoice;
class wxComboBox;
class wxCommandEvent;
class wxWindow;

class ExportOpts
{
public:
    /// `dialog` holds (somewhere below it) "combo_fieldsep", "choice_decimal",
    /// "choice_dateformat" and "choice_language". Controls it lacks are skipped.
    explicit ExportOpts(wxWindow& dialog) : m_dialog(dialog) {}
    virtual ~ExportOpts() = default;
    ExportOpts(const ExportOpts&) = delete;
    ExportOpts& operator=(const ExportOpts&) = delete;

    /// Fills the four controls from the settings; `skipUser` reads past the
    /// user's values (installation settings, then the built-in defaults).
    /// A stored separator no export can use is replaced, with a warning.
    void LoadExportSettings(bool skipUser);
    /// False, with an error message, when the typed separator cannot be used.
    bool CheckExportSettings() const;
    /// Stores the four settings from the controls, all of them, unless the
    /// separator is refused (then nothing, and false). The last entry of the
    /// separator box with nothing typed keeps the previous separator.
    bool SaveExportSettings();

    /// Selection in a combo box whose last entry lets the user type: that
    /// entry makes it editable and focused, any other entry read-only.
    void OnComboSelected(wxCommandEvent& event);

    /// Editable shows the combo's own background; read-only the background
    /// of its parent, so that a fixed choice reads like a label. Both colours
    /// are taken at the first call and kept for the run.
    static void SetComboEditable(wxComboBox* combo, bool editable);

protected:
    wxComboBox* SeparatorCombo() const;
    wxChoice* FindChoice(const char* name) const;

private:
    wxWindow& m_dialog;
    wxString m_previousSeparator; // as loaded; empty before loading
};
