#include "comm/core/download_session.h"

#include "comm/core/leftover_file.h"
#include "comm/core/serial_line_settings.h"
#include "comm/core/serial_port.h"
#include "logfile/file_streams.h"
#include "logfile/log_streams.h"
#include "logfile/platform_file.h"
#include "logfile/translate.h"

#include <wx/log.h>

#include <wx/filename.h>

#include <algorithm>
#include <array>

#include <zlib.h>

namespace {

/// In the hidden temporary file's name: what a killed download left is told
/// apart from the temporary files of saves and exports.
const std::string kTempTag = "download-";

/// What inflates of gzip data that was cut off (a killed run's file ends
/// at a sync point, without its trailer).
std::string InflatePrefix(const std::string& compressed)
{
    std::string plain;
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return plain;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = static_cast<uInt>(compressed.size());
    std::array<char, 16384> out;
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        result = inflate(&z, Z_NO_FLUSH);
        plain.append(out.data(), out.size() - z.avail_out);
    }
    inflateEnd(&z);
    return plain;
}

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
    wxString why = m_port->LastError();
    if (why.empty())
        why = wxString::Format(Tr("The line settings %s were refused."), SettingsText(settings));
    m_port.reset();
    m_error = wxString::Format(Tr("can't open serial port '%s'"), port) + "\n" + why;
    return false;
}

bool DownloadSession::OpenOutput(const wxString& destination)
{
    m_destination = destination;
    m_recovered = RecoverInterrupted(destination);
    int error = 0;
    m_output = OpenLogOutput(destination, &error, kTempTag);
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
        Fail(wxString::Format(Tr("error writing to '%s'"), m_portName) + PortReason());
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
    const int got = m_port->Read(buffer.data(), buffer.size());
    if (got < 0)
        return Fail(wxString::Format(Tr("serial error on '%s'"), m_portName) + PortReason());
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
            // To the file at every poll: a hang-up of the session, a kill or a
            // crash must not take the last minute of a slow line with it.
            if (m_output->LastWrite() == m_lastPoll && m_output->IsOk() && m_output->FlushToFile())
                return State::Running;
        }
        int error = 0;
        const bool kept = KeepPartial(&error);
        return Fail(WriteFailure(error, kept));
    }
    case DownloadProtocol::Action::Complete: {
        if (!m_output) {
            m_done = true;
            return Fail(WriteFailure(0, false));
        }
        // Only a whole download takes the chosen name; one that cannot be
        // completed on disk is kept as a part.
        if (!m_output->IsOk() || !m_output->FlushToFile()) {
            int error = 0;
            const bool kept = KeepPartial(&error);
            return Fail(WriteFailure(error, kept));
        }
        m_done = true;
        if (m_output->Commit())
            return State::Complete;
        return Fail(WriteFailure(m_output->Error(), false));
    }
    }
    return State::Running;
}

wxString DownloadSession::PortReason() const
{
    const wxString why = m_port ? m_port->LastError() : wxString();
    return why.empty() ? wxString() : " (" + why + ")";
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
                            m_partName);
}

bool DownloadSession::KeepPartial(int* error)
{
    m_done = true;
    int result = kIoError;
    if (m_output && m_written) {
        // Never over a file: an earlier complete download of the same name
        // is worth more than this part.
        for (int n = 1; n <= 9999; ++n) {
            const wxString name = PartName(m_destination, n);
            result = m_output->KeepPartialAs(name);
            if (result == 0)
                m_partName = name;
            if (result != kFileExistsError)
                break;
        }
    }
    if (error) {
        // The first failure of the file says most; else why keeping failed.
        *error = 0;
        if (m_output && m_output->Error() != 0)
            *error = m_output->Error();
        else if (m_written && result != 0)
            *error = result;
    }
    m_output.reset(); // what was not kept leaves nothing behind
    return result == 0;
}

wxString DownloadSession::PartName(const wxString& destination, int n)
{
    const size_t slash = destination.find_last_of(wxFileName::GetPathSeparators());
    const size_t start = slash == wxString::npos ? 0 : slash + 1;
    const size_t dot = destination.find_last_of('.');
    const wxString part = wxString::Format(".part-%d", n);
    if (dot == wxString::npos || dot <= start)
        return destination + part;
    return destination.substr(0, dot) + part + destination.substr(dot);
}

std::vector<wxString> DownloadSession::RecoverInterrupted(const wxString& destination)
{
    std::vector<wxString> recovered;
    const wxString folder = wxFileName(destination).GetPath();
    const wxString tag = "." + wxString::FromUTF8(kTempTag.c_str());
    std::vector<wxString> leftovers;
    for (const wxString& name : LeftoverFile::List(folder)) {
        // ".NAME.download-XXXXXX", as the writer names its temporary file.
        const size_t at = name.rfind(tag);
        if (name.size() < 2 || name[0] != '.' || at == wxString::npos || at < 2 ||
            name.size() != at + tag.size() + 6)
            continue;
        leftovers.push_back(name);
    }
    std::sort(leftovers.begin(), leftovers.end());

    const wxString prefix = folder.empty() ? wxString() : folder + wxFileName::GetPathSeparator();
    for (const wxString& name : leftovers) {
        const wxString path = prefix + name;
        LeftoverFile file;
        if (!file.Open(path))
            continue;
        if (file.Size() == 0) {
            file.Remove(); // killed before any data arrived
            continue;
        }
        const wxString original = prefix + name.substr(1, name.rfind(tag) - 1);
        std::string bytes;
        if (!file.ReadAll(bytes))
            continue;
        if (bytes.compare(0, 2, "\x1f\x8b") == 0) {
            // Compressed data without its end reads as damaged as a whole;
            // written again complete, it opens like any log file.
            const std::string plain = InflatePrefix(bytes);
            wxString part;
            for (int n = 1; n <= 9999 && part.empty(); ++n)
                if (!wxFileName::Exists(PartName(original, n)))
                    part = PartName(original, n);
            const std::shared_ptr<LogOutputStream> out =
                part.empty() ? nullptr : OpenLogOutput(part, nullptr, kTempTag);
            if (out) {
                out->Write(plain.data(), plain.size());
                if (out->LastWrite() == plain.size() && out->Commit()) {
                    file.Remove();
                    recovered.push_back(part);
                }
            }
            continue;
        }
        for (int n = 1; n <= 9999; ++n) {
            const wxString part = PartName(original, n);
            const LeftoverFile::Rename result = file.RenameTo(part);
            if (result == LeftoverFile::Rename::Done)
                recovered.push_back(part);
            if (result != LeftoverFile::Rename::Taken)
                break;
        }
    }
    return recovered;
}

wxString DownloadSession::RecoveredNote() const
{
    wxString note;
    for (const wxString& part : m_recovered) {
        if (!note.empty())
            note += "\n";
        note += wxString::Format(Tr("A download that was cut off earlier left its data in '%s'."),
                                 part);
    }
    return note;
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
