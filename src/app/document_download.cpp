#include "app/document_download.h"

#include "comm/download_dlg.h"
#include "docs/doc_manager.h"
#include "docs/main_window.h"

#include <wx/frame.h>

namespace {

void DescribeDestination(DownloadDlg::DestinationRequest& request)
{
    wxDocManager* manager = DocManager::Get();
    if (!manager)
        return;
    for (wxList::compatibility_iterator node = manager->GetTemplates().GetFirst(); node;
         node = node->GetNext()) {
        const auto* docTemplate = static_cast<const wxDocTemplate*>(node->GetData());
        if (!request.wildcard.empty())
            request.wildcard += "|";
        request.wildcard += docTemplate->GetDescription() + " (" + docTemplate->GetFileFilter() +
                            ") |" + docTemplate->GetFileFilter();
        if (request.extension.empty())
            request.extension = docTemplate->GetDefaultExtension();
    }
    request.folder = manager->GetLastDirectory();
}

bool CloseOpenDocument(const wxString& path)
{
    wxDocManager* manager = DocManager::Get();
    if (!manager)
        return true;
    for (wxDocument* doc : manager->GetDocumentsVector()) {
        if (doc->GetFilename().IsSameAs(path, false)) {
            // Unsaved changes are the user's: closing asks about them as it
            // always does, and Cancel keeps the document and ends the download.
            return manager->CloseDocument(doc, false);
        }
    }
    return true;
}

} // namespace

void RunDocumentDownload()
{
    DownloadDlg::Hooks hooks;
    hooks.describeDestination = DescribeDestination;
    hooks.closeDocument = CloseOpenDocument;
    hooks.rememberFolder = [](const wxString& folder) {
        if (wxDocManager* manager = DocManager::Get())
            manager->SetLastDirectory(folder);
    };
    // The dialog has no parent, so closing the main window does not close
    // it; a download that outlived the window would keep the program
    // running and have nowhere to show its document.
    hooks.ownerGone = [] {
        const wxFrame* main = MainWindow();
        return !main || main->IsBeingDeleted();
    };
    // Loading checks the end line's byte count and checksum; that is the
    // only verification of the transfer, and it reports by itself.
    hooks.completed = [](const wxString& path) {
        if (wxDocManager* manager = DocManager::Get())
            manager->CreateDocument(path, wxDOC_SILENT);
    };
    DownloadDlg::Run(std::move(hooks));
}
