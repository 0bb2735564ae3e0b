// The strict JSON reader the dump tests check the tool's output with: a
// reader that took broken text would let broken output pass.

#include "json_parser.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Feeds the parser one document that holds every kind of JSON value, then a table of broken texts
// that must each throw std::runtime_error. The tests of the dump rely on both halves: values must
// come back exactly, and malformed output must not slip through.
TEST(JsonParser, ReadsEveryKindOfValue)
{
    const JsonValue v = ParseJson(
        " {\"a\": [1, -0.5, 2e3, 1E-2, true, false, null, {}, []], \"s\": \"x\\\"\\\\\\/\\b\\f\\n"
        "\\r\\t\\u0001\\u00e4\\u20AC\\ud834\\udd1e\xc3\x9f\"}\n");
    ASSERT_EQ(v.type, JsonValue::Type::Object);
    const JsonValue& a = v["a"];
    ASSERT_EQ(a.items.size(), 9u);
    EXPECT_EQ(a[0].number, 1);
    EXPECT_EQ(a[1].number, -0.5);
    EXPECT_EQ(a[2].number, 2000);
    EXPECT_EQ(a[3].number, 0.01);
    EXPECT_TRUE(a[4].boolean);
    EXPECT_EQ(a[5].type, JsonValue::Type::Bool);
    EXPECT_FALSE(a[5].boolean);
    EXPECT_EQ(a[6].type, JsonValue::Type::Null);
    EXPECT_EQ(a[7].type, JsonValue::Type::Object);
    EXPECT_EQ(a[8].type, JsonValue::Type::Array);
    EXPECT_EQ(v["s"].text, "x\"\\/\b\f\n\r\t\x01\xc3\xa4\xe2\x82\xac\xf0\x9d\x84\x9e\xc3\x9f");
    EXPECT_THROW(v["missing"], std::runtime_error);
    // The array has nine items, so 9 is the first index past the end.
    EXPECT_THROW(a[9], std::runtime_error);
}

TEST(JsonParser, RefusesWhatIsNotJson)
{
    const struct
    {
        // Each text reaches the parser through C++ escapes first, so "\\x41" is a backslash and
        // x41 in the JSON, while "\x01" is the control byte itself.
        const char* text;
        const char* why;
    } cases[] = {
        {"", "nothing"},
        {"\"a\"b\"", "an unescaped quote ends the string early"},
        {"\"a\\\"", "an escaped quote does not end it"},
        {"\"a\tb\"", "a raw tab"},
        {"\"a\x01\"", "a raw control character"},
        {"\"\\x41\"", "an escape JSON does not have"},
        {"\"\\u00g1\"", "a bad hex digit"},
        {"\"\\ud834\"", "a high surrogate alone"},
        {"\"\\udd1e\"", "a low surrogate alone"},
        {"\"\\ud834\\u0041\"", "a high surrogate before no low one"},
        {"\"\xdf\"", "Windows-1252 instead of UTF-8"},
        {"\"\xc0\xaf\"", "an overlong UTF-8 form"},
        {"\"\xed\xa0\x80\"", "a surrogate in UTF-8"},
        {"[1,]", "a trailing comma"},
        {"{\"a\":1,}", "a trailing comma in an object"},
        {"{\"a\":1,\"a\":2}", "a key twice"},
        {"{a:1}", "a key without quotes"},
        {"[01]", "a leading zero"},
        {"[1.]", "a point without digits"},
        {"[.5]", "no digit before the point"},
        {"[+1]", "a plus sign"},
        {"[1e]", "an empty exponent"},
        {"[NaN]", "not a number"},
        {"[1e999]", "out of range"},
        {"[True]", "a capital letter"},
        {"[1] [2]", "two values"},
        {"[1", "an open array"},
    };
    // The reason is printed on failure, since several of the texts are hard to tell apart by eye.
    for (const auto& c : cases)
        EXPECT_THROW(ParseJson(c.text), std::runtime_error) << c.why;
}

} // namespace
