/*
 * Routes help requests from menus and windows to one help controller, which exists only between a
 * successful StartHelp and the next StopHelp. The handlers test m_help first, so without a book
 * the commands do nothing. The provider that StartHelp installs holds a bare pointer to the same
 * controller, which ties the two lifetimes together.
 */
#include "app/help_app.h"

#include "app/help_book.h"
#include "app/help_pages.h"
#include "app/help_provider.h"
#include "views/command_ids.h"

#include <wx/cshelp.h>
#include <wx/helpbase.h>
#include <wx/menu.h>

HelpEnabledApp::HelpEnabledApp()
{
    Bind(wxEVT_MENU, &HelpEnabledApp::OnHelpContents, this, wxID_HELP_CONTENTS);
    for (int i = 1; i <= cmd::HelpTopicCount; ++i)
        Bind(wxEVT_MENU, &HelpEnabledApp::OnHelpTopic, this, cmd::HelpTopicId(i));
    Bind(wxEVT_HELP, &HelpEnabledApp::OnHelp, this);
}

HelpEnabledApp::~HelpEnabledApp() = default;

void HelpEnabledApp::StartHelp(const wxString& bookPath)
{
    if (bookPath.empty())
        return;
    std::unique_ptr<wxHelpControllerBase> help = MakeHelpController();
    // On failure the new controller is destroyed here, and m_help and the installed provider stay
    // as they were.
    if (!help->Initialize(bookPath))
        return;
    m_help = std::move(help);
    // Set hands back the previous provider, which the caller then owns, hence the delete.
    delete wxHelpProvider::Set(new DravHelpProvider(m_help.get()));
}

void HelpEnabledApp::StopHelp()
{
    if (!m_help)
        return;
    m_help->Quit();
    // The provider stays installed but has nothing to show from now on.
    if (auto* provider = dynamic_cast<wxHelpControllerHelpProvider*>(wxHelpProvider::Get()))
        provider->SetHelpController(nullptr);
    // Only now may the controller go: the provider has let go of its pointer above.
    m_help.reset();
}

void HelpEnabledApp::OnHelpContents(wxCommandEvent&)
{
    if (m_help)
        m_help->DisplayContents();
}

void HelpEnabledApp::OnHelpTopic(wxCommandEvent& event)
{
    // The sender is checked before the cast: the toolkit's cast macro would
    // convert first, which is undefined for a sender of another kind.
    wxObject* sender = event.GetEventObject();
    auto* menu =
        sender && sender->IsKindOf(wxCLASSINFO(wxMenu)) ? static_cast<wxMenu*>(sender) : nullptr;
    if (!m_help || !menu)
        return;
    const wxMenuItem* item = menu->FindItem(event.GetId());
    if (!item) {
        // The menu that sent the event may not hold the item, so the whole menu bar is searched
        // next.
        wxMenuBar* bar = menu->GetMenuBar();
        item = bar ? bar->FindItem(event.GetId()) : nullptr;
    }
    if (item)
        ShowHelpSection(m_help.get(), HelpPageForLabel(item->GetItemLabel()));
}

void HelpEnabledApp::OnHelp(wxHelpEvent&)
{
    if (m_help)
        m_help->DisplayContents();
}
