/*
 * Opens each dropped name; CreateDocument stands left of && so an earlier failure cannot skip it.
 */
#include "app/file_drop_target.h"

#include <wx/docview.h>

bool FileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& names)
{
    bool all = true;
    for (const wxString& name : names)
        all = m_manager->CreateDocument(name, wxDOC_SILENT) != nullptr && all;
    return all;
}
