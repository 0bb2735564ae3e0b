#pragma once

#include <wx/dnd.h>

class wxDocManager;

/// Opens log files dropped on the main frame, each as a document, in order.
class FileDropTarget : public wxFileDropTarget
{
public:
    explicit FileDropTarget(wxDocManager* manager) : m_manager(manager) {}

    /// Every name is tried even after a failure; the drop counts as
    /// accepted only when every file opened.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override;

private:
    wxDocManager* m_manager;
};
