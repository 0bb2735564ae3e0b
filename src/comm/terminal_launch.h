#pragma once

// Starting the external terminal program named by the setting "termcmd".

#include <wx/string.h>

#include <cstddef>
#include <map>

class wxEvtHandler;
class wxProcess;
class wxProcessEvent;

/// Starts the terminal command without waiting for it; its placeholders
/// ({port}, {bps}, ...) name the port and line settings of the options.
/// Its end is reported to `owner` (the main frame) as an end-of-process
/// event; a non-zero exit code is then shown as an error. Several
/// terminals may run at once.
class TerminalLauncher
{
public:
    explicit TerminalLauncher(wxEvtHandler& owner);
    /// Terminals still running are let go: their end is no longer reported.
    ~TerminalLauncher();
    TerminalLauncher(const TerminalLauncher&) = delete;
    TerminalLauncher& operator=(const TerminalLauncher&) = delete;

    /// False when the command is empty or could not be started (the
    /// toolkit reports why).
    bool Launch();
    /// Terminals started whose end has not been reported yet.
    std::size_t Running() const { return m_running.size(); }

private:
    /// The command with the chosen port and line settings put in; empty,
    /// with the reason reported, when it names a port and none is chosen.
    wxString CommandLine(const wxString& command) const;
    void OnEnd(wxProcessEvent& event);

    wxEvtHandler& m_owner;
    /// By the id of its end event. Not owned: the toolkit deletes each one
    /// after its end event, or after the end of a process that was let go.
    std::map<int, wxProcess*> m_running;
    int m_nextId = 1;
};
