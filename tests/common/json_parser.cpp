/*
 * Turns JSON text into a JsonValue tree by recursive descent with a single cursor. ParseJson
 * builds a Reader for one Document call; Value picks a parser by the first character, and Object
 * and Array call Value again one level deeper. The parsers share m_pos and leave it just behind
 * what they consumed. Bad input ends in Fail, which throws, so no half-read tree reaches the
 * caller.
 */
#include "json_parser.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

namespace {

// Holds a view of the text, not a copy, so the text has to outlive the reader, as it does within
// ParseJson.
class Reader
{
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    JsonValue Document()
    {
        JsonValue value = Value(0);
        Blank();
        if (m_pos != m_text.size())
            Fail("text after the value");
        return value;
    }

private:
    // Reports where the cursor stands at the throw, which can be behind the culprit: a duplicate
    // key is noticed only after its closing quote. Callers rely on it not returning; Raw would
    // otherwise go on with len unset.
    [[noreturn]] void Fail(const char* what) const
    {
        throw std::runtime_error("JSON: " + std::string(what) + " at byte " +
                                 std::to_string(m_pos));
    }

    bool AtEnd() const { return m_pos >= m_text.size(); }
    // A NUL byte in the text looks the same as the end here, so code that must tell them apart
    // asks AtEnd() too.
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }

    void Blank()
    {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++m_pos;
    }

    void Expect(char c)
    {
        if (AtEnd() || Peek() != c)
            Fail((std::string("'") + c + "' expected").c_str());
        ++m_pos;
    }

    JsonValue Value(int depth)
    {
        // Bounds the recursion, and with it the stack. The outermost value has depth 0, so a
        // number inside 200 arrays is read and one inside 201 is refused.
        if (depth > 200)
            Fail("nested too deeply");
        Blank();
        JsonValue v;
        if (AtEnd())
            Fail("value expected");
        switch (Peek()) {
        case '{':
            Object(v, depth);
            break;
        case '[':
            Array(v, depth);
            break;
        case '"':
            v.type = JsonValue::Type::String;
            v.text = String();
            break;
        case 't':
            Word("true", v, JsonValue::Type::Bool, true);
            break;
        case 'f':
            Word("false", v, JsonValue::Type::Bool, false);
            break;
        case 'n':
            Word("null", v, JsonValue::Type::Null, false);
            break;
        default:
            // Any other character lands here too, so "value expected" for a stray ']' or letter
            // comes from Number.
            Number(v);
        }
        return v;
    }

    void Word(std::string_view word, JsonValue& v, JsonValue::Type type, bool boolean)
    {
        // Compares only the word's own length: "truex" passes here and fails in the caller, which
        // finds "x" where the text should end or a ',' or bracket should stand. Near the end
        // substr() is cut short and so compares unequal.
        if (m_text.substr(m_pos, word.size()) != word)
            Fail("unknown word");
        m_pos += word.size();
        v.type = type;
        v.boolean = boolean;
    }

    void Object(JsonValue& v, int depth)
    {
        v.type = JsonValue::Type::Object;
        Expect('{');
        Blank();
        // The empty object is settled before the loop, because after a comma a key is required:
        // {"a":1,} fails on the '}'.
        if (Peek() == '}') {
            ++m_pos;
            return;
        }
        for (;;) {
            Blank();
            if (Peek() != '"')
                Fail("key expected");
            std::string key = String();
            for (const auto& member : v.members)
                if (member.first == key)
                    Fail("duplicate key");
            Blank();
            Expect(':');
            v.members.emplace_back(std::move(key), Value(depth + 1));
            Blank();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            Expect('}');
            return;
        }
    }

    void Array(JsonValue& v, int depth)
    {
        v.type = JsonValue::Type::Array;
        Expect('[');
        Blank();
        // Only here may ']' stand in place of an element; in the loop, Value refuses it, so [1,]
        // fails.
        if (Peek() == ']') {
            ++m_pos;
            return;
        }
        for (;;) {
            v.items.push_back(Value(depth + 1));
            Blank();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            Expect(']');
            return;
        }
    }

    size_t Digits()
    {
        const size_t begin = m_pos;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9')
            ++m_pos;
        return m_pos - begin;
    }

