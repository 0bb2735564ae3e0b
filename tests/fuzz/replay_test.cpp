// Replays the seed corpus and every input a fuzz run ever failed on through
// the fuzz targets' checks, so that a mended fault stays mended in every build.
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
    for (const auto& entry : fs::directory_iterator(fs::path(DRAV_FUZZ_DIR) / folder))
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
