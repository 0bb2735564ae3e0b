#pragma once

#include <wx/dialog.h>

class HtmlWindow;

/// The about box: an HTML page from the resources; its links open in the
/// user's browser.
class AboutDlg : public wxDialog
{
public:
    explicit AboutDlg(wxWindow* parent);

    /// False when the resources lack the dialog.
    bool IsLoaded() const { return m_loaded; }
    HtmlWindow* Html() const { return m_html; }

    /// Builds the box for the parent and shows it modally.
    static void Show(wxWindow* parent);

private:
    bool m_loaded = false;
    HtmlWindow* m_html = nullptr;
};
