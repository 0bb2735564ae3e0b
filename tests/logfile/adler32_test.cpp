// The vector Adler-32 against zlib's and the plain byte-wise sums: every
// length round the 32-byte blocks and the runs between reductions, every
// alignment, checksums to continue from at the top of their range, and
// bytes that make the sums as large as they get.

#include "logfile/adler32.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <vector>

namespace {

uint32_t Zlib(uint32_t adler, const unsigned char* p, size_t n)
{
    return uint32_t(adler32_z(adler, p, n));
}

TEST(Adler32, AgreesWithZlibEverywhere)
{
    std::mt19937 random(7);
    std::vector<unsigned char> noise(70000 + 64);
    for (unsigned char& c : noise)
        c = static_cast<unsigned char>(random());
    std::vector<unsigned char> full(70000 + 64, 0xFF);

    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 300; ++n)
        lengths.push_back(n);
    for (size_t run : {5552, 2 * 5552, 3 * 5552})
        for (size_t n = run - 40; n <= run + 40; ++n)
            lengths.push_back(n);
    lengths.push_back(70000);
    // 1: no bytes yet; the others continue a checksum with both sums near the modulus.
    const uint32_t starts[] = {1, 0xfff0fff0, 0x0000fff0, 0xfff00001, 0x12345678 % 65521};

    for (const auto* bytes : {&noise, &full}) {
        for (size_t offset : {0, 1, 7, 31}) {
            for (size_t n : lengths) {
                for (uint32_t start : starts) {
                    const unsigned char* p = bytes->data() + offset;
                    const uint32_t expected = Zlib(start, p, n);
                    ASSERT_EQ(Adler32(start, p, n), expected)
                        << "length " << n << " offset " << offset << " from " << start;
                    ASSERT_EQ(Adler32Bytewise(start, p, n), expected)
                        << "length " << n << " offset " << offset << " from " << start;
                }
            }
        }
    }
}

TEST(Adler32, PiecesContinueEachOther)
{
    std::mt19937 random(11);
    std::vector<unsigned char> bytes(20000);
    for (unsigned char& c : bytes)
        c = static_cast<unsigned char>(random());
    const uint32_t whole = Zlib(1, bytes.data(), bytes.size());
    for (size_t cut : {size_t(1), size_t(33), size_t(5552), size_t(12345)}) {
        const uint32_t first = Adler32(1, bytes.data(), cut);
        EXPECT_EQ(Adler32(first, bytes.data() + cut, bytes.size() - cut), whole) << cut;
    }
}

} // namespace
