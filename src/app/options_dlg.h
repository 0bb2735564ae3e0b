#pragma once

// The program's settings dialog: splash screen and terminal command, the
// serial line, the export dialect.

#include "export/export_opts.h"

#include <wx/propdlg.h>

#include <memory>

class DeviceMonitor;
class SerialConfig;
class wxComboBox;

/// Index of the serial line's page.
inline constexpr int kOptionsSerialPage = 1;
/// Leaves the page the resource selects.
inline constexpr int kOptionsResourcePage = 2;

class OptionsDlg : public wxPropertySheetDialog, public ExportOpts
{
public:
    /// Loads "dlg_options", lists the serial ports and starts following
    /// devices being plugged in and removed.
    explicit OptionsDlg(wxWindow* parent);
    ~OptionsDlg() override;

    /// False when the resources hold no such dialog.
    bool IsLoaded() const { return m_loaded; }

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    /// Fills the serial page from the settings; `skipUser` reads past the
    /// user's values (the defaults button).
    void LoadSerialSettings(bool skipUser);
    /// The set of serial devices may have changed: lists them again,
    /// keeping what the port box shows (chosen or typed).
    void RefreshPorts();

    const SerialConfig& Config() const { return *m_config; }
    DeviceMonitor& Monitor() { return *m_monitor; }

private:
    wxComboBox* PortCombo() const;
    void FillPortCombo();

    std::shared_ptr<SerialConfig> m_config;
    std::unique_ptr<DeviceMonitor> m_monitor;
    bool m_loaded = false;
};

/// Builds the dialog on `parent`, selects page `page` (unless it is
/// kOptionsResourcePage) and runs it modally; returns how it was ended.
int ShowOptionsDlg(wxWindow* parent, int page);
