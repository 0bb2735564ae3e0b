// The fake instrument served to a test program of the Windows build run
// through a compatibility layer that maps a COM port to a pseudo-terminal:
//
//   instrument_server LINK
//
// prints on its first line the loopback TCP port it listens on. Each
// connection is one instrument; LINK (the layer's name for the COM port) is
// pointed at its terminal while it lives. The client asks, one line each:
//
//   open VARIANT STEPPED BAUD SIZE   followed by SIZE bytes of the log file
//   step MILLISECONDS | sync | received | finished | answered
//
// and is answered "ok", "0"/"1", or for `received` the byte count on a line
// and the bytes; a failure is "error TEXT". The instrument goes when the
// connection closes; the server ends on SIGTERM or SIGINT, or after ten
// minutes without a client.

#include "fake_instrument.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

extern "C" void OnStop(int)
{
    g_stop = 1;
}

class Connection
{
public:
    explicit Connection(int fd) : m_fd(fd) {}
    ~Connection() { ::close(m_fd); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// False when the client has gone.
    bool ReadLine(std::string& line)
    {
        line.clear();
        for (char c; ReadExact(&c, 1);) {
            if (c == '\n')
                return true;
            line += c;
        }
        return false;
    }
    bool ReadExact(char* to, std::size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::read(m_fd, to, size);
            if (n < 0 && errno == EINTR && !g_stop)
                continue;
            if (n <= 0)
                return false;
            to += n;
            size -= std::size_t(n);
        }
        return true;
    }
    void Write(const std::string& bytes)
    {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw std::runtime_error("the client went away");
            done += std::size_t(n);
        }
    }

private:
    int m_fd;
};

// The layer resolves the link at each open, so it is replaced in one step.
void PointLink(const std::filesystem::path& link, const std::string& target)
{
    const std::filesystem::path fresh = link.string() + ".new";
    std::filesystem::remove(fresh);
    std::filesystem::create_symlink(target, fresh);
    std::filesystem::rename(fresh, link);
}

std::string Answer(std::unique_ptr<FakeInstrument>& instrument, const std::string& line,
                   Connection& client, const std::filesystem::path& link)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "open") {
        int variant = 0, stepped = 0, baud = 0;
        std::size_t size = 0;
        if (!(words >> variant >> stepped >> baud >> size) || instrument)
            return "error bad open";
        std::string log(size, '\0');
        if (!client.ReadExact(log.data(), size))
            throw std::runtime_error("the client went away");
        const auto kind = static_cast<InstrumentVariant>(variant);
        instrument = stepped
                         ? std::make_unique<FakeInstrument>(log, kind, FakeInstrument::Stepped{})
                         : std::make_unique<FakeInstrument>(log, kind, baud);
        PointLink(link, instrument->DevicePath());
        return "ok";
    }
    if (!instrument)
        return "error no instrument";
    if (command == "step") {
        long milliseconds = 0;
        if (!(words >> milliseconds))
            return "error bad step";
        instrument->Step(std::chrono::milliseconds(milliseconds));
        return "ok";
    }
    if (command == "sync") {
        instrument->Sync();
        return "ok";
    }
    if (command == "received") {
        const std::string bytes = instrument->Received();
        return std::to_string(bytes.size()) + "\n" + bytes;
    }
    if (command == "finished")
        return instrument->Finished() ? "1" : "0";
    if (command == "answered")
        return instrument->Answered() ? "1" : "0";
    return "error unknown command " + command;
}

void Serve(int fd, const std::filesystem::path& link)
{
    Connection client(fd);
    std::unique_ptr<FakeInstrument> instrument;
    for (std::string line; !g_stop && client.ReadLine(line);) {
        std::string answer;
        try {
            answer = Answer(instrument, line, client, link);
        } catch (const std::exception& e) {
            answer = std::string("error ") + e.what();
        }
        // `received` carries its bytes after the count; the rest is one line.
        const bool bytes = line == "received" && answer.rfind("error", 0) != 0;
        client.Write(bytes ? answer : answer + "\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: instrument_server LINK\n";
        return 2;
    }
    const std::filesystem::path link = argv[1];

    struct sigaction action
    {
    };
    action.sa_handler = OnStop; // no SA_RESTART: the waits below wake up
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 4) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("instrument_server");
        return 2;
    }
    std::cout << ntohs(address.sin_port) << std::endl;

    while (!g_stop) {
        pollfd waiting{listener, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, 10 * 60 * 1000);
        if (ready == 0)
            break; // nobody came
        if (ready < 0)
            continue;
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            continue;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        try {
            Serve(fd, link);
        } catch (const std::exception& e) {
            std::cerr << "instrument_server: " << e.what() << "\n";
        }
    }
    std::filesystem::remove(link);
    ::close(listener);
    return 0;
}
