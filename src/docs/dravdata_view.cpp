#include "dravdata_view.h"

#include "detail_book.h"
#include "doc_tree_data.h"
#include "dravdata_doc.h"
#include "frame_events.h"
#include "install_settings.h"
#include "main_window.h"
#include "translate.h"

#include <wx/frame.h>
#include <wx/treectrl.h>
#include <wx/xrc/xmlres.h>

wxIMPLEMENT_DYNAMIC_CLASS(DravDataView, wxView);

wxBEGIN_EVENT_TABLE(DravDataView, wxView)
    EVT_TREE_SEL_CHANGED(wxID_ANY, DravDataView::OnTreeSelChanged)
wxEND_EVENT_TABLE()

DravDataDoc* DravDataView::Doc() const
{
    return static_cast<DravDataDoc*>(GetDocument());
}

bool DravDataView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
        return false;

    wxFrame* main = MainWindow();
    if (doc->GetViews().size() == 1 && main) {
        m_tree = XRCCTRL(*main, "tree_docs", wxTreeCtrl);
        if (!m_tree)
            return false;
        if (m_tree->IsEmpty())
            m_tree->AddRoot(Tr("Log files"));
        m_entry = m_tree->AppendItem(m_tree->GetRootItem(), doc->GetUserReadableName(), -1, -1,
                                     new DocTreeData(this));
        m_tree->Expand(m_tree->GetRootItem());
        SetFrame(main);
    } else {
        wxFrame* child = CreateChildFrame(doc, this);
        if (!child)
            return false;
        SetFrame(child);
    }

    m_book = dynamic_cast<DetailBook*>(GetFrame()->FindWindow(DetailBookId()));
    if (m_entry.IsOk())
        m_tree->SelectItem(m_entry);
    return true;
}

void DravDataView::OnDraw(wxDC*)
{
}

void DravDataView::OnUpdate(wxView*, wxObject*)
{
    if (!m_entry.IsOk())
        return;
    m_tree->UnselectAll();
    m_tree->SelectItem(m_entry);
}

void DravDataView::OnChangeFilename()
{
    if (!m_entry.IsOk())
        return;
    const wxString name = GetDocument()->GetUserReadableName();
    m_tree->SetItemText(m_entry, name);
    SetMainTitle(name + " - " + AppTitle());
}

bool DravDataView::OnClose(bool deleteWindow)
{
    if (!m_entry.IsOk()) {
        if (deleteWindow && GetFrame()) {
            wxWindow* frame = GetFrame();
            SetFrame(nullptr);
            frame->Destroy();
        }
        return true;
    }
    m_current.reset();
    m_currentNumber = 0;
    const wxTreeItemId entry = m_entry;
    m_entry = wxTreeItemId();
    // Deleting the selected entry makes the tree select another one, whose
    // view then fills the list.
    m_tree->Delete(entry);
    Activate(false);
    return true;
}

void DravDataView::ActivateLogFile(bool selectFirst)
{
    Activate(true);
    const ChanSetList& list = *Doc()->List();
    if (selectFirst && !list.empty()) {
        m_currentNumber = list.front().first;
        m_current = list.front().second;
    } else {
        m_currentNumber = 0;
        m_current.reset();
    }
    SetMainTitle(GetDocument()->GetUserReadableName() + " - " + AppTitle());
}

void DravDataView::SetMainTitle(const wxString& title)
{
    if (wxFrame* main = MainWindow())
        main->SetTitle(title);
}

void DravDataView::OnTreeSelChanged(wxTreeEvent& event)
{
    if (!m_tree || event.GetEventObject() != m_tree) {
        event.Skip();
        return;
    }
    const wxTreeItemId item = event.GetItem();
    auto* data = item.IsOk() ? dynamic_cast<DocTreeDataBase*>(m_tree->GetItemData(item)) : nullptr;
    if (data && data->View()) {
        data->View()->ActivateLogFile(true);
    } else {
        m_current.reset();
        m_currentNumber = 0;
        SetMainTitle(AppTitle());
    }
}
