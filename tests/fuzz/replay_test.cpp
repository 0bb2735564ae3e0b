// Replays the seed corpus and every input a fuzz run ever failed on through
// the fuzz targets' checks, so that a mended fault stays mended in every build.
#include "download_checks.h"
#include "fuzz_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> InputsIn(const char* folder)
{
    std::vector<fs::path> files;
    const fs::path path = fs::path(DRAV_FUZZ_DIR) / folder;
    if (!fs::exists(path))
        return files;
    for (const auto& entry : fs::directory_iterator(path))
        if (entry.is_regular_file() && entry.path().filename() != "README.md")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each input's outcome, as a user opening it sees it, is kept in
// expected/FOLDER/NAME.outcome, so that a change of what a file gives (a data
// set lost or gained, another message) fails even where every invariant still
// holds. DRAV_WRITE_OUTCOMES=1 writes the files anew; review the difference.
void ExpectOutcome(const char* folder, const fs::path& file, const std::string& outcome)
{
    const fs::path expected =
        fs::path(DRAV_FUZZ_DIR) / "expected" / folder / (file.filename().string() + ".outcome");
    const char* write = std::getenv("DRAV_WRITE_OUTCOMES");
    if (write && std::string(write) == "1") {
        fs::create_directories(expected.parent_path());
        std::ofstream(expected, std::ios::binary) << outcome;
        return;
    }
    ASSERT_TRUE(fs::exists(expected))
        << expected << " is missing; run the test with DRAV_WRITE_OUTCOMES=1 to write it";
    EXPECT_EQ(Bytes(expected), outcome);
}

void Replay(const char* folder, size_t atLeast)
{
    FuzzSetUp();
    const std::vector<fs::path> files = InputsIn(folder);
    ASSERT_GE(files.size(), atLeast) << "inputs missing from " << folder;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string bytes = Bytes(file);
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        EXPECT_EQ(CheckLoad(data, bytes.size()), "");
        EXPECT_EQ(CheckRoundTrip(data, bytes.size()), "");
        ExpectOutcome(folder, file, DescribeOutcome(data, bytes.size()));
    }
}

} // namespace

TEST(FuzzReplay, SeedCorpus)
{
    Replay("corpus", 10);
}

TEST(FuzzReplay, Regressions)
{
    Replay("regressions", 1);
}

TEST(FuzzReplay, DownloadSeedsAndRegressions)
{
    std::vector<fs::path> files = InputsIn("download_corpus");
    ASSERT_GE(files.size(), 5u) << "download seeds missing";
    // Findings of the download target, once there are any, live apart.
    for (const fs::path& file : InputsIn("download_regressions"))
        files.push_back(file);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string bytes = Bytes(file);
        EXPECT_EQ(CheckDownload(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "");
    }
}
