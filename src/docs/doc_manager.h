#pragma once

#include <wx/docview.h>

/// The program's one document manager. It keeps the last folder of the
/// file dialogs in the setting "directory" and holds the printing commands,
/// which stay disabled until the graph can be printed.
class DocManager : public wxDocManager
{
public:
    DocManager();
    ~DocManager() override;

    /// The program-wide instance, or nullptr outside its lifetime.
    static DocManager* Get();

    /// A file history of nine entries.
    wxFileHistory* OnCreateFileHistory() override;

private:
    void OnUpdateViewCommand(wxUpdateUIEvent& event);
    void OnUpdatePending(wxUpdateUIEvent& event);
    void OnPending(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};
