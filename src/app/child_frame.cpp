/*
 * Builds one data-set window around a view, offers it commands first and takes it down with the
 * window. The constructor loads the frame, adds the notebook, then places the window and binds its
 * handlers. Closing the window or its last page leads to OnClose, which lets the view refuse,
 * deletes it and schedules the window's destruction. The weak view reference turns null when the
 * view dies first, so the handlers test it before use.
 */
#include "app/child_frame.h"

#include "app/about_dlg.h"
#include "app/app_icons.h"
#include "app/core/config_keys.h"
#include "app/detail_commands.h"
#include "app/frame_commands.h"
#include "app/frame_geometry.h"
#include "app/resource_texts.h"
#include "views/detail_book.h"
#include "views/frame_events.h"

#include <wx/display.h>
#include <wx/docview.h>
#include <wx/xrc/xmlres.h>

ChildFrame::ChildFrame(wxDocument* doc, wxView* view) : m_doc(doc), m_view(view)
{
    view->SetFrame(this);
    const long height = cfg::child_height.Read();
    const long width = cfg::child_width.Read();

    // Two-step creation: the window exists only after LoadFrame, so the icons, notebook and
    // placing must follow it.
    wxXmlResource::Get()->LoadFrame(this, nullptr, "frame_child");
    ExpandResourceTexts(this);
    SetIcons(AppIcons());

    m_book = new DetailBook(this);
    BindDetailCommands(*this, *m_book);

    PlaceFrame(this, InitialFrameSize(width, height, wxGetClientDisplayRect()));

    Bind(EVT_SHOW_CHILD, [this](wxCommandEvent&) { Show(); });
    Bind(wxEVT_CLOSE_WINDOW, &ChildFrame::OnClose, this);
    Bind(wxEVT_ACTIVATE, &ChildFrame::OnActivate, this);
    // Bound after PlaceFrame, so sizes set while loading and placing do not reach OnSize from here
    // and overwrite the stored ones.
    Bind(wxEVT_SIZE, &ChildFrame::OnSize, this);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) { HandleHelpKey(this, e); });
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { AboutDlg::Show(this); }, wxID_ABOUT);
    // Printing belongs to the document manager.
    for (const int id : {int(wxID_PRINT), int(wxID_PREVIEW)}) {
        Bind(
            wxEVT_MENU,
            [](wxCommandEvent& e) {
                if (wxDocManager* manager = wxDocManager::GetDocumentManager())
                    manager->ProcessEvent(e);
            },
            id);
        Bind(
            wxEVT_UPDATE_UI,
            [](wxUpdateUIEvent& e) {
                if (wxDocManager* manager = wxDocManager::GetDocumentManager())
                    manager->ProcessEvent(e);
            },
            id);
    }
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
        // A close that cannot be vetoed skips the question; Close(false) asks the view without
        // letting it delete this window.
        if (event.CanVeto() && !m_view->Close(false)) {
            event.Veto();
            return;
        }
        wxView* view = m_view.get();
        // Cleared before the view is deactivated and deleted, so that TryBefore and OnActivate no
        // longer reach it.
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

void ChildFrame::OnPageClosed(wxEvent& event)
{
    // Close goes through OnClose, so the view is still asked.
    if (m_book->GetPageCount() == 0)
        Close();
    event.Skip();
}
