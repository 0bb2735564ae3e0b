#pragma once

// The desktop program's application object: brings the program up from its
// installation and takes it down again in a fixed order.

#include "app/core/app_locale.h"
#include "app/core/startup.h"
#include "app/help_app.h"

#include <wx/arrstr.h>
#include <wx/splash.h>
#include <wx/weakref.h>

#include <memory>

class DocManager;
class MainFrame;

/// The open dialog's first filter: the log-file extension, then the other
/// names log files come under ("*.dlog;*.log;*.txt;*.gz").
wxString LogFilesFilter(const wxString& ext);

class DravDataApp : public HelpEnabledApp
{
public:
    DravDataApp();
    ~DravDataApp() override;

    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    /// Messages go to the program's own dialog (MessageLog).
    wxAppTraits* CreateTraits() override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

    /// The start-up after the command line was parsed (steps 4 to 21).
    /// False when the program is to end; the errors have been reported.
    bool Startup();
    /// The exit hook's steps: clipboard, help, file history, document
    /// manager, settings store.
    void Shutdown();

    /// The executable whose installation is used; the running program's by
    /// default.
    void SetExecutablePath(const wxString& path) { m_exePath = path; }
    void SetFiles(const wxArrayString& files) { m_files = files; }

    const StartupInfo& Installation() const { return m_info; }
    MainFrame* Frame() const { return m_frame; }
    DocManager* Docs() const { return m_docManager.get(); }
    bool SplashShown() const { return m_splashShown; }

private:
    void ShowSplash();
    bool LoadResources();
    void CloseSplash();

    wxString m_exePath;
    StartupInfo m_info;
    Locale m_locale;
    std::unique_ptr<DocManager> m_docManager;
    wxArrayString m_files;
    MainFrame* m_frame = nullptr;
    wxWeakRef<wxSplashScreen> m_splash;
    bool m_splashShown = false;
};

wxDECLARE_APP(DravDataApp);
