#pragma once

#include "comm/core/download_protocol.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <memory>

class DownloadSession;
class wxGauge;
class wxStaticText;
class wxTextCtrl;

/// The download of the instrument's data logger: a modeless dialog that
/// shows where the data comes from and goes to, polls the port every
/// 100 ms and, when the logger has arrived, hands the file on to whoever
/// started it. At most one exists at a time.
class DownloadDlg : public wxDialog
{
public:
    /// What the save-file dialog is started with.
    struct DestinationRequest
    {
        wxString folder; ///< empty: wherever the file dialog starts by default
        wxString name;   ///< the first free "stem-N.ext"
        wxString extension;
        wxString wildcard;
    };
    /// Asks for the destination; an empty result cancels the download.
    using DestinationPicker =
        std::function<wxString(wxWindow* parent, const DestinationRequest& request)>;

    /// What the download needs of the program's documents; empty functions
    /// do nothing.
    struct Hooks
    {
        /// Fills in the file types, the extension and the starting folder.
        std::function<void(DestinationRequest& request)> describeDestination;
        /// Closes the document open under `path`, asking about unsaved
        /// changes; false when the user keeps it (the download then ends).
        std::function<bool(const wxString& path)> closeDocument;
        /// The folder of the chosen file, for the next file dialog.
        std::function<void(const wxString& folder)> rememberFolder;
        /// True once the window that shows documents is gone or going; the
        /// download then ends.
        std::function<bool()> ownerGone;
        /// The whole logger has arrived in `path`.
        std::function<void(const wxString& path)> completed;
    };

    /// Raises the running download, or starts a new one with `hooks`.
    static void Run(Hooks hooks);
    /// The running download, or nullptr.
    static DownloadDlg* Instance();
    /// Replaces the save-file dialog (tests); an empty function restores it.
    static void SetDestinationPicker(DestinationPicker picker);
    /// "stem-N.ext" for the first N from 1 whose file does not exist in
    /// `folder` (the current folder when empty).
    static wxString FreeDefaultName(const wxString& folder, const wxString& extension);

    ~DownloadDlg() override;
    /// Every ending of the download comes here: the timer stops, the port
    /// and the file are let go at once, the window goes at the next idle time.
    bool Destroy() override;

    /// Opens the port, asks for the file and sends "#LH"; false when the
    /// download ended instead (the dialog is then being destroyed).
    bool Start();

private:
    explicit DownloadDlg(Hooks hooks);

    void OnTimer(wxTimerEvent& event);
    void ShowStatus(const wxString& text);
    /// Reports `message` and ends the download.
    void Fail(wxString message); // a copy: ending the download frees its source
    /// Shows the source text, widening the dialog so that it fits.
    void ShowSource(const wxString& text);
    DestinationRequest MakeDestinationRequest() const;
    void ShowProgress();

    Hooks m_hooks;
    bool m_loaded = false;
    wxStaticText* m_status = nullptr;
    wxTextCtrl* m_source = nullptr;
    wxTextCtrl* m_destinationText = nullptr;
    wxGauge* m_gauge = nullptr;

    wxTimer m_timer;
    std::unique_ptr<DownloadSession> m_session;
    wxString m_destination;
    DownloadProtocol::Command m_shownCommand = DownloadProtocol::Command::None;
    bool m_destroying = false;
};
