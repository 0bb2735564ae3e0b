#include "terminal_launch.h"

#include "config_keys.h"
#include "translate.h"

#include <wx/log.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <memory>

TerminalLauncher::TerminalLauncher(wxEvtHandler& owner) : m_owner(owner)
{
    m_owner.Bind(wxEVT_END_PROCESS, &TerminalLauncher::OnEnd, this);
}

TerminalLauncher::~TerminalLauncher()
{
    m_owner.Unbind(wxEVT_END_PROCESS, &TerminalLauncher::OnEnd, this);
    // A detached process object deletes itself when its process ends, so no
    // event reaches the owner, which may be gone by then.
    for (const auto& entry : m_running)
        entry.second->Detach();
}

bool TerminalLauncher::Launch()
{
    const wxString command = cfg::termcmd.Read().Trim().Trim(false);
    if (command.empty()) {
        wxLogError(Tr("No terminal command is set. Enter one on the General page of the options."));
        return false;
    }
    auto process = std::make_unique<wxProcess>(&m_owner);
    m_starting = true;
    m_endedWhileStarting = false;
    const long pid = wxExecute(command, wxEXEC_ASYNC, process.get());
    m_starting = false;
    if (pid <= 0)
        return false; // the toolkit has said why; the process object goes
    wxProcess* started = process.release();
    // Already ended and reported: the toolkit has deleted its process object.
    if (!m_endedWhileStarting)
        m_running[int(pid)] = started;
    return true;
}

void TerminalLauncher::OnEnd(wxProcessEvent& event)
{
    // Left unhandled, so that the toolkit deletes the process object.
    event.Skip();
    if (m_running.erase(event.GetPid()) == 0) {
        if (!m_starting)
            return; // someone else's process
        m_endedWhileStarting = true;
    }
    if (event.GetExitCode() != 0)
        wxLogError(Tr("Execute '%s' failed, exit code: %d"), cfg::termcmd.Read(),
                   event.GetExitCode());
}
