/*
 * Feeds the program's bitmap resources to HTML pages on demand. When a page asks for a "memory:"
 * image, OnOpeningURL loads the resource and puts it in the in-memory file system, before the base
 * class goes on with the URL. That file system is shared by the whole program, so m_images records
 * what this window added and ReleaseImages takes it out again.
 */
#include "app/html_window.h"

#include "app/core/placeholders.h"

#include <wx/fs_mem.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/xrc/xmlres.h>

wxIMPLEMENT_DYNAMIC_CLASS(HtmlWindow, wxHtmlWindow);

HtmlWindow::~HtmlWindow()
{
    ReleaseImages();
}

bool HtmlWindow::SetPage(const wxString& source)
{
    return wxHtmlWindow::SetPage(ProgramExpander().Expand(source));
}

wxHtmlOpeningStatus HtmlWindow::OnOpeningURL(wxHtmlURLType type, const wxString& url,
                                             wxString* redirect) const
{
    static const wxString prefix = "memory:";
    if (type == wxHTML_URL_IMAGE && url.StartsWith(prefix)) {
        const wxString name = url.Mid(prefix.length());
        // Searches from the end: "memory:logo.png" gives the name "logo.png", and "png" picks the
        // image handler.
        const int dot = name.Find('.', true);
        if (m_images.count(name) == 0 && dot != wxNOT_FOUND) {
            wxImageHandler* handler = wxImage::FindHandler(name.Mid(dot + 1), wxBITMAP_TYPE_ANY);
            if (handler) {
                wxBitmap bitmap;
                {
                    wxLogNull quiet; // a missing picture shows as such, without a message
                    bitmap = wxXmlResource::Get()->LoadBitmap(name);
                }
                if (bitmap.IsOk()) {
                    wxMemoryFSHandler::AddFile(name, bitmap, handler->GetType());
                    // Recorded only after a successful load, so a failed one is tried again at the
                    // next request.
                    m_images.insert(name);
                }
            }
        }
    }
    return wxHtmlWindow::OnOpeningURL(type, url, redirect);
}

void HtmlWindow::ReleaseImages()
{
    for (const wxString& name : m_images)
        wxMemoryFSHandler::RemoveFile(name);
    m_images.clear();
}
