#include "comm/core/serial_device.h"

#include "comm/core/serial_open_error.h"
#include "logfile/translate.h"

#include <wx/log.h>
#include <wx/strconv.h>

#include <algorithm>

#include <windows.h>

// The line is opened for overlapped I/O so that neither a read nor a write
// holds up the user-interface thread: reads are told by the time-outs to
// return at once with what has arrived, and a write is left running while
// its bytes go out.

namespace {

/// How long a read whose bytes are already in the driver's queue may take
/// to complete; one that has to wait for bytes is cancelled at once.
constexpr DWORD kQueuedReadMilliseconds = 50;

/// Names of the device namespace reach every port, COM10 and above too;
/// a name that is already a path of that kind is left alone.
std::wstring DevicePath(const std::string& device)
{
    const std::wstring name = wxString(device.c_str(), *wxConvFileName).ToStdWstring();
    if (name.compare(0, 2, L"\\\\") == 0)
        return name;
    return L"\\\\.\\" + name;
}

/// The errors with which a removed adapter or a dropped line makes itself
/// known once the port is open; drivers differ in which they use.
bool IsHangUp(DWORD error)
{
    switch (error) {
    case ERROR_BAD_COMMAND:
    case ERROR_OPERATION_ABORTED:
    case ERROR_DEVICE_REMOVED:
    case ERROR_ACCESS_DENIED:
    case ERROR_GEN_FAILURE:
    case ERROR_NOT_READY:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_BROKEN_PIPE:
    case ERROR_INVALID_HANDLE:
        return true;
    default:
        return false;
    }
}

OpenFailure OpenFailureOf(DWORD error)
{
    switch (error) {
    // A port that another program holds refuses the exclusive open as
    // access denied: no user lacks the right to open a serial port.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
        return OpenFailure::InUse;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_REMOVED:
    case ERROR_DEVICE_NOT_CONNECTED:
        return OpenFailure::NotPresent;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_HANDLE:
        return OpenFailure::NotASerialPort;
    default:
        return OpenFailure::Other;
    }
}

/// A manual-reset event, created signalled; null when none can be made.
HANDLE MakeEvent()
{
    return ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
}

} // namespace

struct SerialDevice::Line
{
    HANDLE port = INVALID_HANDLE_VALUE;
    HANDLE readEvent = nullptr;
    HANDLE writeEvent = nullptr;
    OVERLAPPED write{};
    bool writing = false; ///< `write` describes a write in flight

    bool IsOpen() const { return port != INVALID_HANDLE_VALUE; }

    /// Ends the write in flight, which must no longer be running, and says
    /// how it went (`error` on failure).
    bool CollectWrite(DWORD& error)
    {
        writing = false;
        DWORD sent = 0;
        if (::GetOverlappedResult(port, &write, &sent, FALSE))
            return true;
        error = ::GetLastError();
        return false;
    }

    void Release()
    {
        if (port != INVALID_HANDLE_VALUE)
            ::CloseHandle(port);
        if (readEvent)
            ::CloseHandle(readEvent);
        if (writeEvent)
            ::CloseHandle(writeEvent);
        port = INVALID_HANDLE_VALUE;
        readEvent = writeEvent = nullptr;
        writing = false;
    }
};

SerialDevice::SerialDevice() : m_line(std::make_unique<Line>()) {}

SerialDevice::~SerialDevice()
{
    Close();
}

bool SerialDevice::IsOpen() const
{
    return m_line->IsOpen();
}

