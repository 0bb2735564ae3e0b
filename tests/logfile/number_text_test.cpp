/*
 * Checks ParseNumber and FormatDefault against the standard streams in the classic locale. Each
 * parse case goes through StreamReadsNumber and ParseNumber, and both must agree with the table on
 * whether the text is a number; where it is, value and sign must match. FormatDefault is compared
 * with StreamFormat over a table, and then with FormatDefaultExact over hand-picked and generated
 * doubles. The generated ones come from a fixed seed, so a failure can be repeated.
 */
#include "logfile/number_text.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the instrument's own tools accept as a number: a classic-locale input
// stream reads one double and stops exactly at the end of the text.
bool StreamReadsNumber(const std::string& text, double& value)
{
    std::istringstream in(text);
    // Set before reading, as the global locale could otherwise supply a decimal comma.
    in.imbue(std::locale::classic());
    in >> value;
    // eofbit alone means that a number was read and nothing is left. For "12 kg" reading stops
    // before the end and no bit is set; for "" or "1e400" failbit is set as well.
    return in.rdstate() == std::ios::eofbit;
}

std::string StreamFormat(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // A fresh stream has a precision of six and neither fixed nor scientific set, so 123456789
    // comes out as 1.23457e+08.
    out << value;
    return out.str();
}

struct NumberCase
{
    std::string text;
    bool number;
    const char* why;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NumberCase. Without it the bytes of the struct would be printed.
void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.why;
}

class ParseNumberTest : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(ParseNumberTest, AgreesWithClassicStream)
{
    const NumberCase& c = GetParam();
    double streamValue = 0;
    const bool streamNumber = StreamReadsNumber(c.text, streamValue);
    // The table states the intent; the stream is the authority. Both must agree
    // or the case itself is wrong.
    ASSERT_EQ(streamNumber, c.number) << "table disagrees with the stream: " << c.why;

    // A value that no case holds: if ParseNumber returned true without storing a result, the
    // comparison below would show it.
    double value = -12345.0;
    const bool number = ParseNumber(c.text, value);
    EXPECT_EQ(number, c.number) << c.why;
    if (number && streamNumber) {
        EXPECT_EQ(value, streamValue) << c.why;
        // Since 0.0 == -0.0 is true, comparing the values can't tell "-0" from "0"; the sign bit
        // can.
        EXPECT_EQ(std::signbit(value), std::signbit(streamValue)) << c.why;
    }
}

// As an integer this is about 7.8e399, past the largest double at about 1.8e308; after "0." the
// same digits are just a long fraction near 0.78.
const std::string kLongDigits(400, '7');

