#include "comm/core/download_protocol.h"

#include "logfile/ascii_text.h"
#include "logfile/translate.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The instrument needs about 200 ms of silence after its header answer
// before it takes the next command.
constexpr int kQuietPollsBeforeData = 2;
// Fewer lines than this are not a complete header answer.
constexpr int kHeaderLinesExpected = 4;
// A header line is only ever looked at from its start, so an endless line
// from a confused instrument need not be kept whole.
constexpr std::size_t kLongestHeaderLine = 1024;

constexpr char kEndMarker[] = "\n#END";
constexpr std::size_t kEndMarkerSize = sizeof kEndMarker - 1;

// ASCII only: the bytes are not text of any known encoding, and the user's
// locale must not change what is recognised.
void AppendUpper(std::string& to, const char* bytes, std::size_t count)
{
    const std::size_t start = to.size();
    to.append(bytes, count);
    std::transform(to.begin() + static_cast<std::ptrdiff_t>(start), to.end(),
                   to.begin() + static_cast<std::ptrdiff_t>(start),
                   [](char c) { return UpperAscii(c); });
}

} // namespace

wxString TransferSizeText(uint64_t bytes)
{
    // The same texts as the file properties, so one translation serves both.
    if (bytes == 0)
        return Tr("Not available");
    const double size = static_cast<double>(bytes);
    constexpr double kilo = 1024.0;
    if (size < kilo)
        return wxString::Format(Tr("%s B"),
                                wxString::Format("%llu", static_cast<unsigned long long>(bytes)));
    if (size < kilo * kilo)
        return wxString::Format(Tr("%.*f kB"), 1, size / kilo);
    if (size < kilo * kilo * kilo)
        return wxString::Format(Tr("%.*f MB"), 1, size / (kilo * kilo));
    if (size < kilo * kilo * kilo * kilo)
        return wxString::Format(Tr("%.*f GB"), 1, size / (kilo * kilo * kilo));
    return wxString::Format(Tr("%.*f TB"), 1, size / (kilo * kilo * kilo * kilo));
}

bool ParseSizeLine(const std::string& line, uint64_t& size)
{
    std::size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < line.size() && IsTrimSpace(line[pos]))
            ++pos;
    };
    auto literal = [&](const char* text) {
        const std::size_t n = std::strlen(text);
        if (line.compare(pos, n, text) != 0)
            return false;
        pos += n;
        return true;
    };
    if (!literal("SIZE"))
        return false;
    skipBlanks();
    if (!literal(","))
        return false;
    skipBlanks();
    uint64_t value = 0;
    const std::size_t first = pos;
    for (; pos < line.size() && line[pos] >= '0' && line[pos] <= '9'; ++pos) {
        const unsigned digit = static_cast<unsigned>(line[pos] - '0');
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return false; // a size no logger has; better unknown than wrong
        value = value * 10 + digit;
    }
    if (pos == first)
        return false;
    size = value;
    return true;
}

std::string DownloadProtocol::CommandLine(Command command)
{
    switch (command) {
    case Command::Header:
        return "#LH\r\n";
    case Command::Data:
        return "#LD\r\n";
    case Command::None:
        break;
    }
    return std::string();
}

void DownloadProtocol::CommandSent(Command command)
{
    m_command = command;
    m_detect.clear();
    m_endSeen = false;
    m_endLineComplete = false;
    m_idlePolls = 0;
    m_headerLines = 0;
    m_received = 0;
}

DownloadProtocol::Action DownloadProtocol::Poll(const char* bytes, std::size_t count)
{
    switch (m_command) {
    case Command::Header:
        return HeaderStep(bytes, count);
    case Command::Data:
        return DataStep(bytes, count);
    case Command::None:
        break;
    }
    return Action::Wait;
}

DownloadProtocol::Action DownloadProtocol::HeaderStep(const char* bytes, std::size_t count)
{
    if (m_headerLines >= kHeaderLinesExpected) {
        // The rest of the header answer is not used; only its end matters.
        m_idlePolls = count > 0 ? 0 : m_idlePolls + 1;
        if (m_idlePolls != kQuietPollsBeforeData)
            return Action::Wait;
        if (m_announced != 0)
            m_totalText = " / " + TransferSizeText(m_announced);
        return Action::SendData;
    }
    if (count == 0)
        return Action::Wait;

    AppendUpper(m_detect, bytes, count);
    std::size_t start = 0;
    for (std::size_t lf; (lf = m_detect.find('\n', start)) != std::string::npos; start = lf + 1) {
        // A carriage return before the line feed stays in the line; the
        // size pattern ignores it like any trailing text.
        ++m_headerLines;
        uint64_t size = 0;
        if (m_announced == 0 && ParseSizeLine(m_detect.substr(start, lf - start), size))
            m_announced = size;
    }
    m_detect.erase(0, start);
    if (m_detect.size() > kLongestHeaderLine)
        m_detect.resize(kLongestHeaderLine);
    return Action::Wait;
}

DownloadProtocol::Action DownloadProtocol::DataStep(const char* bytes, std::size_t count)
{
    if (count == 0) {
        const bool sizeReached = m_announced != 0 && m_received >= m_announced;
        return m_endLineComplete || sizeReached ? Action::Complete : Action::Wait;
    }

    if (!m_endSeen) {
        AppendUpper(m_detect, bytes, count);
        if (m_detect.size() >= kEndMarkerSize) {
            const std::size_t at = m_detect.find(kEndMarker);
            if (at == std::string::npos) {
                // Enough to find a marker split across two polls.
                m_detect.erase(0, m_detect.size() - (kEndMarkerSize - 1));
            } else {
                m_endSeen = true;
                m_endLineComplete = m_detect.find('\n', at + kEndMarkerSize) != std::string::npos;
                m_detect.clear();
            }
        }
    } else if (!m_endLineComplete) {
        m_endLineComplete = std::memchr(bytes, '\n', count) != nullptr;
    }
    m_received += count;
    return Action::Write;
}

wxString DownloadProtocol::StatusText() const
{
    return Tr("Received ") + TransferSizeText(m_received) + m_totalText;
}