int SerialDevice::Open(const std::string& device, const SerialLineSettings& settings)
{
    Close();
    m_lastError.clear();
    const wxString name(device.c_str(), *wxConvFileName);

    // Not shared: a second program, or a second download, is refused.
    const HANDLE port = ::CreateFileW(DevicePath(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        m_lastError = OpenFailureText(name, OpenFailureOf(error), wxSysErrorMsgStr(error));
        return kCannotOpen;
    }
    m_line->port = port;
    m_device = device;
    m_settings = settings;

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (::GetFileType(port) != FILE_TYPE_CHAR || !::GetCommState(port, &dcb)) {
        m_lastError = OpenFailureText(name, OpenFailure::NotASerialPort, wxString());
        Close();
        return kCannotOpen;
    }
    m_lastError = ImpossibleSettingsText(settings, name);
    if (!m_lastError.empty()) {
        Close();
        return kSettingsRejected;
    }
    dcb.fBinary = TRUE;
    dcb.BaudRate = static_cast<DWORD>(settings.baudRate);
    dcb.ByteSize = settings.wordLength;
    // Mark and space are not offered: they mean no parity. Received parity
    // is not checked: a byte with a parity error reaches the log file as it
    // came, and the file's checksum judges the transfer.
    dcb.Parity = settings.parity == 1 ? ODDPARITY : settings.parity == 2 ? EVENPARITY : NOPARITY;
    dcb.fParity = FALSE;
    dcb.StopBits = settings.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = settings.rtscts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fOutxCtsFlow = settings.rtscts ? TRUE : FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = dcb.fInX = settings.xonxoff ? TRUE : FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.XonLim = 3072;
    dcb.XoffLim = 3072;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    // A line error must not stop all further reads until it is cleared.
    dcb.fAbortOnError = FALSE;
    if (!::SetCommState(port, &dcb)) {
        m_lastError = wxString::Format(Tr("The serial port %s rejected the line settings: %s"),
                                       name, wxSysErrorMsgStr(::GetLastError()));
        Close();
        return kSettingsRejected;
    }

    m_line->readEvent = MakeEvent();
    m_line->writeEvent = MakeEvent();
    if (!m_line->readEvent || !m_line->writeEvent) {
        m_lastError = wxString::Format(Tr("The serial port %s could not be prepared for use: %s"),
                                       name, wxSysErrorMsgStr(::GetLastError()));
        Close();
        return kNoReadEvent;
    }

    // A read returns at once with what has arrived, even nothing; writes
    // have no time-out.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    if (!::SetCommTimeouts(port, &timeouts)) {
        m_lastError = wxString::Format(Tr("The serial port %s could not be prepared for use: %s"),
                                       name, wxSysErrorMsgStr(::GetLastError()));
        Close();
        return kTimeoutsRejected;
    }
    if (!::SetupComm(port, 4096, 4096)) {
        m_lastError = wxString::Format(Tr("The serial port %s could not be prepared for use: %s"),
                                       name, wxSysErrorMsgStr(::GetLastError()));
        Close();
        return kQueuesRejected;
    }
    // Bytes left over from an earlier conversation would be taken for answers.
    ::PurgeComm(port, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
    DWORD errors = 0;
    ::ClearCommError(port, &errors, nullptr);
    // The DCB already asks for DTR (and RTS without handshake); saying it
    // again covers drivers that set the lines only on request. A line without
    // modem lines (a pseudo-terminal behind a compatibility layer, some
    // adapters) refuses, which does not stop the download.
    ::EscapeCommFunction(port, SETDTR);
    if (!settings.rtscts)
        ::EscapeCommFunction(port, SETRTS);
    return kOpened;
}

void SerialDevice::Close()
{
    if (!m_line->IsOpen())
        return;
    if (m_line->writing) {
        ::CancelIoEx(m_line->port, &m_line->write);
        DWORD sent = 0;
        ::GetOverlappedResult(m_line->port, &m_line->write, &sent, TRUE);
    }
    m_line->Release();
}

int SerialDevice::Read(void* buffer, std::size_t max)
{
    const HANDLE port = m_line->port;
    if (!m_line->IsOpen())
        return -1;
    // An adapter pulled out is noticed here even by drivers whose reads go
    // on returning nothing without an error.
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(port, &errors, &status)) {
        const DWORD error = ::GetLastError();
        m_lastError = IsHangUp(error) ? HangUpText() : SystemErrorText(error);
        return -1;
    }
    if (max == 0)
        return 0;

    OVERLAPPED read{};
    read.hEvent = m_line->readEvent;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(max, MAXDWORD));
    DWORD got = 0;
    if (!::ReadFile(port, buffer, want, nullptr, &read)) {
        DWORD error = ::GetLastError();
        if (error != ERROR_IO_PENDING) {
            m_lastError = IsHangUp(error) ? HangUpText() : SystemErrorText(error);
            return -1;
        }
        // The time-outs make the read complete at once; a driver that keeps
        // it waiting for bytes anyway gets it cancelled, keeping what came.
        const DWORD wait = status.cbInQue > 0 ? kQueuedReadMilliseconds : 0;
        if (::WaitForSingleObject(read.hEvent, wait) != WAIT_OBJECT_0)
            ::CancelIoEx(port, &read);
        if (!::GetOverlappedResult(port, &read, &got, TRUE)) {
            error = ::GetLastError();
            if (error != ERROR_OPERATION_ABORTED) {
                m_lastError = IsHangUp(error) ? HangUpText() : SystemErrorText(error);
                return -1;
            }
        }
        return static_cast<int>(got);
    }
    if (!::GetOverlappedResult(port, &read, &got, FALSE)) {
        const DWORD error = ::GetLastError();
        m_lastError = IsHangUp(error) ? HangUpText() : SystemErrorText(error);
        return -1;
    }
    return static_cast<int>(got);
}

