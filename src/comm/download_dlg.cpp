#include "comm/download_dlg.h"

#include "app/core/install_settings.h"
#include "comm/core/download_session.h"
#include "comm/core/serial_config.h"
#include "comm/core/serial_line_settings.h"
#include "logfile/translate.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <climits>

namespace {

constexpr int kPollMilliseconds = int(DownloadSession::kPollInterval.count());

DownloadDlg* g_instance = nullptr;

DownloadDlg::DestinationPicker& Picker()
{
    static DownloadDlg::DestinationPicker picker;
    return picker;
}

wxString AskForDestination(wxWindow* parent, const DownloadDlg::DestinationRequest& request)
{
    return wxFileSelector(Tr("Save download as"), request.folder, request.name, request.extension,
                          request.wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent);
}

/// A gauge counts in int; larger sizes are scaled down to fit.
int GaugeUnits(uint64_t value, uint64_t total)
{
    value = std::min(value, total);
    if (total <= static_cast<uint64_t>(INT_MAX))
        return static_cast<int>(value);
    return static_cast<int>(static_cast<double>(value) / static_cast<double>(total) * INT_MAX);
}

} // namespace

void DownloadDlg::Run(Hooks hooks)
{
    if (g_instance) {
        g_instance->Show();
        g_instance->Raise();
        return;
    }
    // Without a parent, so that the main window stays usable meanwhile; the
    // toolkit owns the window and deletes it after Destroy().
    auto* dialog = new DownloadDlg(std::move(hooks));
    if (!dialog->m_loaded) {
        dialog->Destroy();
        return;
    }
    dialog->Show();
    dialog->Start();
}

DownloadDlg* DownloadDlg::Instance()
{
    return g_instance;
}

void DownloadDlg::SetDestinationPicker(DestinationPicker picker)
{
    Picker() = std::move(picker);
}

wxString DownloadDlg::FreeDefaultName(const wxString& folder, const wxString& extension)
{
    for (int n = 1;; ++n) {
        const wxString name = wxString::Format("%s-%d.%s", DownloadStem(), n, extension);
        if (!wxFileName::FileExists(folder + name))
            return name;
    }
}

DownloadDlg::DownloadDlg(Hooks hooks)
    : m_hooks(std::move(hooks)), m_timer(this), m_session(std::make_unique<DownloadSession>())
{
    g_instance = this;
    m_loaded = wxXmlResource::Get()->LoadDialog(this, nullptr, "dlg_download");
    if (!m_loaded)
        return; // the resource loader has reported it
    m_status = XRCCTRL(*this, "static_count", wxStaticText);
    m_source = XRCCTRL(*this, "text_source", wxTextCtrl);
    m_destinationText = XRCCTRL(*this, "text_destination", wxTextCtrl);
    m_gauge = XRCCTRL(*this, "gauge_progress", wxGauge);

    // The height is what the resource needs; only the width may grow, for
    // long port names and file names.
    Fit();
    SetMaxSize(wxSize(-1, GetSize().y));

    Bind(wxEVT_TIMER, &DownloadDlg::OnTimer, this);
    // Closing the window and Escape arrive here as a click on Cancel.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Destroy(); }, wxID_CANCEL);
}

DownloadDlg::~DownloadDlg()
{
    if (g_instance == this)
        g_instance = nullptr;
}

bool DownloadDlg::Destroy()
{
    m_timer.Stop();
    if (m_destroying)
        return true;
    m_destroying = true;
    // The window itself goes at the next idle time; the port and the file
    // are let go now, so that a new download can start at once. An
    // unfinished download keeps what arrived; with nothing received it
    // leaves no file.
    if (g_instance == this)
        g_instance = nullptr;
    // A cancelled download keeps its part; the user hears where it went.
    const wxString note = m_session->Abandon();
    m_session.reset();
    if (!note.empty())
        wxLogWarning("%s", Tr("The download was cancelled.") + "\n" + note);
    return wxDialog::Destroy();
}

void DownloadDlg::ShowStatus(const wxString& text)
{
    if (m_status)
        m_status->SetLabel(text);
}

void DownloadDlg::Fail(wxString message)
{
    wxLogError("%s", message);
    Destroy();
}

