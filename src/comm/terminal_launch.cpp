#include "comm/terminal_launch.h"

#include "app/core/config_keys.h"
#include "comm/core/serial_config.h"
#include "comm/core/terminal_command.h"
#include "logfile/translate.h"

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
    const wxString commandLine = CommandLine(command);
    if (commandLine.empty())
        return false;
    // A program that is not there fails inside the terminal window, which
    // closes before anyone reads why; say which package brings it instead.
    bool missing = false;
    for (const wxString& program : ProgramsOf(commandLine)) {
        if (ProgramExists(program))
            continue;
        missing = true;
        const wxString package = PackageFor(program);
        if (package.empty())
            wxLogError(Tr("The terminal command needs '%s', which was not found."), program);
        else
            wxLogError(Tr("The terminal command needs '%s', which is not installed.\nInstall "
                          "the package '%s': sudo apt install %s"),
                       program, package, package);
    }
    if (missing)
        return false;
    // Known by an id of its own before it starts: a command that ends at
    // once has its end reported inside wxExecute(), before the pid is known,
    // and the toolkit deletes the process object right after.
    const int id = m_nextId++;
    auto* process = new wxProcess(&m_owner, id);
    m_running[id] = process;
    const long pid = wxExecute(commandLine, wxEXEC_ASYNC, process);
    if (pid <= 0) {
        // The toolkit has said why; a process that never started has no end.
        if (m_running.erase(id) != 0)
            delete process;
        return false;
    }
    return true;
}

wxString TerminalLauncher::CommandLine(const wxString& command) const
{
    if (!NamesThePort(command))
        return ExpandTerminalCommand(command, wxString(), SerialLineSettings::FromSettings());
    // The terminal opens on the port the Options dialog chose, found again
    // as the download finds it.
    SerialConfig config;
    const wxString display = config.LoadSelection();
    if (config.NoneChosen()) {
        wxLogError("%s", Tr("No USB serial adapter was found. Plug in the instrument's cable, or "
                            "choose the port in Tools > Options."));
        return wxString();
    }
    if (!config.Found()) {
        wxLogError(Tr("selected serial port not detected '%s'"), display);
        return wxString();
    }
    return ExpandTerminalCommand(command, config.Port(), SerialLineSettings::FromSettings());
}

void TerminalLauncher::OnEnd(wxProcessEvent& event)
{
    // Left unhandled, so that the toolkit deletes the process object.
    event.Skip();
    if (m_running.erase(event.GetId()) == 0)
        return; // someone else's process
    if (event.GetExitCode() != 0)
        wxLogError(Tr("Execute '%s' failed, exit code: %d"), cfg::termcmd.Read(),
                   event.GetExitCode());
}
