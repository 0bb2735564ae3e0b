#include "logfile/adler32.h"

#include <zlib.h>

// Not on Windows: its compilers do not keep the stack aligned for 32-byte vectors.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(_WIN32)
#include <immintrin.h>
#define DRAV_ADLER_VECTOR 1
#endif

namespace {

constexpr uint32_t kModulus = 65521;
// The most bytes whose sums fit 32 bits before they must be reduced.
constexpr size_t kMaxRun = 5552;

uint32_t Continue(uint32_t adler, const unsigned char* p, size_t n)
{
    uint32_t a = adler & 0xffff;
    uint32_t b = adler >> 16;
    while (n > 0) {
        const size_t run = n < kMaxRun ? n : kMaxRun;
        for (size_t i = 0; i < run; ++i) {
            a += p[i];
            b += a;
        }
        a %= kModulus;
        b %= kModulus;
        p += run;
        n -= run;
    }
    return (b << 16) | a;
}

#ifdef DRAV_ADLER_VECTOR

__attribute__((target("avx2"))) uint64_t Sum32(__m256i v)
{
    uint32_t lanes[8];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), v);
    uint64_t sum = 0;
    for (uint32_t lane : lanes)
        sum += lane;
    return sum;
}

// Over 32 bytes c[0..31] the sum of sums grows by 32 times the running sum
// before them plus c[i] weighted 32 - i; the running sums before each block
// are gathered in `before`, so the loop needs no reduction of its own.
__attribute__((target("avx2"))) uint32_t ContinueAvx2(uint32_t adler, const unsigned char* p,
                                                      size_t n)
{
    uint32_t a = adler & 0xffff;
    uint32_t b = adler >> 16;
    const __m256i weights =
        _mm256_set_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                        22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32);
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i zero = _mm256_setzero_si256();
    constexpr size_t kBlocksPerRun = kMaxRun / 32;
    while (n >= 32) {
        size_t blocks = n / 32;
        if (blocks > kBlocksPerRun)
            blocks = kBlocksPerRun;
        __m256i sums = zero;
        __m256i before = zero;
        __m256i weighted = zero;
        for (size_t k = 0; k < blocks; ++k) {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            before = _mm256_add_epi32(before, sums);
            sums = _mm256_add_epi32(sums, _mm256_sad_epu8(bytes, zero));
            weighted = _mm256_add_epi32(
                weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, weights), ones));
            p += 32;
        }
        const uint64_t b64 =
            uint64_t(b) + uint64_t(a) * 32 * blocks + 32 * Sum32(before) + Sum32(weighted);
        const uint64_t a64 = uint64_t(a) + Sum32(sums);
        a = uint32_t(a64 % kModulus);
        b = uint32_t(b64 % kModulus);
        n -= blocks * 32;
    }
    return Continue((b << 16) | a, p, n);
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

} // namespace

uint32_t Adler32(uint32_t adler, const void* data, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
#ifdef DRAV_ADLER_VECTOR
    if (size >= 64 && HasAvx2())
        return ContinueAvx2(adler, p, size);
#endif
    return uint32_t(adler32_z(adler, p, size));
}

uint32_t Adler32Bytewise(uint32_t adler, const void* data, size_t size)
{
    return Continue(adler, static_cast<const unsigned char*>(data), size);
}
