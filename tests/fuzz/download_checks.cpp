/*
 * Plays arbitrary bytes to a DownloadProtocol as a series of polls and compares its answers with a
 * simpler model kept alongside. Polls() cuts the input into pieces, HeaderModel predicts the line
 * count and announced size, and CheckDownload() walks through the stages: header lines, two quiet
 * polls, data command, data until the end. An empty result means agreement; otherwise the text
 * names the first difference. No device or clock takes part, as silence is an empty poll.
 */
#include "download_checks.h"

#include "comm/core/download_protocol.h"

#include <wx/init.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

namespace {

using Action = DownloadProtocol::Action;
using Command = DownloadProtocol::Command;

// Silent polls after the input: two make the header answer quiet, one more
// lets the data answer complete; beyond that the exchange waits for good.
constexpr int kTrailingSilentPolls = 4;
// The exchange looks at no more than this much of a header line.
constexpr size_t kLongestHeaderLine = 1024;

struct Poll
{
    std::string bytes;
};

// Each piece starts with a byte giving its length, 0 meaning a silent poll, and the last is cut to
// what is left, so every input is valid: 02 41 42 00 05 43 gives "AB", "", "C" and then the
// trailing silent polls.
std::vector<Poll> Polls(const uint8_t* data, size_t size)
{
    std::vector<Poll> polls;
    for (size_t at = 0; at < size;) {
        const size_t wanted = data[at++];
        const size_t length = std::min(wanted, size - at);
        polls.push_back({std::string(reinterpret_cast<const char*>(data) + at, length)});
        at += length;
    }
    for (int i = 0; i < kTrailingSilentPolls; ++i)
        polls.push_back({});
    return polls;
}

std::string Upper(std::string text)
{
    // ASCII only and independent of the locale, unlike toupper(), whose result is undefined for
    // most negative char values.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool Blank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The size line read the long way round: "SIZE", blanks, ",", blanks, digits.
std::optional<uint64_t> SizeOf(const std::string& line)
{
    // Expects upper case, as Take() supplies. Text after the digits is ignored: "SIZE , 0042 X"
    // gives 42.
    if (line.rfind("SIZE", 0) != 0)
        return std::nullopt;
    size_t at = 4;
    while (at < line.size() && Blank(line[at]))
        ++at;
    if (at == line.size() || line[at] != ',')
        return std::nullopt;
    ++at;
    while (at < line.size() && Blank(line[at]))
        ++at;
    const size_t first = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9')
        ++at;
    if (at == first)
        return std::nullopt;
    const std::string digits = line.substr(first, at - first);
    const std::string max = std::to_string(std::numeric_limits<uint64_t>::max());
    // For all zeros find_first_not_of() gives npos, which min() turns into the length, leaving an
    // empty text that becomes 0 below.
    const std::string trimmed =
        digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    // Digit texts of equal length compare like numbers, so 18446744073709551616, one above the
    // maximum, is refused before stoull() could throw.
    if (trimmed.size() > max.size() || (trimmed.size() == max.size() && trimmed > max))
        return std::nullopt;
    return trimmed.empty() ? 0 : std::stoull(trimmed);
}

// What the exchange must have concluded from the header answer: every line
// of the polls that arrived before the fourth line was complete counts.
struct HeaderModel
{
    std::string pending;
    int lines = 0;
    // 0 stands for no size yet, so a line "SIZE, 0" leaves a later one free to set it; the first
    // non-zero size stays.
    uint64_t announced = 0;
    bool linesTooLong = false;

    void Take(const std::string& bytes)
    {
        pending += Upper(bytes);
        size_t start = 0;
        for (size_t lf; (lf = pending.find('\n', start)) != std::string::npos; start = lf + 1) {
            ++lines;
            if (announced == 0) {
                const auto size = SizeOf(pending.substr(start, lf - start));
                if (size)
                    announced = *size;
            }
        }
        pending.erase(0, start);
        // Beyond this the exchange keeps only the line's start, and the
        // model no longer knows the size line's exact digits.
        if (pending.size() > kLongestHeaderLine)
            linesTooLong = true;
    }
};

template <typename... Parts> std::string Say(const Parts&... parts)
{
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

} // namespace

std::string CheckDownload(const uint8_t* data, size_t size)
{
    static wxInitializer toolkit; // the status texts go through the catalogue

    DownloadProtocol protocol;
    protocol.CommandSent(Command::Header);
    if (protocol.Poll(nullptr, 0) != Action::Wait)
        return "an idle poll before any answer did more than wait";

    HeaderModel header;
    int quiet = 0;
    bool dataAsked = false;
    std::string written;
    std::string expected;

    for (const Poll& poll : Polls(data, size)) {
        const std::string& bytes = poll.bytes;
        const Action action = protocol.Poll(bytes.data(), bytes.size());
        if (!dataAsked) {
            // Tested before Take(), so the poll that completes the fourth line still belongs here
            // and must give Wait; quiet polls are counted from the next one.
            if (header.lines < 4) {
                header.Take(bytes);
                if (action != Action::Wait)
                    return Say("the header step acted with ", header.lines, " lines");
                if (protocol.HeaderLines() != header.lines)
                    return Say("header lines ", protocol.HeaderLines(), ", expected ",
                               header.lines);
                if (!header.linesTooLong && protocol.AnnouncedSize() != header.announced)
                    return Say("announced size ", protocol.AnnouncedSize(), ", expected ",
                               header.announced);
                continue;
            }
            // Any byte starts the count again: silent, bytes, silent, silent gives 1, 0, 1, 2, and
            // the data command is due at the last.
            quiet = bytes.empty() ? quiet + 1 : 0;
            const Action wanted = quiet == 2 ? Action::SendData : Action::Wait;
            if (action != wanted)
                return Say("after the header, ", quiet, " quiet polls gave the wrong action");
            if (action == Action::SendData) {
                if (protocol.TotalText().empty() != (protocol.AnnouncedSize() == 0))
                    return "the total text does not follow the announced size";
                // Read before CommandSent(), which must reset the byte count but keep the size.
                const uint64_t announced = protocol.AnnouncedSize();
                protocol.CommandSent(Command::Data);
                if (protocol.AnnouncedSize() != announced || protocol.Received() != 0)
                    return "sending the data command lost the size or kept a count";
                dataAsked = true;
            }
            continue;
        }

        expected += bytes;
        if (!bytes.empty()) {
            if (action != Action::Write)
                return "bytes of the data answer were not written";
            written += bytes;
        } else {
            // Searching everything received so far finds a marker split over polls, such as "\n#E"
            // and "nd".
            const std::string upper = Upper(expected);
            const size_t end = upper.find("\n#END");
            // end + 5 skips the five characters of "\n#END", so the line feed found is the one
            // that closes the end line.
            const bool endLine =
                end != std::string::npos && upper.find('\n', end + 5) != std::string::npos;
            const uint64_t announced = protocol.AnnouncedSize();
            const bool sizeReached = announced != 0 && expected.size() >= announced;
            if (protocol.EndSeen() != (end != std::string::npos))
                return "the end marker was missed or seen where there is none";
            if (protocol.EndLineComplete() != endLine)
                return "the end line's line feed was missed or made up";
            // Completion needs a quiet poll plus either sign of the end; with neither, silence
            // keeps the exchange waiting.
            const Action wanted = endLine || sizeReached ? Action::Complete : Action::Wait;
            if (action != wanted)
                return Say("a quiet poll after ", expected.size(), " bytes gave the wrong action");
            if (action == Action::Complete)
                break;
        }
        if (protocol.Received() != written.size())
            return Say("received ", protocol.Received(), ", written ", written.size());
    }

    if (written != expected)
        return "what was written differs from what the instrument sent";
    // Holds for an exchange stopped at any stage, even one still short of header lines.
    if (protocol.StatusText().empty())
        return "no status text";
    return std::string();
}
