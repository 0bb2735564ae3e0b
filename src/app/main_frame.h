#pragma once

// The main window: tool bar, log-file tree, data-set list and detail
// notebook as docking panes; it keeps its size and pane layout and opens
// files dropped on it.

#include <wx/aui/framemanager.h>
#include <wx/docview.h>

#include <memory>

class DetailBook;
class TerminalLauncher;
class wxTreeEvent;

class MainFrame : public wxDocParentFrame
{
public:
    explicit MainFrame(wxDocManager* manager);
    ~MainFrame() override;

    /// False when the resources did not provide "frame_main".
    bool IsLoaded() const { return m_loaded; }

    DetailBook* Book() const { return m_book; }
    wxAuiManager& Aui() { return m_aui; }
    const wxString& DefaultLayout() const { return m_defaultLayout; }

private:
    void AddPanes();
    void ApplyPaneCaptions();
    void ApplyDetailSettings();
    void SaveSettings();

    void OnCloseWindow(wxCloseEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnTreeSelChanged(wxTreeEvent& event);
    void OnPaneClose(wxAuiManagerEvent& event);
    void OnPageClosed(wxEvent& event);
    void OnShowPane(wxCommandEvent& event);
    void OnUpdateShowPane(wxUpdateUIEvent& event);
    void OnRestoreLayout(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);

    wxAuiManager m_aui;
    wxString m_defaultLayout;
    DetailBook* m_book = nullptr;
    std::unique_ptr<TerminalLauncher> m_terminal;
    bool m_loaded = false;
};
