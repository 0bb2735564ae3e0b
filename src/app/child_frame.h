#pragma once

#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/weakref.h>

class DetailBook;

/// A data-set window: one data set on the pages of its own notebook. It
/// stays hidden until its view posts the show event.
class ChildFrame : public wxFrame
{
public:
    ChildFrame(wxDocument* doc, wxView* view);
    ~ChildFrame() override;

    DetailBook* Book() const { return m_book; }
    wxView* View() const { return m_view; }

protected:
    /// Commands go to the window's own view (and its document) first.
    bool TryBefore(wxEvent& event) override;

private:
    void OnClose(wxCloseEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnPageClosed(wxEvent& event);

    DetailBook* m_book = nullptr;
    wxWeakRef<wxDocument> m_doc;
    // The document may close and delete the view while the window waits
    // for its deferred destruction.
    wxWeakRef<wxView> m_view;
};
