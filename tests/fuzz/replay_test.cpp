// Replays the seed corpus and every input a fuzz run ever failed on through
// the fuzz targets' checks, so that a mended fault stays mended in every build.
#include "download_checks.h"
#include "fuzz_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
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
