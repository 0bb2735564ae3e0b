#pragma once

// The application base that answers help requests: the help book's
// contents, the pages of the Help menu's topic commands, and context help
// that no window took.

#include <wx/app.h>

#include <memory>

class wxHelpControllerBase;
class wxHelpEvent;

class HelpEnabledApp : public wxApp
{
public:
    HelpEnabledApp();
    ~HelpEnabledApp() override;

    /// Opens the help book; without one, help does nothing.
    void StartHelp(const wxString& bookPath);
    /// Tells the help viewer to quit and deletes it.
    void StopHelp();
    wxHelpControllerBase* HelpController() const { return m_help.get(); }

private:
    void OnHelpContents(wxCommandEvent& event);
    void OnHelpTopic(wxCommandEvent& event);
    void OnHelp(wxHelpEvent& event);

    std::unique_ptr<wxHelpControllerBase> m_help;
};
