#pragma once

// The view of a log-file document. A document's first view is its entry in
// the main frame's log-file tree; every further view is a data-set window.

#include "records.h"

#include <wx/docview.h>
#include <wx/treebase.h>

class DetailBook;
class DravDataDoc;
class wxTreeCtrl;
class wxTreeEvent;

class DravDataView : public wxView
{
public:
    DravDataView() = default;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    void OnChangeFilename() override;
    bool OnClose(bool deleteWindow) override;

    /// Makes this view current and shows its document in the list.
    void ActivateLogFile(bool selectFirst);

    DravDataDoc* Doc() const;
    DetailBook* Book() const { return m_book; }
    const wxTreeItemId& TreeEntry() const { return m_entry; }

private:
    void OnTreeSelChanged(wxTreeEvent& event);
    void SetMainTitle(const wxString& title);

    wxTreeCtrl* m_tree = nullptr;
    wxTreeItemId m_entry;
    DetailBook* m_book = nullptr;
    ChanSetPtr m_current;
    int m_currentNumber = 0;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(DravDataView);
    wxDECLARE_EVENT_TABLE();
};
