#include "doc_manager.h"

#include "config_keys.h"

#include <wx/xrc/xmlres.h>

wxBEGIN_EVENT_TABLE(DocManager, wxDocManager)
wxEND_EVENT_TABLE()

DocManager::DocManager() : wxDocManager(0, true)
{
    SetLastDirectory(cfg::directory.Read());

    // Document commands need a document to act on.
    for (const int id : {int(wxID_PROPERTIES), wxXmlResource::GetXRCID("cmd_export")})
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(GetAnyUsableView() != nullptr); }, id);

    // A view that has a current data set enables these for itself.
    for (const char* name : {"cmd_dataset_props", "cmd_param_rec", "cmd_table", "cmd_graph"})
        Bind(wxEVT_UPDATE_UI, &DocManager::OnUpdateViewCommand, this, wxXmlResource::GetXRCID(name));

    // Printing needs the graph; until it can draw, the commands stay off.
    for (const int id : {int(wxID_PRINT), int(wxID_PREVIEW), int(wxID_PRINT_SETUP)}) {
        Bind(wxEVT_UPDATE_UI, &DocManager::OnUpdatePending, this, id);
        Bind(wxEVT_MENU, &DocManager::OnPending, this, id);
    }
}

DocManager::~DocManager()
{
    cfg::directory.Write(GetLastDirectory());
}

DocManager* DocManager::Get()
{
    return static_cast<DocManager*>(wxDocManager::GetDocumentManager());
}

wxFileHistory* DocManager::OnCreateFileHistory()
{
    return new wxFileHistory(9);
}

void DocManager::OnUpdateViewCommand(wxUpdateUIEvent& event)
{
    event.Enable(false);
}

void DocManager::OnUpdatePending(wxUpdateUIEvent& event)
{
    event.Enable(false);
}

void DocManager::OnPending(wxCommandEvent&)
{
}
