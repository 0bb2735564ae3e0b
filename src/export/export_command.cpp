#include "export/export_command.h"

#include "app/core/config_keys.h"
#include "export/core/export_file.h"
#include "export/export_opt_dlg.h"
#include "logfile/translate.h"

#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

wxString AskExportPath(wxWindow* parent, const ExportFileType& type, const wxString& directory)
{
    wxFileDialog dialog(parent, Tr("Export to"), directory, wxString(), type.wildcard,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    wxString path = dialog.GetPath();
    if (path.empty())
        return path;

    // GTK's chooser keeps a name typed without an extension as it is. The
    // extended name has not been checked against existing files yet.
    const wxString extended = WithFilterExtension(path, type, dialog.GetFilterIndex());
    if (extended != path && wxFileExists(extended) &&
        wxMessageBox(
            wxString::Format(Tr("'%s' already exists.\nDo you want to replace it?"), extended),
            Tr("Export to"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, parent) != wxYES)
        return wxString();
    return extended;
}

wxString WithFilterExtension(const wxString& path, const ExportFileType& type, int filterIndex)
{
    wxArrayString descriptions, filters;
    wxParseCommonDialogsFilter(type.wildcard, descriptions, filters);
    if (filterIndex < 0 || size_t(filterIndex) >= filters.size())
        return path;
    return wxFileDialogBase::AppendExtension(path, filters[filterIndex]);
}

void ExportDocument(wxWindow* parent, const ChanSetList& list, const ExportPathAsker& askPath)
{
    {
        ExportOptDlg options(parent);
        if (!options.IsLoaded()) {
            wxLogError(Tr("The export options could not be loaded from the resources."));
            return;
        }
        // Save has stored the dialect; anything else ends the export.
        if (options.ShowModal() != wxID_SAVE)
            return;
    }
    // A note on the separator belongs before the file is chosen, not after.
    wxLog::FlushActive();

    const ExportFileType type = ExportFileTypeFor(cfg::export_field_sep.Read());
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    const wxString path = askPath(parent, type, manager ? manager->GetLastDirectory() : wxString());
    if (path.empty())
        return;
    if (manager)
        manager->SetLastDirectory(wxFileName(path).GetPath());

    // A long file takes a few seconds.
    wxBusyCursor busy;
    ExportLogFile(path, list, ExportWriterOptionsFromSettings());
}
