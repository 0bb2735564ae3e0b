#include "app/dravdata_app.h"

#include "app/child_frame.h"
#include "app/core/config_keys.h"
#include "app/core/install_layout.h"
#include "app/core/install_settings.h"
#include "app/core/resource_archive.h"
#include "app/core/user_settings.h"
#include "app/drav_status_bar.h"
#include "app/help_book.h"
#include "app/html_window.h"
#include "app/main_frame.h"
#include "app/message_log.h"
#include "docs/doc_manager.h"
#include "docs/dravdata_doc.h"
#include "docs/dravdata_view.h"
#include "docs/main_list_ctrl.h"
#include "docs/main_window.h"
#include "logfile/file_name_conv.h"
#include "logfile/translate.h"
#include "views/grid.h"
#include "views/plot_ctrl.h"
#include "views/plot_list_ctrl.h"

#include <wx/apptrait.h>
#include <wx/clipbrd.h>
#include <wx/cmdline.h>
#include <wx/fs_arc.h>
#include <wx/fs_mem.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/splash.h>
#include <wx/translation.h>
#include <wx/xrc/xmlres.h>

#include <memory>

namespace {

// The resources create these by class name. Naming them here keeps the
// linker from dropping a class that no code mentions, and checks that each
// is known under its name.
void RegisterControlClasses()
{
    static const wxClassInfo* const classes[] = {
        wxCLASSINFO(MainListCtrl), wxCLASSINFO(Grid),       wxCLASSINFO(PlotCtrl),
        wxCLASSINFO(PlotListCtrl), wxCLASSINFO(HtmlWindow), wxCLASSINFO(DravStatusBar),
    };
    for (const wxClassInfo* info : classes) {
        if (wxClassInfo::FindClass(info->GetClassName()) != info)
            wxLogDebug("control class %s is not registered", info->GetClassName());
    }
}

// The help book in the language of the program's texts. That is the
// locale's language, except where the system could not set the user's
// locale (one that was never generated): its name is then empty while the
// catalogues still follow LANG, and a German menu would open English help.
wxString FindHelpBook(const wxString& base)
{
    wxString language = CurrentLocaleName();
    if (language.empty() && wxTranslations::Get())
        language = wxTranslations::Get()->GetBestTranslation(base);
    return FindFileInDirs(SearchDirs(), language, HelpBookFileName(base));
}

template <typename Handler> void AddFileSystemHandlerOnce()
{
    static bool added = false;
    if (!added) {
        wxFileSystem::AddHandler(new Handler);
        added = true;
    }
}

class AppTraits : public wxGUIAppTraits
{
public:
    wxLog* CreateLogTarget() override { return new MessageLog; }
};

} // namespace

wxString LogFilesFilter(const wxString& ext)
{
    wxArrayString patterns;
    for (const wxString& suffix : {ext, wxString("log"), wxString("txt"), wxString("gz")}) {
        const wxString pattern = "*." + suffix;
        if (!suffix.empty() && patterns.Index(pattern, false) == wxNOT_FOUND)
            patterns.push_back(pattern);
    }
    return wxJoin(patterns, ';', '\0');
}

DravDataApp::DravDataApp() = default;
DravDataApp::~DravDataApp() = default;

wxAppTraits* DravDataApp::CreateTraits()
{
    return new AppTraits;
}

void DravDataApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    wxApp::OnInitCmdLine(parser);
    parser.AddParam(Tr("LogFile"), wxCMD_LINE_VAL_STRING,
                    wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE);
}

bool DravDataApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    m_files.clear();
    for (size_t i = 0; i < parser.GetParamCount(); ++i)
        m_files.push_back(parser.GetParam(i));
    return wxApp::OnCmdLineParsed(parser);
}

bool DravDataApp::OnInit()
{
    PinLocalTimeZone();
    if (m_exePath.empty())
        m_exePath = RunningExecutablePath();
    BeginInstallation(m_exePath, wxString(), m_info);
    if (!wxApp::OnInit())
        return false;
    return Startup();
}

