#pragma once

// The dialog shown before every export: the dialect, confirmed with Save.

#include "export/export_opts.h"

#include <wx/dialog.h>

class ExportOptDlg : public wxDialog, public ExportOpts
{
public:
    /// Loads "dlg_exportopts". Save (wxID_SAVE) stores the settings and ends
    /// the dialog with wxID_SAVE; Cancel stores nothing.
    explicit ExportOptDlg(wxWindow* parent);

    /// False when the resources hold no such dialog.
    bool IsLoaded() const { return m_loaded; }

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

private:
    bool m_loaded = false;
};
