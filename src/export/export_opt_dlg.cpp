/*
 * Ties the shared dialect controls to a modal dialog: the toolkit's transfer calls load the
 * settings when it opens and store them on Save.
 */
#include "export/export_opt_dlg.h"

#include "app/core/user_settings.h"

#include <wx/combobox.h>
#include <wx/xrc/xmlres.h>

ExportOptDlg::ExportOptDlg(wxWindow* parent) : ExportOpts(static_cast<wxWindow&>(*this))
{
    m_loaded = wxXmlResource::Get()->LoadDialog(this, parent, "dlg_exportopts");
    if (!m_loaded)
        return;
    // Gives Save the part of OK: validate, transfer, and close only when both succeed.
    SetAffirmativeId(wxID_SAVE);
    Bind(
        wxEVT_COMBOBOX, [this](wxCommandEvent& event) { OnComboSelected(event); },
        XRCID("combo_fieldsep"));
    Centre(wxBOTH);
}

bool ExportOptDlg::TransferDataToWindow()
{
    LoadExportSettings(false);
    return wxDialog::TransferDataToWindow();
}

bool ExportOptDlg::TransferDataFromWindow()
{
    if (!wxDialog::TransferDataFromWindow())
        return false;
    if (!SaveExportSettings())
        return false;
    FlushUserSettings(); // on disk now, not only at exit
    return true;
}