bool DravDataApp::Startup()
{
    // main() did this already; a start-up run by a test needs it too.
    UseFileNameConverter();
    if (m_exePath.empty())
        m_exePath = RunningExecutablePath();
    if (m_info.layout.exe != m_exePath) {
        m_info = StartupInfo();
        BeginInstallation(m_exePath, wxString(), m_info);
    }
    static const bool imageHandlers = (wxInitAllImageHandlers(), true);
    (void)imageHandlers;
    RegisterControlClasses();

    if (!FinishInstallation(m_info)) {
        // No window exists yet: the messages get a box of their own.
        wxLog::FlushActive();
        return false;
    }

    ShowSplash();

    AddFileSystemHandlerOnce<wxArchiveFSHandler>();
    AddFileSystemHandlerOnce<wxMemoryFSHandler>();
    if (!LoadResources()) {
        CloseSplash();
        wxLog::FlushActive();
        return false;
    }

    m_locale.Start(m_info.layout.base);

    StartHelp(FindHelpBook(m_info.layout.base));

    m_docManager = std::make_unique<DocManager>();
    const wxString ext = LogFileExt();
    // First, so the open dialog starts with it: every name a log file comes
    // under (the program's own, the instrument's text, compressed).
    new wxDocTemplate(m_docManager.get(), Tr("Log files"), LogFilesFilter(ext), wxString(), ext,
                      "DRAVdata", "DRAVdata", wxCLASSINFO(DravDataDoc), wxCLASSINFO(DravDataView));
    new wxDocTemplate(m_docManager.get(), AppTitle(), "*." + ext, wxString(), ext, "DRAVdata",
                      "DRAVdata", wxCLASSINFO(DravDataDoc), wxCLASSINFO(DravDataView));
    new wxDocTemplate(m_docManager.get(), Tr("Any file"), "*", wxString(), ext, "DRAVdata",
                      "DRAVdata", wxCLASSINFO(DravDataDoc), wxCLASSINFO(DravDataView));
    SetChildFrameFactory(
        [](wxDocument* doc, wxView* view) -> wxFrame* { return new ChildFrame(doc, view); });

    m_frame = new MainFrame(m_docManager.get());
    if (!m_frame->IsLoaded()) {
        wxLogError("The main window could not be created from the resources in '%s'.",
                   m_info.archive.path);
        m_frame->Destroy();
        m_frame = nullptr;
        CloseSplash();
        wxLog::FlushActive();
        return false;
    }
    SetTopWindow(m_frame);
    m_frame->Show();

    m_docManager->FileHistoryLoad(*UserSettings());

    for (const wxString& file : m_files)
        m_docManager->CreateDocument(file, wxDOC_SILENT);

    CloseSplash();
    return true;
}

void DravDataApp::ShowSplash()
{
    m_splashShown = false;
    const ArchiveScan& archive = m_info.archive;
    if (archive.splashEntry.empty() || !cfg::showsplash.Read())
        return;
    std::vector<unsigned char> bytes;
    if (!ReadArchiveEntry(archive.path, archive.splashEntry, bytes))
        return;
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxImage image;
    {
        wxLogNull quiet; // an undecodable picture is skipped silently
        if (!image.LoadFile(in, wxBITMAP_TYPE_ANY) || !image.IsOk())
            return;
    }
    m_splash = new wxSplashScreen(wxBitmap(image), wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_NO_TIMEOUT,
                                  0, nullptr, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP);
    m_splash->Update();
    m_splashShown = true;
}

void DravDataApp::CloseSplash()
{
    // A click on the splash closes it early; the weak reference knows.
    if (m_splash)
        m_splash->Close(true);
    m_splash = nullptr;
}

bool DravDataApp::LoadResources()
{
    // A fresh resource object per start-up, so a repeated start in the same
    // process does not hold the resources twice.
    delete wxXmlResource::Set(new wxXmlResource(wxXRC_USE_LOCALE));
    wxXmlResource* resources = wxXmlResource::Get();
    resources->InitAllHandlers();
    const wxString mask = m_info.archive.path + "#zip:*.xrc";
    if (!resources->Load(mask)) {
        wxLogError("The window resources could not be loaded from '%s'.", m_info.archive.path);
        return false;
    }
    return true;
}

void DravDataApp::Shutdown()
{
    wxTheClipboard->Flush();
    StopHelp();
    if (m_docManager) {
        m_docManager->FileHistorySave(*UserSettings());
        m_docManager.reset();
    }
    SetChildFrameFactory(nullptr);
    CloseUserSettings();
    m_frame = nullptr;
}

int DravDataApp::OnExit()
{
    Shutdown();
    return HelpEnabledApp::OnExit();
}
