// The fake instrument for a test program of the Windows build run through a
// compatibility layer: the instrument itself is the POSIX one, played on a
// pseudo-terminal by the Linux build's instrument_server, which the test's
// command starts and maps to a COM port (tests/windows/with_instrument.sh).
// This side asks it over a loopback connection to do what the instrument's
// own methods do, each call returning once the server has done it.
//
// The command names the server in the environment:
//   DRAVDATA_TEST_INSTRUMENT="TCP-PORT COM-PORT"

#include "fake_instrument.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include <winsock2.h>
#include <ws2tcpip.h>

namespace {

std::runtime_error Failure(const std::string& what)
{
    return std::runtime_error("fake instrument: " + what);
}

class Winsock
{
public:
    Winsock()
    {
        WSADATA data{};
        if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
            throw Failure("no sockets");
    }
    ~Winsock() { ::WSACleanup(); }
    Winsock(const Winsock&) = delete;
    Winsock& operator=(const Winsock&) = delete;
};

} // namespace

struct FakeInstrument::Line
{
    Winsock winsock;
    SOCKET server = INVALID_SOCKET;
    std::string device;

    Line()
    {
        const char* where = std::getenv("DRAVDATA_TEST_INSTRUMENT");
        std::istringstream words(where ? where : "");
        int port = 0;
        if (!(words >> port >> device))
            throw Failure("DRAVDATA_TEST_INSTRUMENT does not name the instrument server; run "
                          "the test through tests/windows/with_instrument.sh");
        // Not inherited: a process the test starts (the tool, a console)
        // would hold the connection open past the instrument's end.
        server = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                              WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(u_short(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (server == INVALID_SOCKET ||
            ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw Failure("cannot reach the instrument server on port " + std::to_string(port));
        const BOOL one = TRUE;
        ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one),
                     sizeof one);
    }
    ~Line()
    {
        if (server != INVALID_SOCKET)
            ::closesocket(server);
    }

    void Send(const std::string& bytes)
    {
        for (std::size_t done = 0; done < bytes.size();) {
            const int n = ::send(server, bytes.data() + done, int(bytes.size() - done), 0);
            if (n <= 0)
                throw Failure("the server went away");
            done += std::size_t(n);
        }
    }
    std::string ReadExact(std::size_t size)
    {
        std::string bytes(size, '\0');
        for (std::size_t done = 0; done < size;) {
            const int n = ::recv(server, bytes.data() + done, int(size - done), 0);
            if (n <= 0)
                throw Failure("the server went away");
            done += std::size_t(n);
        }
        return bytes;
    }
    std::string ReadLine()
    {
        std::string line;
        for (std::string c; (c = ReadExact(1)) != "\n";)
            line += c;
        return line;
    }
    /// Sends one request and returns its answer line; an "error" fails.
    std::string Ask(const std::string& request, const std::string& payload = std::string())
    {
        Send(request + "\n" + payload);
        const std::string answer = ReadLine();
        if (answer.rfind("error", 0) == 0)
            throw Failure(request + ": " + answer);
        return answer;
    }
    void Open(const std::string& log, InstrumentVariant variant, bool stepped, int baud)
    {
        Ask("open " + std::to_string(int(variant)) + " " + (stepped ? "1 " : "0 ") +
                std::to_string(baud) + " " + std::to_string(log.size()),
            log);
    }
};

FakeInstrument::FakeInstrument(std::string logBytes, InstrumentVariant variant, int baud)
    : m_line(std::make_unique<Line>())
{
    m_line->Open(logBytes, variant, false, baud);
}

FakeInstrument::FakeInstrument(std::string logBytes, InstrumentVariant variant, Stepped)
    : m_line(std::make_unique<Line>())
{
    m_line->Open(logBytes, variant, true, 0);
}

FakeInstrument::~FakeInstrument() = default;

const std::string& FakeInstrument::DevicePath() const
{
    return m_line->device;
}

std::string FakeInstrument::Received() const
{
    const std::string count = m_line->Ask("received");
    return m_line->ReadExact(std::stoul(count));
}

bool FakeInstrument::Finished() const
{
    return m_line->Ask("finished") == "1";
}

bool FakeInstrument::Answered() const
{
    return m_line->Ask("answered") == "1";
}

void FakeInstrument::Sync()
{
    m_line->Ask("sync");
}

void FakeInstrument::Step(std::chrono::milliseconds elapsed)
{
    m_line->Ask("step " + std::to_string(elapsed.count()));
}
