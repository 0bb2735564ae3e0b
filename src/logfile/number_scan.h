#pragma once

// The number scan of number_text.h, inline so that the row loop of a table
// (plain_rows.cpp) keeps its state in registers from one cell to the next.
// Only the rare numbers the exact fast path cannot decide leave it.

#include <cstddef>
#include <cstdint>

namespace number_scan {

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// The number [start, end) that the fast path could not decide (its digits
/// from `mantissa` on); returns `end`, or nullptr when it is none.
const char* ConvertSlowly(const char* start, const char* mantissa, const char* end, bool negative,
                          double& out);

/// Bounded: stop at `end`. Unbounded: the text is followed by a byte that
/// cannot continue a number, which saves a comparison per character in the
/// per-cell loop.
template <bool Bounded> inline const char* Scan(const char* p, const char* end, double& out)
{
    auto more = [&](const char* q) { return !Bounded || q < end; };
    // Grammar the stream collects: [+-] digits [. digits] [(e|E) [+-] digits],
    // with at least one mantissa digit and, after an exponent mark, at least one digit.
    const char* start = p;
    bool negative = false;
    if (more(p) && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* mantissa = p;
    // Digits are gathered as they are checked, for the exact fast path below;
    // past 19 digits the value may wrap, and the slow path decides.
    uint64_t digitsValue = 0;
    const char* intStart = p;
    while (more(p) && IsDigit(*p))
        digitsValue = digitsValue * 10 + uint64_t(*p++ - '0');
    size_t digits = size_t(p - intStart);
    int scale = 0;
    if (more(p) && *p == '.') {
        ++p;
        const char* fracStart = p;
        while (more(p) && IsDigit(*p))
            digitsValue = digitsValue * 10 + uint64_t(*p++ - '0');
        scale = -int(p - fracStart);
        digits += size_t(p - fracStart);
    }
    if (digits == 0)
        return nullptr;
    if (more(p) && (*p == 'e' || *p == 'E')) {
        ++p;
        bool expNegative = false;
        if (more(p) && (*p == '+' || *p == '-')) {
            expNegative = *p == '-';
            ++p;
        }
        const char* expDigits = p;
        int exponent = 0;
        while (more(p) && IsDigit(*p)) {
            if (exponent < 100000)
                exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        if (p == expDigits)
            return nullptr;
        scale += expNegative ? -exponent : exponent;
    }

    // Exact fast path: a mantissa below 2^53 and a power of ten up to 1e22 are
    // both exact doubles, so one multiplication or division rounds correctly.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (digits <= 19 && digitsValue < (uint64_t(1) << 53) && scale >= -22 && scale <= 22) {
        double v = double(digitsValue);
        v = scale < 0 ? v / kPow10[-scale] : v * kPow10[scale];
        out = negative ? -v : v;
        return p;
    }
    return ConvertSlowly(start, mantissa, p, negative, out);
}

} // namespace number_scan
