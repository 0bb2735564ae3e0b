#include "download_session.h"

#include "file_streams.h"
#include "log_streams.h"
#include "serial_line_settings.h"
#include "serial_port.h"
#include "translate.h"

#include <wx/log.h>

#include <array>
#include <cerrno>

namespace {

/// The toolkit's way of appending a system error to a message, taken at the
/// moment of the failure rather than when the message is shown.
wxString SystemErrorSuffix(int error)
{
    return wxString::Format(" (error %d: %s)", error, wxSysErrorMsgStr(error));
}

} // namespace

DownloadSession::DownloadSession() = default;

DownloadSession::~DownloadSession()
{
    Abandon();
}

bool DownloadSession::OpenPort(const wxString& port, const SerialLineSettings& settings)
{
    m_portName = port;
    m_port = std::make_unique<SerialPort>();
    const int result = m_port->Open(std::string(port.mb_str(*wxConvFileName)), settings);
    if (result == SerialDevice::kOpened)
        return true;
    const int error = errno;
    wxString why = m_port->LastError();
    if (why.empty())
        why = result == SerialDevice::kCannotOpen
                  ? wxSysErrorMsgStr(error)
                  : wxString::Format(Tr("The line settings %s were refused."),
                                     SettingsText(settings));
    m_port.reset();
    m_error = wxString::Format(Tr("can't open serial port '%s'"), port) + "\n" + why;
    return false;
}

bool DownloadSession::OpenOutput(const wxString& destination)
{
    m_destination = destination;
    int error = 0;
    m_output = OpenLogOutput(destination, &error);
    if (m_output)
        return true;
    m_error = wxString::Format(Tr("can't create '%s'"), destination) + SystemErrorSuffix(error);
    m_done = true;
    return false;
}

bool DownloadSession::Begin()
{
    return Send(DownloadProtocol::Command::Header);
}

bool DownloadSession::Send(DownloadProtocol::Command command)
{
    if (!m_port) {
        Fail(wxString::Format(Tr("error writing to '%s'"), m_portName));
        return false;
    }
    const std::string line = DownloadProtocol::CommandLine(command);
    // A short command always fits the port's staging buffer; 0 (a write
    // still going out) cannot happen between commands seconds apart and
    // counts as sent like any other result.
    if (m_port->Write(line.data(), line.size()) < 0) {
        const int error = errno;
        Fail(wxString::Format(Tr("error writing to '%s'"), m_portName) + SystemErrorSuffix(error));
        return false;
    }
    m_protocol.CommandSent(command);
    return true;
}

DownloadSession::State DownloadSession::Fail(const wxString& message)
{
    m_error = message;
    return State::Failed;
}

DownloadSession::State DownloadSession::Poll()
{
    m_lastPoll = 0;
    if (m_done)
        return Fail(m_error.empty() ? Tr("The download has ended.") : m_error);
    if (!m_port)
        return Fail(wxString::Format(Tr("serial error on '%s'"), m_portName));

    std::array<char, kPollBytes> buffer;
    errno = 0;
    const int got = m_port->Read(buffer.data(), buffer.size());
    if (got < 0) {
        const int error = errno;
        // A hung-up line reads as nothing with no error of its own.
        const wxString why = error == 0 || error == EAGAIN ? " (" + Tr("the line was hung up") + ")"
                                                           : SystemErrorSuffix(error);
        return Fail(wxString::Format(Tr("serial error on '%s'"), m_portName) + why);
    }
    m_lastPoll = static_cast<std::size_t>(got);

    switch (m_protocol.Poll(buffer.data(), m_lastPoll)) {
    case DownloadProtocol::Action::Wait:
        return State::Running;
    case DownloadProtocol::Action::SendData:
        return Send(DownloadProtocol::Command::Data) ? State::Running : State::Failed;
    case DownloadProtocol::Action::Write: {
        if (m_output) {
            m_output->Write(buffer.data(), m_lastPoll);
            m_written = true;
            if (m_output->LastWrite() == m_lastPoll && m_output->IsOk())
                return State::Running;
        }
        int error = 0;
        const bool kept = KeepPartial(&error);
        return Fail(WriteFailure(error, kept));
    }
    case DownloadProtocol::Action::Complete: {
        m_done = true;
        if (!m_output)
            return Fail(WriteFailure(0, false));
        const bool inPlace = m_output->CommitPartial();
        if (inPlace && m_output->IsOk())
            return State::Complete;
        return Fail(WriteFailure(m_output->Error(), inPlace));
    }
    }
    return State::Running;
}

wxString DownloadSession::WriteFailure(int error, bool partKept) const
{
    // Not silent: a download that seems to have worked but left no file, or
    // a cut-off one, would be found out only much later.
    wxString message =
        wxString::Format(Tr("can't write the downloaded data to '%s'"), m_destination);
    if (error != 0)
        message += SystemErrorSuffix(error);
    message += "\n";
    message += partKept ? PartKeptNote() : Tr("Nothing was saved.");
    return message;
}

wxString DownloadSession::PartKeptNote() const
{
    return wxString::Format(Tr("The part of the data logger received so far is kept in '%s'."),
                            m_destination);
}

bool DownloadSession::KeepPartial(int* error)
{
    m_done = true;
    const bool kept = m_output && m_written && m_output->CommitPartial();
    if (error)
        *error = m_output ? m_output->Error() : 0;
    m_output.reset(); // uncommitted, it leaves nothing behind
    return kept;
}

wxString DownloadSession::Abandon()
{
    if (m_done)
        return wxString();
    // Closing the port first stops the instrument's bytes from piling up
    // while the file is synced.
    m_port.reset();
    if (!m_written) {
        m_done = true;
        m_output.reset();
        return wxString();
    }
    int error = 0;
    return KeepPartial(&error) ? PartKeptNote() : WriteFailure(error, false);
}