// Too large fails but too small is accepted: 1e400 is no number, 1e-400 is one. Several cases sit
// on rounding limits. 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the
// even one, 9007199254740992. 4503599627370497.5 lies midway between 2^52 + 1 and 2^52 + 2 and
// becomes 4503599627370498. 7.2057594037927933e16 is three below 2^56, where doubles are 8 apart,
// so it rounds up to 2^56.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseNumberTest,
    ::testing::Values(
        NumberCase{"12.5", true, "plain decimal"},
        NumberCase{"1,5", false, "decimal comma is not read"},
        NumberCase{"12 kg", false, "trailing unit left unread"},
        NumberCase{"0x10", false, "no hexadecimal"},
        NumberCase{"0x1p3", false, "no hexadecimal float"},
        NumberCase{"nan", false, "the stream does not read nan"},
        NumberCase{"NaN", false, "nor in any case"}, NumberCase{"inf", false, "nor infinity"},
        NumberCase{"-infinity", false, "nor signed infinity"},
        NumberCase{"+5", true, "explicit plus sign"}, NumberCase{"-5", true, "minus sign"},
        NumberCase{"5.", true, "point without fraction digits"},
        NumberCase{".5", true, "fraction without integer digits"},
        NumberCase{"+.5", true, "sign then point"}, NumberCase{"5.e3", true, "point then exponent"},
        NumberCase{"1e5", true, "exponent"},
        NumberCase{"1E+05", true, "upper-case exponent with sign and zero"},
        NumberCase{"1e-5", true, "negative exponent"},
        NumberCase{"1e", false, "exponent mark without digits"},
        NumberCase{"1e+", false, "exponent sign without digits"},
        NumberCase{"1e5.5", false, "fractional exponent"},
        NumberCase{"E5", false, "exponent without mantissa"},
        NumberCase{"e5", false, "lower-case exponent without mantissa"},
        NumberCase{".e5", false, "point only, then exponent"}, NumberCase{".", false, "lone point"},
        NumberCase{"-", false, "lone minus"}, NumberCase{"+", false, "lone plus"},
        NumberCase{"+-5", false, "two signs"}, NumberCase{"--5", false, "doubled sign"},
        NumberCase{"- 5", false, "blank after the sign"},
        NumberCase{"1e400", false, "overflow fails the stream"},
        NumberCase{"-1e400", false, "negative overflow fails too"},
        NumberCase{"1.8e308", false, "just past the largest double"},
        NumberCase{"1.7976931348623157e308", true, "the largest double"},
        NumberCase{"1e-400", true, "underflow to zero is kept"},
        NumberCase{"1e-310", true, "subnormal is kept"},
        NumberCase{"4.9406564584124654e-324", true, "smallest subnormal"},
        NumberCase{"1e99999999999999999999", false, "exponent too large to hold"},
        NumberCase{"0e99999999999999999999", true, "zero with huge exponent"},
        NumberCase{"1e-99999999999999999999", true, "huge negative exponent underflows"},
        NumberCase{"1e0000000000000000000000005", true, "exponent with many leading zeros"},
        NumberCase{"  12", true, "leading blanks skipped"},
        NumberCase{"\t\n12", true, "leading tab and line feed skipped"},
        NumberCase{"12 ", false, "trailing blank left unread"},
        NumberCase{"12\t", false, "trailing tab left unread"},
        NumberCase{"007", true, "leading zeros"},
        NumberCase{"-0", true, "negative zero keeps its sign"},
        NumberCase{"-0.0e0", true, "negative zero in long form"},
        NumberCase{"1.2.3", false, "two points"}, NumberCase{"", false, "empty text"},
        NumberCase{"   ", false, "blanks only"}, NumberCase{"---", false, "status mark"},
        NumberCase{"E05", false, "instrument error code"},
        NumberCase{"12.5\xC2\xB0", false, "trailing degree sign"},
        NumberCase{kLongDigits, false, "400 digits overflow"},
        NumberCase{"0." + kLongDigits, true, "400 fraction digits"},
        NumberCase{"0." + std::string(400, '0') + "1", true, "underflowing long fraction"},
        NumberCase{std::string(400, '0') + "1", true, "400 leading zeros"},
        NumberCase{"123456789012345678901234567890", true, "more digits than a double holds"},
        NumberCase{"0.1000000000000000055511151231257827021181583404541015625", true,
                   "exact binary value of 0.1"},
        NumberCase{"9007199254740991", true, "largest integer a double holds exactly"},
        NumberCase{"9007199254740993", true, "one past it rounds to even"},
        NumberCase{"9999999999999999999", true, "nineteen digits, past 2^53"},
        NumberCase{"99999999999999999999", true, "twenty digits"},
        NumberCase{"1e22", true, "largest exact power of ten"},
        NumberCase{"1e23", true, "first inexact power of ten"},
        NumberCase{"12345e-22", true, "small mantissa, exact power"},
        NumberCase{"1.5e-22", true, "scale just past the exact powers"},
        NumberCase{"4503599627370497.5", true, "halfway case past 2^52"},
        NumberCase{"2.2250738585072011e-308", true, "just below the smallest normal"},
        NumberCase{"7.2057594037927933e16", true, "rounds up to a power of two"}));

TEST(ParseNumber, ReadsOnlyTheGivenRange)
{
    // Fields are views into a line; the digits after the view must not count.
    const std::string line = "12,34";
    double v = 0;
    // The byte after the view is a comma and not a zero, so ParseNumber must take the end from the
    // view's length. Read as a whole, "12,34" would be refused.
    ASSERT_TRUE(ParseNumber(std::string_view(line.data(), 2), v));
    EXPECT_EQ(v, 12.0);
}

class FormatDefaultTest : public ::testing::TestWithParam<double>
{
};

TEST_P(FormatDefaultTest, AgreesWithClassicStream)
{
    // Six significant digits need 13 characters at most, as in -1.79769e+308, so 32 leave room for
    // the zero byte. The returned length doesn't count that byte, which the last check looks for
    // at buf[n].
    char buf[32];
    const size_t n = FormatDefault(GetParam(), buf);
    EXPECT_EQ(std::string(buf, n), StreamFormat(GetParam()));
    EXPECT_EQ(buf[n], '\0');
}

