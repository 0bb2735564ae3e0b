#include "child_frame.h"

#include "about_dlg.h"
#include "app_icons.h"
#include "command_ids.h"
#include "config_keys.h"
#include "detail_book.h"
#include "frame_commands.h"
#include "frame_events.h"
#include "frame_geometry.h"
#include "resource_texts.h"

#include <wx/display.h>
#include <wx/docview.h>
#include <wx/xrc/xmlres.h>

ChildFrame::ChildFrame(wxDocument* doc, wxView* view) : m_doc(doc), m_view(view)
{
    view->SetFrame(this);
    const long height = cfg::child_height.Read();
    const long width = cfg::child_width.Read();

    wxXmlResource::Get()->LoadFrame(this, nullptr, "frame_child");
    ExpandResourceTexts(this);
    SetIcons(AppIcons());

    m_book = new DetailBook(this);
    m_book->SetStatusTextSink([this](const wxString& text) {
        if (GetStatusBar() && GetStatusBar()->GetFieldsCount() > 1)
            SetStatusText(text, 1);
    });

    PlaceFrame(this, InitialFrameSize(width, height, wxGetClientDisplayRect()));

    Bind(EVT_SHOW_CHILD, [this](wxCommandEvent&) { Show(); });
    Bind(wxEVT_CLOSE_WINDOW, &ChildFrame::OnClose, this);
    Bind(wxEVT_ACTIVATE, &ChildFrame::OnActivate, this);
    Bind(wxEVT_SIZE, &ChildFrame::OnSize, this);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) { HandleHelpKey(this, e); });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { AboutDlg::Show(this); }, wxID_ABOUT);
    for (const int id : {int(wxID_COPY), int(wxID_SELECTALL)}) {
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) { ForwardToKeyWindow(m_book, e); }, id);
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { ForwardUpdateToKeyWindow(m_book, e); }, id);
    }
    // Printing belongs to the document manager.
    for (const int id : {int(wxID_PRINT), int(wxID_PREVIEW)}) {
        Bind(wxEVT_MENU, [](wxCommandEvent& e) {
            if (wxDocManager* manager = wxDocManager::GetDocumentManager())
                manager->ProcessEvent(e);
        }, id);
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) {
            if (wxDocManager* manager = wxDocManager::GetDocumentManager())
                manager->ProcessEvent(e);
        }, id);
    }
    for (const char* name : {cmd::PreviewParam, cmd::PreviewTable, cmd::PreviewGraph}) {
        Bind(wxEVT_MENU, &ChildFrame::OnPreviewToggle, this, cmd::Id(name));
        Bind(wxEVT_UPDATE_UI, &ChildFrame::OnUpdatePreview, this, cmd::Id(name));
    }
    Bind(wxEVT_MENU, &ChildFrame::OnPreviewAll, this, cmd::Id(cmd::PreviewAll));
    Bind(wxEVT_UPDATE_UI, &ChildFrame::OnUpdatePreview, this, cmd::Id(cmd::PreviewAll));
    m_book->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSED, &ChildFrame::OnPageClosed, this);
}

ChildFrame::~ChildFrame()
{
    if (m_view && m_view->GetFrame() == this)
        m_view->SetFrame(nullptr);
}

bool ChildFrame::TryBefore(wxEvent& event)
{
    if (m_view && event.IsCommandEvent() && m_view->ProcessEventLocally(event))
        return true;
    return wxFrame::TryBefore(event);
}

void ChildFrame::OnClose(wxCloseEvent& event)
{
    if (m_view) {
        if (event.CanVeto() && !m_view->Close(false)) {
            event.Veto();
            return;
        }
        wxView* view = m_view.get();
        m_view = nullptr;
        m_doc = nullptr;
        view->Activate(false);
        view->SetFrame(nullptr);
        delete view;
    }
    Destroy();
}

void ChildFrame::OnActivate(wxActivateEvent& event)
{
    if (event.GetActive() && m_view)
        m_view->Activate(true);
    event.Skip();
}

void ChildFrame::OnSize(wxSizeEvent& event)
{
    const wxSize size = GetSize();
    cfg::child_width.Write(size.x);
    cfg::child_height.Write(size.y);
    event.Skip();
}

void ChildFrame::OnPreviewToggle(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id == cmd::Id(cmd::PreviewParam))
        m_book->ShowParameterPage(event.IsChecked());
    else if (id == cmd::Id(cmd::PreviewTable))
        m_book->ShowMeasurementPage(event.IsChecked());
    else
        m_book->ShowGraphPage(event.IsChecked());
}

void ChildFrame::OnPreviewAll(wxCommandEvent&)
{
    m_book->ShowAllPages();
}

void ChildFrame::OnUpdatePreview(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    const DetailCaptions& captions = Captions();
    if (id == cmd::Id(cmd::PreviewParam))
        event.Check(m_book->KeyWindowByCaption(captions.parameters) != nullptr);
    else if (id == cmd::Id(cmd::PreviewTable))
        event.Check(m_book->KeyWindowByCaption(captions.measurements) != nullptr);
    else if (id == cmd::Id(cmd::PreviewGraph))
        event.Check(m_book->KeyWindowByCaption(captions.graph) != nullptr);
    else
        event.Enable(!m_book->AllPagesShown());
}

void ChildFrame::OnPageClosed(wxEvent& event)
{
    if (m_book->GetPageCount() == 0)
        Close();
    event.Skip();
}
