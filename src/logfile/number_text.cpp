#include "logfile/number_text.h"

#include "logfile/number_scan.h"

#include "logfile/classic_number.h"
#include "logfile/text_codec.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Numbers that from_chars cannot represent (underflow, overflow) are decided
// the way the stream decides them: strtod in the C locale, where an infinite
// result fails and anything finite, even after underflow, is kept.
bool SlowConvert(std::string_view text, double& out)
{
    std::string copy(text);
    char* end = nullptr;
    double v = ClassicStrtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size())
        return false;
    if (std::isinf(v))
        return false;
    out = v;
    return true;
}

const double kScaleToSixDigits[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

} // namespace

const char* number_scan::ConvertSlowly(const char* start, const char* mantissa, const char* end,
                                       bool negative, double& out)
{
    double v = 0;
    auto res = std::from_chars(mantissa, end, v, std::chars_format::general);
    if (res.ec == std::errc() && res.ptr == end) {
        out = negative ? -v : v;
        return end;
    }
    return SlowConvert(std::string_view(start, end - start), out) ? end : nullptr;
}

const char* ScanNumber(const char* p, const char* end, double& out)
{
    return number_scan::Scan<true>(p, end, out);
}

const char* ScanNumberTerminated(const char* p, double& out)
{
    return number_scan::Scan<false>(p, nullptr, out);
}

bool ParseNumber(std::string_view text, double& out)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && IsTrimSpace(*p))
        ++p;
    double v;
    const char* stop = ScanNumber(p, end, v);
    if (!stop || stop != end)
        return false;
    out = v;
    return true;
}

namespace {

// The digits of n (1 to 999999) with a point before the last `decimals`, and
// zeros in front where the number is below 1. The six digits are taken
// apart independently of each other, not in a chain of divisions, and are
// copied eight bytes at a time: `out` has room for 20 bytes.
size_t WriteFixed(uint32_t n, int decimals, char* out)
{
    char all[16] = {char('0' + n / 100000),   char('0' + n / 10000 % 10), char('0' + n / 1000 % 10),
                    char('0' + n / 100 % 10), char('0' + n / 10 % 10),    char('0' + n % 10)};
    const int len = n >= 100000  ? 6
                    : n >= 10000 ? 5
                    : n >= 1000  ? 4
                    : n >= 100   ? 3
                    : n >= 10    ? 2
                                 : 1;
    const char* digits = all + (6 - len);
    if (decimals >= len) {
        // 0.000ddd: at most "0." and three zeros before the digits.
        std::memcpy(out, "0.00000", 8);
        const size_t pos = size_t(2 + decimals - len);
        std::memcpy(out + pos, digits, 8);
        return pos + size_t(len);
    }
    const int intLen = len - decimals;
    std::memcpy(out, digits, 8);
    if (decimals == 0)
        return size_t(intLen);
    out[intLen] = '.';
    std::memcpy(out + intLen + 1, digits + intLen, 8);
    return size_t(len + 1);
}

} // namespace

size_t FormatDefaultExact(double value, char* buffer)
{
    auto res = std::to_chars(buffer, buffer + 31, value, std::chars_format::general, 6);
    *res.ptr = '\0';
    return res.ptr - buffer;
}

size_t FormatDefault(double value, char* buffer)
{
    // Between 1e-4 and 1e6 "%g" writes six significant digits in fixed
    // notation. Scaled into [1e5, 1e6), the value rounds to its six digits
    // with one multiplication (an exact power of ten; the product is off by
    // at most 2^-33), unless it lies that close to halfway between two
    // integers: then the exact conversion decides.
    const double a = std::fabs(value);
    if (a >= 1e-4 && a < 1e6) {
        // A few comparisons, not a loop whose end the processor must guess.
        const int decade =
            a >= 1e1 ? (a >= 1e3 ? (a >= 1e4 ? (a >= 1e5 ? 9 : 8) : 7) : (a >= 1e2 ? 6 : 5))
                     : (a >= 1e-1 ? (a >= 1e0 ? 4 : 3) : (a >= 1e-2 ? 2 : (a >= 1e-3 ? 1 : 0)));
        const int decimals = 9 - decade; // places of the last of six digits
        const double scaled = a * kScaleToSixDigits[decimals];
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        if (scaled >= 1e5 && std::fabs(fraction - 0.5) > 1e-6) {
            uint32_t n = uint32_t(whole) + (fraction > 0.5 ? 1 : 0);
            if (n < 1000000) {
                int places = decimals;
                while (places > 0 && n % 10 == 0) {
                    n /= 10;
                    --places;
                }
                size_t pos = 0;
                if (std::signbit(value))
                    buffer[pos++] = '-';
                pos += WriteFixed(n, places, buffer + pos);
                buffer[pos] = '\0';
                return pos;
            }
        }
    } else if (value == 0) {
        const size_t pos = std::signbit(value) ? 2 : 1;
        std::memcpy(buffer, std::signbit(value) ? "-0" : "0", pos + 1);
        return pos;
    }
    return FormatDefaultExact(value, buffer);
}

size_t FormatRoundTrip(double value, char* buffer)
{
    auto res = std::to_chars(buffer, buffer + 31, value);
    *res.ptr = '\0';
    return res.ptr - buffer;
}