// The notation follows the rounded value: 999999 stays as it is, while 999999.5 rounds up to a
// seventh digit and becomes 1e+06. At the low end 0.0001 is written out and 0.00001 becomes 1e-05.
// 1234565 and 1234575 are exact halfway cases and go to the even digit, 1.23456e+06 and
// 1.23458e+06.
INSTANTIATE_TEST_SUITE_P(Table, FormatDefaultTest,
                         ::testing::Values(0.0, -0.0, 1.0, -1.0, 0.1, 1.5, 12.5, 100.2, 114.3,
                                           100000.0, 999999.0, 999999.5, 1000000.0, 1234565.0,
                                           1234575.0, 123456789.0, 0.0001, 0.00001, 1.23456789e-5,
                                           0.000123456789, 1e100, 1e-100, 1e-310, DBL_MAX, -DBL_MAX,
                                           DBL_MIN, -DBL_MIN, 4.9406564584124654e-324, 2.5, 0.5,
                                           99999.95, 1.0 / 3.0, -2.0 / 3.0,
                                           std::numeric_limits<double>::infinity(),
                                           -std::numeric_limits<double>::infinity()));

// The quick conversion against the general one, where it is most likely to
// go wrong: halfway cases exact in binary (rounded to even) and not (decided
// by the exact value), carries into the next decade, the ends of the range
// it handles, and values that only just miss a short decimal.
TEST(FormatDefault, AgreesWithTheGeneralConversion)
{
    // With six digits 123456.5 goes down to 123456 and 123457.5 up to 123458, both ties being
    // exact in binary. 12.34565 has no exact binary form, so the stored value decides, not the
    // written decimal. nextafter gives the direct neighbours of the limits. NaN can be in the list
    // because the texts are compared, not the values.
    std::vector<double> values = {123456.5,
                                  123457.5,
                                  -123456.5,
                                  0.5,
                                  1.5,
                                  2.5,
                                  12.34565,
                                  1.000005,
                                  0.1234565,
                                  99999.95,
                                  999999.4999999,
                                  999999.5,
                                  999999.49999999994,
                                  9.999995,
                                  9.9999949999,
                                  0.000999999,
                                  0.00099999949,
                                  0.0009999995,
                                  0.0001,
                                  0.00009999999,
                                  0.000100000049,
                                  0.00010000005,
                                  1e-4 * (1 - 1e-16),
                                  1e6 * (1 - 1e-17),
                                  0.1 + 0.2,
                                  1.0 / 3.0,
                                  44.831,
                                  1482.0,
                                  123457.753,
                                  1.5150,
                                  5e-5,
                                  3e-5,
                                  1e5,
                                  1e-3,
                                  1e-2,
                                  1e-1,
                                  1e0,
                                  1e1,
                                  1e2,
                                  1e3,
                                  1e4,
                                  0.30000000000000004,
                                  4503599627370496.5,
                                  1e15,
                                  std::nextafter(1e5, 0.0),
                                  std::nextafter(1e-4, 0.0),
                                  std::nextafter(1e-4, 1.0),
                                  std::nextafter(1e6, 0.0),
                                  std::nextafter(0.0, 1.0),
                                  std::numeric_limits<double>::quiet_NaN()};
    // Decimals as a file holds them, and arbitrary doubles, from a fixed seed.
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 200000; ++i) {
        // One to nine digits, so that many mantissas have more than the six that are kept and must
        // be rounded.
        const int digits = int(random() % 9) + 1;
        const uint64_t mantissa = random() % uint64_t(std::pow(10.0, digits));
        // The scale runs from -8 to 5: a mantissa of 447 with scale -2 gives about 4.47.
        const int scale = int(random() % 14) - 8;
        const double v = double(mantissa) * std::pow(10.0, scale);
        values.push_back(random() % 2 ? v : -v);
        double bits;
        // The shifted sum fills the exponent bits above the 52 random fraction bits left by
        // random() >> 12. It stays below 0x7ff, so the sign bit is zero and neither infinity nor
        // NaN can arise.
        const uint64_t raw = (uint64_t(0x3ef) + random() % 0x1e) << 52 | (random() >> 12);
        std::memcpy(&bits, &raw, sizeof bits); // about 1e-5 to 1e7
        values.push_back(bits);
    }
    size_t failures = 0;
    for (double v : values) {
        char fast[32];
        char exact[32];
        const size_t n = FormatDefault(v, fast);
        const size_t m = FormatDefaultExact(v, exact);
        // The counter goes up only on a mismatch, since && skips it otherwise, and it goes on
        // counting past ten while the messages stop there. hexfloat shows the exact double, which
        // six digits could not.
        if (std::string(fast, n) != std::string(exact, m) && ++failures <= 10)
            ADD_FAILURE() << std::string(fast, n) << " instead of " << std::string(exact, m)
                          << " for " << std::hexfloat << v;
    }
    EXPECT_EQ(failures, 0u);
}

} // namespace
