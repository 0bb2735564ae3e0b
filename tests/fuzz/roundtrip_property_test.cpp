// Whatever opens is saved, and the saved copy opens again without a message
// and with the same data sets: the round-trip check of the fuzz target, over
// a fixed set of mutations of the seed corpus. The mutations work on lines
// and fields, the units the reader knows, so that most of them still open,
// and half of them get a matching end line, so that many open cleanly.
#include "fuzz_checks.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lines with their line ends.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// Texts that turn a valid file into one the writer has to think about.
const char* const kFields[] = {"0",          "-10",        "1e300",    "0.5",        "1.50",
                               "2.50",       "#END",       "STOP",     "START",      "#HEADER",
                               "#PARAMETER", "#Data",      "COMMON",   "",           "n/a",
                               "---",        "E05",        "INTERVAL", "05/03/2009", "2009/03/05",
                               "05/03/09x",  "01/01/1920", "yy/mm/dd", "CH2",        "x:y[z]"};
const char* const kLines[] = {"STOP, 05/03/09, 14:20:10\n",
                              "#END\n",
                              "#END,1024,d22bdb91\n",
                              "INTERVAL, 0, s\n",
                              "DATE FORMAT, yy/mm/dd,\n",
                              "#Data\n",
                              "START, 05/03/09, 14:20:00\n",
                              "note\n",
                              "\n"};

class Mutator
{
public:
    explicit Mutator(uint32_t seed) : m_random(seed) {}

    std::string Mutate(const std::string& text)
    {
        std::vector<std::string> lines = Lines(text);
        const size_t steps = 1 + Below(3);
        for (size_t i = 0; i < steps && !lines.empty(); ++i)
            Step(lines);
        std::string out;
        for (const std::string& line : lines)
            out += line;
        if (Below(2) == 0)
            out = WithMatchingEnd(out);
        return out;
    }

private:
    // The engine's own numbers only: the distributions may differ between
    // standard libraries, and the set of cases must not.
    size_t Below(size_t n) { return n == 0 ? 0 : size_t(m_random() % n); }

    void Step(std::vector<std::string>& lines)
    {
        const size_t at = Below(lines.size());
        switch (Below(6)) {
        case 0:
            lines.erase(lines.begin() + long(at));
            break;
        case 1:
            lines.insert(lines.begin() + long(at), lines[at]);
            break;
        case 2:
            if (at + 1 < lines.size())
                std::swap(lines[at], lines[at + 1]);
            break;
        case 3:
            lines.insert(lines.begin() + long(at), kLines[Below(std::size(kLines))]);
            break;
        default:
            ReplaceField(lines[at]);
            break;
        }
    }

    void ReplaceField(std::string& line)
    {
        std::vector<size_t> starts{0};
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == ',')
                starts.push_back(i + 1);
        const size_t field = Below(starts.size());
        const size_t begin = starts[field];
        size_t end = line.find_first_of(",\r\n", begin);
        if (end == std::string::npos)
            end = line.size();
        line.replace(begin, end - begin, kFields[Below(std::size(kFields))]);
    }

    // The last end line, made to match the bytes from the first header on.
    static std::string WithMatchingEnd(const std::string& text)
    {
        const size_t end = text.rfind("#END");
        const size_t header = text.find("#HEADER");
        if (end == std::string::npos || header == std::string::npos || header > end ||
            (end > 0 && text[end - 1] != '\n'))
            return text;
        const std::string counted = text.substr(header, end - header);
        char line[64];
        std::snprintf(
            line, sizeof line, "#END,%zu,%08lx\r\n", counted.size(),
            adler32(1, reinterpret_cast<const Bytef*>(counted.data()), uInt(counted.size())));
        return text.substr(0, end) + line;
    }

    std::mt19937 m_random;
};

} // namespace

TEST(RoundTripProperty, MutatedCorpusFilesThatOpenAreSavedSoThatTheyOpenAgain)
{
    FuzzSetUp();
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(fs::path(DRAV_FUZZ_DIR) / "corpus"))
        inputs.push_back(entry.path());
    inputs.push_back(fs::path(DRAV_SOURCE_DIR) / "resources" / "samples" / "sample.log");
    std::sort(inputs.begin(), inputs.end());

    constexpr int kMutantsPerInput = 200;
    Mutator mutator(20091403);
    size_t mutants = 0, opened = 0, failures = 0;
    for (const fs::path& input : inputs) {
        const std::string original = Bytes(input);
        // Compressed inputs mutate into noise that never opens.
        if (original.size() >= 2 && original[0] == '\x1f' && original[1] == '\x8b')
            continue;
        for (int i = 0; i < kMutantsPerInput; ++i) {
            const std::string bytes = mutator.Mutate(original);
            const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
            ++mutants;
            if (DescribeOutcome(data, bytes.size()).find("\ndata set ") != std::string::npos)
                ++opened;
            const std::string failure = CheckRoundTrip(data, bytes.size());
            if (!failure.empty() && ++failures <= 3)
                ADD_FAILURE() << input.filename().string() << " mutant " << i << ": " << failure
                              << "\n--- mutant\n"
                              << bytes;
        }
    }
    EXPECT_EQ(failures, 0u) << "of " << mutants << " mutants";
    // Many mutants must still hold a data set, or the property is not tried.
    EXPECT_GT(opened * 3, mutants) << opened << " of " << mutants << " mutants hold a data set";
}
