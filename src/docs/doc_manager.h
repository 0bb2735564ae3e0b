#pragma once

#include <wx/cmndata.h>
#include <wx/docview.h>

class wxPreviewFrame;

/// The program's one document manager. It keeps the last folder of the
/// file dialogs in the setting "directory", and the print settings with the
/// print, page-setup and preview commands.
class DocManager : public wxDocManager
{
public:
    DocManager();
    ~DocManager() override;

    /// The program-wide instance, or nullptr outside its lifetime.
    static DocManager* Get();

    /// Opens `path` under its absolute name, so that the history and the
    /// document name the file wherever the program runs next; a file open
    /// already is shown in the tree, the list and the title.
    wxDocument* CreateDocument(const wxString& path, long flags = 0) override;

    /// A file history of nine entries.
    wxFileHistory* OnCreateFileHistory() override;

    /// The print settings kept from one print to the next.
    wxPrintDialogData& PrintDialogData() { return m_printDialogData; }
    wxPageSetupDialogData& PageSetupData() { return m_pageSetupData; }

    /// Prints the current view, with the print dialog when `prompt`. False
    /// when nothing was printed.
    bool PrintCurrentView(bool prompt);
    /// Opens the preview of the current view; nullptr when there is none.
    wxPreviewFrame* PreviewCurrentView();
    /// The page-setup dialog over `parent`; on OK the margins are stored at
    /// once. False when cancelled.
    bool PageSetup(wxWindow* parent);

private:
    void OnUpdateViewCommand(wxUpdateUIEvent& event);

    wxPrintDialogData m_printDialogData;
    wxPageSetupDialogData m_pageSetupData;

    wxDECLARE_EVENT_TABLE();
};
