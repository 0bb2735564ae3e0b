// Benchmark of a download over the serial line: the fake instrument sends a
// log file at the line rate, the program polls the port every 100 ms for at
// most 1536 bytes and runs the download exchange on what it gets. The whole
// download, from "#LH" to completion, must take at most 1.1 x the time the
// line needs for the bytes plus 0.5 s (the quiet polls the exchange waits for).
//
// Usage: drav_download_bench [--strict] [--fast-bytes N] [--slow-bytes N]
// Prints figures and ratios; exits 1 on a missed target only with --strict,
// and always when the file arrives damaged.

#include "comm/core/download_protocol.h"
#include "comm/core/serial_port.h"
#include "fake_instrument.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollPeriod = std::chrono::milliseconds(100);
constexpr std::size_t kPollBytes = 1536;

/// A log file of about `bytes` bytes, ending with its end line.
std::string MakeLog(std::size_t bytes)
{
    std::string log = "Flowmeter data logger dump\r\n#HEADER\r\nT01,Site 7,05/03/09,14:20:00\r\n"
                      "Product,A100,12345\r\nHW,1.00,2.00,SW,3.10,1.02\r\n#DATA\r\n";
    unsigned seed = 1;
    char row[96];
    while (log.size() + 32 < bytes) {
        seed = seed * 1103515245u + 12345u;
        std::snprintf(row, sizeof row, "%.3f,%.4f,%.3f\r\n", 30.0 + (seed % 10000) / 1000.0,
                      1.0 + (seed % 977) / 10000.0, 100.0 + (seed % 433) / 1000.0);
        log += row;
    }
    log += "#END," + std::to_string(log.size()) + ",00000000\r\n";
    return log;
}

struct Result
{
    bool ok = false;
    std::size_t headerBytes = 0;
    std::size_t dataBytes = 0;
    double total = 0; ///< seconds from "#LH" to completion
    double data = 0;  ///< seconds from "#LD" to completion
    int polls = 0;
};

bool Send(SerialPort& port, DownloadProtocol& protocol, DownloadProtocol::Command command)
{
    const std::string line = DownloadProtocol::CommandLine(command);
    if (port.Write(line.data(), line.size()) < 0)
        return false;
    protocol.CommandSent(command);
    return true;
}

Result Download(const std::string& log, int baud)
{
    Result r;
    FakeInstrument instrument(log, InstrumentVariant::Normal, baud);
    SerialPort port;
    SerialLineSettings settings;
    settings.baudRate = baud;
    if (port.Open(instrument.DevicePath(), settings) != 0) {
        std::fprintf(stderr, "cannot open %s: %s\n", instrument.DevicePath().c_str(),
                     port.LastError().utf8_str().data());
        return r;
    }
    DownloadProtocol protocol;
    std::string received;
    const auto start = Clock::now();
    auto dataStart = start;
    if (!Send(port, protocol, DownloadProtocol::Command::Header))
        return r;
    char buf[kPollBytes];
    // Polls on a fixed beat, as a repeating timer fires, however long a poll took.
    for (auto next = start + kPollPeriod;; next += kPollPeriod) {
        std::this_thread::sleep_until(next);
        ++r.polls;
        const int n = port.Read(buf, sizeof buf);
        if (n < 0) {
            std::fprintf(stderr, "serial error at %zu bytes\n", received.size());
            return r;
        }
        if (protocol.LastCommand() == DownloadProtocol::Command::Header)
            r.headerBytes += static_cast<std::size_t>(n);
        switch (protocol.Poll(buf, static_cast<std::size_t>(n))) {
        case DownloadProtocol::Action::Wait:
            break;
        case DownloadProtocol::Action::Write:
            received.append(buf, static_cast<std::size_t>(n));
            break;
        case DownloadProtocol::Action::SendData:
            dataStart = Clock::now();
            if (!Send(port, protocol, DownloadProtocol::Command::Data))
                return r;
            break;
        case DownloadProtocol::Action::Complete: {
            const auto end = Clock::now();
            r.total = std::chrono::duration<double>(end - start).count();
            r.data = std::chrono::duration<double>(end - dataStart).count();
            r.dataBytes = received.size();
            r.ok = received == log;
            if (!r.ok)
                std::fprintf(stderr, "received %zu bytes that differ from the %zu sent\n",
                             received.size(), log.size());
            return r;
        }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    bool strict = false;
    std::size_t fastBytes = 64 * 1024;
    std::size_t slowBytes = 24 * 1024; // about 26 s at 9600 baud
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--strict") == 0)
            strict = true;
        else if (std::strcmp(argv[i], "--fast-bytes") == 0 && i + 1 < argc)
            fastBytes = std::strtoul(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--slow-bytes") == 0 && i + 1 < argc)
            slowBytes = std::strtoul(argv[++i], nullptr, 10);
        else {
            std::fprintf(stderr, "usage: %s [--strict] [--fast-bytes N] [--slow-bytes N]\n",
                         argv[0]);
            return 2;
        }
    }

    std::printf("%-7s %8s %9s %9s %9s %7s %7s %s\n", "baud", "bytes", "line s", "target s",
                "total s", "ratio", "data s", "result");
    bool damaged = false;
    bool missed = false;
    for (const auto& [baud, bytes] :
         {std::pair<int, std::size_t>{115200, fastBytes}, {9600, slowBytes}}) {
        const std::string log = MakeLog(bytes);
        const Result r = Download(log, baud);
        if (!r.ok) {
            std::printf("%-7d %8zu  download failed\n", baud, log.size());
            damaged = true;
            continue;
        }
        const double line = static_cast<double>(r.headerBytes + r.dataBytes) * 10.0 / baud;
        const double target = 1.1 * line + 0.5;
        const bool met = r.total <= target;
        missed |= !met;
        std::printf("%-7d %8zu %9.3f %9.3f %9.3f %7.3f %7.3f %s\n", baud, r.dataBytes, line, target,
                    r.total, r.total / line, r.data, met ? "ok" : "MISSED");
    }
    std::printf("line s: header and data bytes x 10 / baud; target: 1.1 x line + 0.5 s;\n"
                "ratio: total / line; %d-byte polls every %lld ms\n",
                static_cast<int>(kPollBytes), static_cast<long long>(kPollPeriod.count()));
    if (damaged)
        return 1;
    return strict && missed ? 1 : 0;
}
