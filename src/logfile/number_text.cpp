#include "number_text.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>

namespace {

bool IsStreamSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Numbers that from_chars cannot represent (underflow, overflow) are decided
// the way the stream decides them: strtod in the C locale, where an infinite
// result fails and anything finite, even after underflow, is kept.
bool SlowConvert(std::string_view text, double& out)
{
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    std::string copy(text);
    char* end = nullptr;
    double v = strtod_l(copy.c_str(), &end, cLocale);
    if (end != copy.c_str() + copy.size())
        return false;
    if (std::isinf(v))
        return false;
    out = v;
    return true;
}

} // namespace

bool ParseNumber(std::string_view text, double& out)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && IsStreamSpace(*p))
        ++p;
    // Grammar the stream collects: [+-] digits [. digits] [(e|E) [+-] digits],
    // with at least one mantissa digit and, after an exponent mark, at least one digit.
    const char* start = p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* mantissa = p;
    size_t digits = 0;
    while (p < end && IsDigit(*p)) {
        ++p;
        ++digits;
    }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && IsDigit(*p)) {
            ++p;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        const char* expDigits = p;
        while (p < end && IsDigit(*p))
            ++p;
        if (p == expDigits)
            return false;
    }
    if (p != end)
        return false;

    double v = 0;
    auto res = std::from_chars(mantissa, end, v, std::chars_format::general);
    if (res.ec == std::errc() && res.ptr == end) {
        out = negative ? -v : v;
        return true;
    }
    return SlowConvert(std::string_view(start, end - start), out);
}

size_t FormatDefault(double value, char* buffer)
{
    auto res = std::to_chars(buffer, buffer + 31, value, std::chars_format::general, 6);
    *res.ptr = '\0';
    return res.ptr - buffer;
}

size_t FormatRoundTrip(double value, char* buffer)
{
    auto res = std::to_chars(buffer, buffer + 31, value);
    *res.ptr = '\0';
    return res.ptr - buffer;
}