void DownloadDlg::ShowSource(const wxString& text)
{
    if (!m_source)
        return;
    // One letter more than the text, so that it does not touch the border.
    const int needed = m_source->GetTextExtent(text + "M").x;
    const int have = m_source->GetClientSize().x;
    if (needed > have) {
        const wxSize size = GetSize();
        SetSize(size.x + needed - have, size.y);
    }
    m_source->ChangeValue(text);
    Update();
}

DownloadDlg::DestinationRequest DownloadDlg::MakeDestinationRequest() const
{
    DestinationRequest request;
    if (m_hooks.describeDestination)
        m_hooks.describeDestination(request);
    if (request.extension.empty())
        request.extension = LogFileExt();
    if (!request.folder.empty() && !wxFileName::IsPathSeparator(request.folder.Last()))
        request.folder += wxFileName::GetPathSeparator();
    request.name = FreeDefaultName(request.folder, request.extension);
    return request;
}

bool DownloadDlg::Start()
{
    ShowStatus(Tr("Opening serial port..."));
    SerialConfig config;
    const wxString display = config.LoadSelection();
    if (config.NoneChosen()) {
        Fail(Tr("No USB serial adapter was found. Plug in the instrument's cable, or choose "
                "the port in Tools > Options."));
        return false;
    }
    if (!config.Found()) {
        Fail(wxString::Format(Tr("selected serial port not detected '%s'"), display));
        return false;
    }
    const SerialLineSettings line = SerialLineSettings::FromSettings();
    ShowSource(display + " " + SettingsText(line));
    if (!m_session->OpenPort(config.Port(), line)) {
        Fail(m_session->Error());
        return false;
    }

    ShowStatus(Tr("Prompting for filename..."));
    const DestinationRequest request = MakeDestinationRequest();
    const DestinationPicker& picker = Picker();
    const wxString chosen = picker ? picker(this, request) : AskForDestination(this, request);
    if (chosen.empty()) {
        Destroy();
        return false;
    }
    m_destination = wxFileName(chosen).GetFullPath();
    if (m_hooks.rememberFolder)
        m_hooks.rememberFolder(wxFileName(m_destination).GetPath());
    if (m_hooks.closeDocument && !m_hooks.closeDocument(m_destination)) {
        Destroy();
        return false;
    }
    if (m_destinationText)
        m_destinationText->ChangeValue(m_destination);

    const bool opened = m_session->OpenOutput(m_destination);
    if (!m_session->Recovered().empty())
        wxLogWarning("%s", m_session->RecoveredNote());
    if (!opened) {
        Fail(m_session->Error());
        return false;
    }
    ShowStatus(Tr("Attempting to send command..."));
    if (!m_session->Begin()) {
        Fail(m_session->Error());
        return false;
    }
    m_shownCommand = DownloadProtocol::Command::Header;
    m_timer.Start(kPollMilliseconds);
    return true;
}

void DownloadDlg::OnTimer(wxTimerEvent&)
{
    if (m_destroying)
        return;
    if (m_hooks.ownerGone && m_hooks.ownerGone()) {
        Destroy();
        return;
    }
    switch (m_session->Poll()) {
    case DownloadSession::State::Failed: {
        // What arrived before the failure stays in the file, unopened; the
        // user is told where.
        const wxString error = m_session->Error();
        const wxString note = m_session->Abandon();
        Fail(note.empty() ? error : error + "\n" + note);
        return;
    }
    case DownloadSession::State::Complete:
        Destroy();
        if (m_hooks.completed)
            m_hooks.completed(m_destination);
        return;
    case DownloadSession::State::Running:
        ShowProgress();
        return;
    }
}

void DownloadDlg::ShowProgress()
{
    const DownloadProtocol& protocol = m_session->Protocol();
    if (protocol.LastCommand() != m_shownCommand) {
        m_shownCommand = protocol.LastCommand();
        ShowStatus(Tr("Attempting to send command..."));
        if (m_gauge && !protocol.TotalText().empty())
            m_gauge->SetRange(GaugeUnits(protocol.AnnouncedSize(), protocol.AnnouncedSize()));
    }
    if (protocol.LastCommand() != DownloadProtocol::Command::Data ||
        m_session->LastPollCount() == 0)
        return;
    ShowStatus(protocol.StatusText());
    if (!m_gauge)
        return;
    if (protocol.TotalText().empty())
        m_gauge->Pulse();
    else
        m_gauge->SetValue(GaugeUnits(protocol.Received(), protocol.AnnouncedSize()));
}
