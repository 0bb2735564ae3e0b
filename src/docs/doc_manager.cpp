#include "docs/doc_manager.h"

#include "app/core/config_keys.h"
#include "app/core/user_settings.h"
#include "docs/dravdata_view.h"
#include "docs/print_preview.h"
#include "docs/printer.h"
#include "views/command_ids.h"

#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/filename.h>
#include <wx/generic/prntdlgg.h>
#include <wx/printdlg.h>

#include <algorithm>
#include <memory>

namespace {

constexpr long PortraitSetting = 1;
constexpr long LandscapeSetting = 2;

} // namespace

wxBEGIN_EVENT_TABLE(DocManager, wxDocManager) wxEND_EVENT_TABLE()

    DocManager::DocManager()
    : wxDocManager(0, true)
{
    SetLastDirectory(cfg::directory.Read());

    m_printDialogData.GetPrintData().SetOrientation(
        cfg::printorientation.Read() == PortraitSetting ? wxPORTRAIT : wxLANDSCAPE);
    m_pageSetupData.SetMarginTopLeft(wxPoint(cfg::margin_left.Read(), cfg::margin_top.Read()));
    m_pageSetupData.SetMarginBottomRight(
        wxPoint(cfg::margin_right.Read(), cfg::margin_bottom.Read()));

    // Document commands need a document to act on.
    for (const int id : {int(wxID_PROPERTIES), cmd::Id(cmd::Export)})
        Bind(
            wxEVT_UPDATE_UI,
            [this](wxUpdateUIEvent& e) { e.Enable(GetAnyUsableView() != nullptr); }, id);

    // A view enables these for itself: the data-set commands while it has a
    // current data set, copy and move over a drop target, delete while the
    // list or the tree has the focus.
    for (const char* name : {cmd::DataSetProps, cmd::ParamRec, cmd::Table, cmd::Graph, cmd::Copy,
                             cmd::Move, cmd::Delete})
        Bind(wxEVT_UPDATE_UI, &DocManager::OnUpdateViewCommand, this, cmd::Id(name));

    // The toolkit's own update would replace the menu's label by one of its
    // own texts; only the state is wanted.
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& e) {
            wxCommandProcessor* history = GetCurrentCommandProcessor();
            e.Enable(history && history->CanUndo());
        },
        wxID_UNDO);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& e) {
            wxCommandProcessor* history = GetCurrentCommandProcessor();
            e.Enable(history && history->CanRedo());
        },
        wxID_REDO);

    // A view whose graph can be printed enables print and preview itself.
    for (const int id : {int(wxID_PRINT), int(wxID_PREVIEW)})
        Bind(wxEVT_UPDATE_UI, &DocManager::OnUpdateViewCommand, this, id);
    Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); }, wxID_PRINT_SETUP);

    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { PrintCurrentView(true); }, wxID_PRINT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { PreviewCurrentView(); }, wxID_PREVIEW);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { PageSetup(wxTheApp->GetTopWindow()); },
        wxID_PRINT_SETUP);
}

DocManager::~DocManager()
{
    cfg::directory.Write(GetLastDirectory());
    cfg::printorientation.Write(m_printDialogData.GetPrintData().GetOrientation() == wxPORTRAIT
                                    ? PortraitSetting
                                    : LandscapeSetting);
}

DocManager* DocManager::Get()
{
    return static_cast<DocManager*>(wxDocManager::GetDocumentManager());
}

wxDocument* DocManager::CreateDocument(const wxString& path, long flags)
{
    wxString absolute = path;
    if (!path.empty()) {
        wxFileName name(path);
        name.MakeAbsolute();
        absolute = name.GetFullPath();
    }
    // The path may also come from the file dialog, inside the base class.
    const wxDocVector before = GetDocumentsVector();
    wxDocument* const doc = wxDocManager::CreateDocument(absolute, flags);
    if (doc && std::find(before.begin(), before.end(), doc) != before.end()) {
        if (auto* view = dynamic_cast<DravDataView*>(doc->GetFirstView()))
            view->ShowEntry();
    }
    return doc;
}

wxFileHistory* DocManager::OnCreateFileHistory()
{
    return new wxFileHistory(9);
}

bool DocManager::PrintCurrentView(bool prompt)
{
    wxView* view = GetAnyUsableView();
    if (!view)
        return false;
    std::unique_ptr<wxPrintout> printout(view->OnCreatePrintout());
    if (!printout)
        return false;
    Printer printer(m_printDialogData);
    return printer.Print(view->GetFrame(), printout.get(), prompt);
}

wxPreviewFrame* DocManager::PreviewCurrentView()
{
    wxView* view = GetAnyUsableView();
    if (!view)
        return nullptr;
    std::unique_ptr<wxPrintout> display(view->OnCreatePrintout());
    if (!display)
        return nullptr;
    // The preview owns both printouts from its construction on.
    wxPrintout* forPrinting = view->OnCreatePrintout();
    auto preview =
        std::make_unique<PrintPreview>(display.release(), forPrinting, m_printDialogData);
    return ShowPreviewFrame(std::move(preview), view->GetFrame());
}

bool DocManager::PageSetup(wxWindow* parent)
{
    if (m_printDialogData.GetPrintData().IsOk())
        m_pageSetupData.SetPrintData(m_printDialogData.GetPrintData());
    // GTK's own page-setup dialog has no margin fields; the generic one of
    // the toolkit lets the user set the margins the printout is laid out in.
    wxGenericPageSetupDialog dialog(parent, &m_pageSetupData);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    m_pageSetupData = dialog.GetPageSetupDialogData();
    if (m_pageSetupData.GetPrintData().IsOk())
        m_printDialogData.SetPrintData(m_pageSetupData.GetPrintData());
    cfg::margin_left.Write(m_pageSetupData.GetMarginTopLeft().x);
    cfg::margin_top.Write(m_pageSetupData.GetMarginTopLeft().y);
    cfg::margin_right.Write(m_pageSetupData.GetMarginBottomRight().x);
    cfg::margin_bottom.Write(m_pageSetupData.GetMarginBottomRight().y);
    FlushUserSettings(); // on disk now, not only at exit
    return true;
}

void DocManager::OnUpdateViewCommand(wxUpdateUIEvent& event)
{
    event.Enable(false);
}
