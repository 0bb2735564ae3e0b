#include "app/about_dlg.h"

#include "app/html_window.h"
#include "app/resource_texts.h"

#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

AboutDlg::AboutDlg(wxWindow* parent)
{
    m_loaded = wxXmlResource::Get()->LoadDialog(this, parent, "dlg_about");
    if (!m_loaded)
        return;
    ExpandResourceTexts(this);
    m_html = XRCCTRL(*this, "win_html", HtmlWindow);
    if (m_html) {
        m_html->Bind(wxEVT_HTML_LINK_CLICKED, [](wxHtmlLinkEvent& event) {
            wxLaunchDefaultBrowser(event.GetLinkInfo().GetHref());
        });
        // The page is built; the images it took from memory are no longer needed.
        m_html->ReleaseImages();
    }
}

void AboutDlg::Show(wxWindow* parent)
{
    AboutDlg dlg(parent);
    if (dlg.IsLoaded())
        dlg.ShowModal();
}
