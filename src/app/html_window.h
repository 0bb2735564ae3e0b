#pragma once

#include <wx/html/htmlwin.h>

#include <set>

/// An HTML window whose pages may show the program's bitmap resources as
/// "memory:NAME" images, and whose text may hold installation placeholders.
class HtmlWindow : public wxHtmlWindow
{
public:
    HtmlWindow() = default;
    explicit HtmlWindow(wxWindow* parent) : wxHtmlWindow(parent) {}
    ~HtmlWindow() override;

    bool SetPage(const wxString& source) override;
    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url,
                                     wxString* redirect) const override;

    /// Removes the images this window placed in the in-memory file system.
    void ReleaseImages();
    const std::set<wxString>& Images() const { return m_images; }

private:
    mutable std::set<wxString> m_images;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(HtmlWindow);
};
