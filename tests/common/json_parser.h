#pragma once

// A strict JSON reader (RFC 8259) for checking what the programs write: it
// takes nothing a conforming reader would refuse, so output that only looks
// right does not pass.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct JsonValue
{
    enum class Type
    {
        Null,
        Bool,
        Number,
        String,
        Array,
        Object
    };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string text; ///< a string's UTF-8 bytes, escapes resolved
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members; ///< in the order written

    /// The member of an object; throws std::runtime_error when there is none.
    const JsonValue& operator[](const std::string& key) const;
    /// The element of an array; throws std::runtime_error when there is none.
    const JsonValue& operator[](size_t index) const;
};

/// Reads one JSON text (surrounding white space allowed); throws
/// std::runtime_error naming the byte offset on anything that is not JSON:
/// unescaped control characters, bad escapes or UTF-8, lone surrogates,
/// duplicate keys, numbers outside the grammar, trailing commas or text.
JsonValue ParseJson(std::string_view text);