int SerialDevice::Write(const void* data, std::size_t count)
{
    if (!m_line->IsOpen())
        return -1;
    if (count == 0 || m_line->writing)
        return 0;
    // Without a buffer of its own nothing may be left running: the write
    // completes before the caller gets its bytes back.
    switch (BeginWrite(static_cast<const char*>(data), count)) {
    case WriteState::Done:
        return static_cast<int>(std::min<std::size_t>(count, MAXDWORD));
    case WriteState::Pending:
        break;
    case WriteState::Failed:
        return -1;
    }
    DWORD sent = 0;
    m_line->writing = false;
    if (!::GetOverlappedResult(m_line->port, &m_line->write, &sent, TRUE)) {
        const DWORD error = ::GetLastError();
        m_lastError = IsHangUp(error) ? HangUpText() : SystemErrorText(error);
        return -1;
    }
    return static_cast<int>(sent);
}

SerialDevice::WriteState SerialDevice::BeginWrite(const char* data, std::size_t count)
{
    Line& line = *m_line;
    line.write = OVERLAPPED{};
    line.write.hEvent = line.writeEvent;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(count, MAXDWORD));
    if (::WriteFile(line.port, data, size, nullptr, &line.write)) {
        DWORD error = 0;
        if (line.CollectWrite(error))
            return WriteState::Done;
        m_lastError = IsHangUp(error) ? HangUpText() : SystemErrorText(error);
        return WriteState::Failed;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_IO_PENDING) {
        line.writing = true;
        return WriteState::Pending;
    }
    m_lastError = IsHangUp(error) ? HangUpText() : SystemErrorText(error);
    return WriteState::Failed;
}

SerialDevice::WriteState SerialDevice::PollWrite()
{
    Line& line = *m_line;
    if (!line.writing)
        return WriteState::Done;
    if (!HasOverlappedIoCompleted(&line.write))
        return WriteState::Pending;
    DWORD error = 0;
    if (line.CollectWrite(error))
        return WriteState::Done;
    m_lastError = IsHangUp(error) ? HangUpText() : SystemErrorText(error);
    return WriteState::Failed;
}

std::size_t SerialDevice::QueuedOutput() const
{
    DWORD errors = 0;
    COMSTAT status{};
    if (!m_line->IsOpen() || !::ClearCommError(m_line->port, &errors, &status))
        return 0;
    return status.cbOutQue;
}

void SerialDevice::FinishWrite(Clock::time_point deadline)
{
    Line& line = *m_line;
    if (!line.IsOpen())
        return;
    const auto milliseconds = [&] {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return static_cast<DWORD>(std::clamp<long long>(left, 0, 60 * 60 * 1000));
    };
    if (line.writing && ::WaitForSingleObject(line.writeEvent, milliseconds()) != WAIT_OBJECT_0)
        ::CancelIoEx(line.port, &line.write);
    if (line.writing) {
        // The bytes must not be freed while the driver may still read them.
        DWORD sent = 0;
        ::GetOverlappedResult(line.port, &line.write, &sent, TRUE);
        line.writing = false;
    }
    // Closing would otherwise wait for what the driver holds, without end
    // on a line held back by flow control.
    while (QueuedOutput() > 0 && Clock::now() < deadline)
        ::Sleep(std::min<DWORD>(milliseconds(), 20));
    if (QueuedOutput() > 0)
        ::PurgeComm(line.port, PURGE_TXABORT | PURGE_TXCLEAR);
}
