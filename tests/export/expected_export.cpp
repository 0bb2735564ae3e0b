#include "expected_export.h"

#include "tool_runner.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The end line closes every export with the count and checksum of all bytes
// before it, in the export's separator: checked apart from the expected file,
// so that a file written anew cannot take in a wrong one.
void ExpectEndLine(const std::string& text)
{
    const size_t end = text.rfind("#END");
    ASSERT_NE(end, std::string::npos);
    ASSERT_GT(text.size(), end + 4);
    const std::string separator = text.substr(end + 4, 1);
    const std::string counted = text.substr(0, end);
    char expected[64];
    std::snprintf(expected, sizeof expected, "#END%s%zu%s%08lx\r\n", separator.c_str(),
                  counted.size(), separator.c_str(),
                  adler32(1, reinterpret_cast<const Bytef*>(counted.data()), uInt(counted.size())));
    EXPECT_EQ(text.substr(end), expected);
}

} // namespace

void ExpectExport(const std::string& name, const std::string& text)
{
    SCOPED_TRACE(name);
    ExpectEndLine(text);
    const std::filesystem::path expected =
        std::filesystem::path(DRAV_EXPORT_TEST_DIR) / "expected" / name;
    const char* write = std::getenv("DRAV_WRITE_OUTCOMES");
    if (write && std::string(write) == "1") {
        std::filesystem::create_directories(expected.parent_path());
        std::ofstream(expected, std::ios::binary) << text;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(expected))
        << expected << " is missing; run the test with DRAV_WRITE_OUTCOMES=1 to write it";
    EXPECT_EQ(text, ReadFile(expected));
}
