#pragma once

// One download from port to file, without any window: the download dialog
// and `dravlog download` drive it, one poll each kPollInterval, and show
// what it says in their own way.

#include "comm/core/download_protocol.h"

#include <wx/string.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

class LogOutputStream;
class SerialPort;
struct SerialLineSettings;

class DownloadSession
{
public:
    enum class State
    {
        Running,
        Complete, ///< the file is written and in place
        Failed,   ///< Error() says why
    };

    /// Both drivers poll at this pace, so that the instrument sees the same
    /// pauses from the desktop program and from the tool.
    static constexpr std::chrono::milliseconds kPollInterval{100};
    /// Bytes taken from the port per poll: at 100 ms a poll this is 15 kB/s,
    /// more than the instrument's fastest line.
    static constexpr std::size_t kPollBytes = 1536;

    DownloadSession();
    /// An unfinished download is abandoned (see Abandon).
    ~DownloadSession();
    DownloadSession(const DownloadSession&) = delete;
    DownloadSession& operator=(const DownloadSession&) = delete;

    /// False with Error() set.
    bool OpenPort(const wxString& port, const SerialLineSettings& settings);
    /// Opens the destination, gzip-compressed when its name asks for it.
    /// Nothing appears under that name before the download is complete.
    /// What killed downloads left in that folder is put under part names
    /// first (see Recovered()).
    bool OpenOutput(const wxString& destination);
    /// Sends "#LH". False with Error() set.
    bool Begin();
    /// Takes what has arrived and acts on it; on completion the file is
    /// closed and put in place.
    State Poll();

    /// Ends an unfinished download: what was received is kept beside the
    /// destination under a part name (PartName()), never over a file; when
    /// nothing was, no file is left. Returns a note for the user when a
    /// part was kept.
    wxString Abandon();

    /// "name.part-N.ext" beside `destination` ("down.dlog": "down.part-1.dlog").
    static wxString PartName(const wxString& destination, int n);
    /// Puts what killed downloads left in the folder of `destination` (their
    /// hidden temporary files, no longer written by anyone) under part
    /// names, and returns those names; empty leftovers are removed.
    static std::vector<wxString> RecoverInterrupted(const wxString& destination);
    /// The parts OpenOutput() recovered.
    const std::vector<wxString>& Recovered() const { return m_recovered; }
    /// A note for the user naming the recovered parts; empty when none.
    wxString RecoveredNote() const;

    const DownloadProtocol& Protocol() const { return m_protocol; }
    /// Bytes the last poll brought.
    std::size_t LastPollCount() const { return m_lastPoll; }
    const wxString& Error() const { return m_error; }
    const wxString& Port() const { return m_portName; }
    const wxString& Destination() const { return m_destination; }

private:
    bool Send(DownloadProtocol::Command command);
    State Fail(const wxString& message);
    /// Keeps what was written under a part name; false when that failed too
    /// (`error` receives errno of the failure).
    bool KeepPartial(int* error = nullptr);
    wxString WriteFailure(int error, bool partKept) const;
    /// Why the port's last read or write failed, in brackets; empty when it
    /// did not say.
    wxString PortReason() const;
    wxString PartKeptNote() const;

    DownloadProtocol m_protocol;
    std::unique_ptr<SerialPort> m_port;
    std::shared_ptr<LogOutputStream> m_output;
    wxString m_portName;
    wxString m_destination;
    wxString m_partName; ///< where the part was kept
    std::vector<wxString> m_recovered;
    wxString m_error;
    std::size_t m_lastPoll = 0;
    bool m_written = false; ///< bytes have gone to the output
    bool m_done = false;    ///< the output is closed, one way or the other
};