    // Walks the JSON grammar by hand before converting, since from_chars alone is laxer and would
    // take "1." or "01".
    void Number(JsonValue& v)
    {
        const size_t begin = m_pos;
        if (Peek() == '-')
            ++m_pos;
        if (Peek() == '0' && !AtEnd())
            ++m_pos; // no leading zeros: "01" leaves "1" behind as text after the value
        else if (Digits() == 0)
            Fail("value expected");
        if (Peek() == '.' && !AtEnd()) {
            ++m_pos;
            if (Digits() == 0)
                Fail("digit expected after '.'");
        }
        if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
            ++m_pos;
            if (!AtEnd() && (Peek() == '+' || Peek() == '-'))
                ++m_pos;
            if (Digits() == 0)
                Fail("digit expected in the exponent");
        }
        const char* first = m_text.data() + begin;
        const char* last = m_text.data() + m_pos;
        // The whole span has to be converted. 1e999 fits the grammar but not a double, and is
        // refused here.
        const auto result = std::from_chars(first, last, v.number);
        if (result.ec != std::errc() || result.ptr != last)
            Fail("number out of range");
        v.type = JsonValue::Type::Number;
    }

    // Shifts in one digit at a time, highest first: "00e9" gives 0xE9.
    unsigned Hex4()
    {
        if (m_text.size() - m_pos < 4)
            Fail("four hex digits expected");
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= unsigned(c - 'A' + 10);
            else
                Fail("four hex digits expected");
        }
        return value;
    }

    // Expects a code point up to 0x10FFFF that is no surrogate, which Escape ensures. U+20AC takes
    // the three-byte branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
    static void AppendUtf8(std::string& out, uint32_t cp)
    {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    // Starts behind the backslash, which String has already consumed.
    void Escape(std::string& out)
    {
        if (AtEnd())
            Fail("escape expected");
        const char c = m_text[m_pos++];
        switch (c) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case '/':
            out += '/';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            uint32_t cp = Hex4();
            if (cp >= 0xDC00 && cp <= 0xDFFF)
                Fail("low surrogate without a high one");
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                if (m_text.substr(m_pos, 2) != "\\u")
                    Fail("high surrogate without a low one");
                m_pos += 2;
                const uint32_t low = Hex4();
                if (low < 0xDC00 || low > 0xDFFF)
                    Fail("high surrogate without a low one");
                // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            AppendUtf8(out, cp);
            break;
        }
        default:
            Fail("unknown escape");
        }
    }

    // One character written as it is: its UTF-8 bytes, checked.
    void Raw(std::string& out)
    {
        const auto lead = static_cast<unsigned char>(m_text[m_pos]);
        size_t len;
        uint32_t cp, min;
        if (lead < 0x80) {
            len = 1, cp = lead, min = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            len = 2, cp = lead & 0x1F, min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            len = 3, cp = lead & 0x0F, min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            len = 4, cp = lead & 0x07, min = 0x10000;
        } else {
            // Continuation bytes without a lead (0x80 to 0xBF) and bytes from 0xF8 up end here.
            Fail("invalid UTF-8");
        }
        // Has to come before the loop, which would otherwise read past the end of a cut-off
        // character.
        if (m_text.size() - m_pos < len)
            Fail("invalid UTF-8");
        for (size_t i = 1; i < len; ++i) {
            const auto next = static_cast<unsigned char>(m_text[m_pos + i]);
            if ((next & 0xC0) != 0x80)
                Fail("invalid UTF-8");
            cp = (cp << 6) | (next & 0x3F);
        }
        // The minimum refuses overlong forms: C0 AF decodes to 0x2F, below the 0x80 that two bytes
        // are for. Surrogates and values past Unicode's end are refused as well.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            Fail("invalid UTF-8");
        out.append(m_text.substr(m_pos, len));
        m_pos += len;
    }

    std::string String()
    {
        Expect('"');
        std::string out;
        for (;;) {
            if (AtEnd())
                Fail("unterminated string");
            // Unsigned, because with a signed char the bytes from 0x80 up would be negative and
            // count as control characters below.
            const auto c = static_cast<unsigned char>(Peek());
            if (c == '"') {
                ++m_pos;
                return out;
            }
            if (c < 0x20)
                Fail("control character in a string");
            if (c == '\\') {
                ++m_pos;
                Escape(out);
            } else {
                Raw(out);
            }
        }
    }

    std::string_view m_text;
    // Never exceeds m_text.size(); the length checks subtract it from the size and would wrap
    // around otherwise.
    size_t m_pos = 0;
};

} // namespace

// The reference points into this tree, so it must not be kept longer than the tree, for instance
// when indexing ParseJson's temporary result directly. A value that is no object throws the same
// error as a missing key.
const JsonValue& JsonValue::operator[](const std::string& key) const
{
    if (type == Type::Object)
        for (const auto& member : members)
            if (member.first == key)
                return member.second;
    throw std::runtime_error("JSON: no member \"" + key + "\"");
}

const JsonValue& JsonValue::operator[](size_t index) const
{
    if (type != Type::Array || index >= items.size())
        throw std::runtime_error("JSON: no element " + std::to_string(index));
    return items[index];
}

JsonValue ParseJson(std::string_view text)
{
    return Reader(text).Document();
}
