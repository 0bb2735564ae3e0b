/*
 * Converts text between raw bytes and wxString, and UTF-16 byte streams to UTF-8. IsValidUtf8 and
 * DecodeBytes judge sequences with the same helper, so bytes that pass the check decode without
 * replacement characters. Bytes that are not UTF-8 are read as Windows-1252, where no input can
 * fail. Going the other way, AppendUtf8 leaves out what it cannot encode and reports it, while
 * Utf16ToUtf8 writes U+FFFD instead. Utf16ToUtf8 keeps a split unit or surrogate pair between Feed
 * calls, so Finish must follow the last one.
 */
#include "logfile/text_codec.h"

#include <cstdint>

namespace {

// Windows-1252 bytes 0x80..0x9F. The five undefined bytes map to the C1
// control of the same value, as the platform that wrote such files does.
const wchar_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Length of the UTF-8 sequence at p, or 0 when it is invalid.
size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    // Read before any length check, so the caller must pass p < end.
    unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    size_t len;
    uint32_t min;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        min = 0x80;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        min = 0x800;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        min = 0x10000;
        cp = c & 0x07;
    } else {
        // A continuation byte (0x80..0xBF) cannot start a sequence, and 0xF8 and above start none.
        return 0;
    }
    // Must come before the loop, which would otherwise read past the end when the text stops
    // inside a character.
    if (size_t(end - p) < len)
        return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Refuses overlong forms, surrogates and values beyond Unicode. C0 AF gives 0x2F, below the
    // 0x80 a two-byte form must reach; ED A0 80 gives 0xD800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

bool IsAscii(std::string_view bytes)
{
    for (unsigned char c : bytes)
        if (c >= 0x80)
            return false;
    return true;
}

bool IsValidUtf8(std::string_view bytes)
{
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    auto end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        size_t len = Utf8SequenceLength(p, end);
        if (len == 0)
            return false;
        p += len;
    }
    return true;
}

// Where wchar_t has 16 bits (Windows), wxString holds UTF-16: a character
// beyond them is a surrogate pair.
constexpr bool kUtf16 = sizeof(wchar_t) == 2;

wxString DecodeBytes(std::string_view bytes, bool utf8)
{
    // Decoded into a reused buffer, so the result is allocated once.
    thread_local std::wstring out;
    out.clear();
    // Enough for any input: a byte gives at most one unit, and a four-byte sequence at most two,
    // so the buffer never grows in the loop.
    out.reserve(bytes.size());
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    auto end = p + bytes.size();
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            out.push_back(wchar_t(c));
            ++p;
        } else if (!utf8) {
            // From 0xA0 up, Windows-1252 and Unicode have the same values; only 0x80..0x9F need
            // the table, so 0x80 takes entry 0, 0x20AC.
            out.push_back(c < 0xA0 ? kCp1252High[c - 0x80] : wchar_t(c));
            ++p;
        } else {
            size_t len = Utf8SequenceLength(p, end);
            if (len == 0) { // caller promised valid UTF-8; never loop forever
                out.push_back(wchar_t(0xFFFD));
                ++p;
                continue;
            }
            uint32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
            for (size_t i = 1; i < len; ++i)
                cp = (cp << 6) | (p[i] & 0x3F);
            // U+1F600 less 0x10000 is 0xF600: the upper bits, 0x3D, give 0xD83D and the lower ten,
            // 0x200, give 0xDE00.
            if (kUtf16 && cp > 0xFFFF) {
                out.push_back(wchar_t(0xD800 + ((cp - 0x10000) >> 10)));
                out.push_back(wchar_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
            } else {
                out.push_back(wchar_t(cp));
            }
            p += len;
        }
    }
    return wxString(out.data(), out.size());
}

// Counts the bytes that start a character, so one cut by byteCount still counts: with C3 A9 and
// byteCount 1 the result is 1. A character beyond 0xFFFF counts once, even where wxString holds it
// as two units.
size_t CharCount(std::string_view bytes, size_t byteCount, bool utf8)
{
    if (byteCount > bytes.size())
        byteCount = bytes.size();
    if (!utf8)
        return byteCount;
    size_t n = 0;
    for (size_t i = 0; i < byteCount; ++i)
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80)
            ++n;
    return n;
}

// False means at least one character was left out; the rest of the text is still appended.
bool AppendUtf8(std::string& out, const wxString& text)
{
    bool ok = true;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        uint32_t cp = static_cast<uint32_t>((*it).GetValue());
        if (kUtf16 && cp >= 0xD800 && cp <= 0xDBFF && it + 1 != text.end()) {
            const uint32_t low = static_cast<uint32_t>((*(it + 1)).GetValue());
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                // Steps over the low half, which the next round would otherwise refuse as a lone
                // surrogate.
                ++it;
            }
        }
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            ok = false;
        } else if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return ok;
}

// The result of AppendUtf8 is dropped, so characters that cannot be encoded go missing without
// notice.
std::string ToUtf8(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    AppendUtf8(out, text);
    return out;
}

namespace {

// Bytes or characters alike: the trimmed blanks are all ASCII.
template <typename Text> Text Trimmed(const Text& text)
{
    // For text that is all blanks b reaches e, the second loop does not run and the result is
    // empty.
    size_t b = 0, e = text.length();
    while (b < e && IsTrimSpace(text[b]))
        ++b;
    while (e > b && IsTrimSpace(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

} // namespace

// The result points into the caller's bytes and is valid only as long as they are.
std::string_view TrimBytes(std::string_view bytes)
{
    return Trimmed(bytes);
}

wxString TrimText(const wxString& text)
{
    return Trimmed(text);
}

namespace {

void AppendCodePoint(uint32_t cp, std::string& out)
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

constexpr uint32_t kReplacement = 0xFFFD;

} // namespace

// Takes one 16-bit unit. A high surrogate is held in m_high until the next unit shows whether it
// is paired; zero can mean none because no surrogate is zero.
void Utf16ToUtf8::Unit(uint32_t unit, std::string& out)
{
    if (m_high) {
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            AppendCodePoint(0x10000 + ((m_high - 0xD800) << 10) + (unit - 0xDC00), out);
            m_high = 0;
            return;
        }
        // The held half is replaced, but the current unit is still handled below: D83D then 0041
        // gives U+FFFD and "A".
        AppendCodePoint(kReplacement, out);
        m_high = 0;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF)
        m_high = unit;
    else if (unit >= 0xDC00 && unit <= 0xDFFF)
        AppendCodePoint(kReplacement, out);
    else
        AppendCodePoint(unit, out);
}

void Utf16ToUtf8::Feed(const char* bytes, size_t size, std::string& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* end = p + size;
    // The byte left from the previous call is the first of its unit, so it must be joined before
    // pairs are read, or every later unit would be shifted by one byte.
    if (m_hasOdd && p < end) {
        const unsigned char second = *p++;
        m_hasOdd = false;
        Unit(m_bigEndian ? (uint32_t(m_odd) << 8 | second) : (uint32_t(second) << 8 | m_odd), out);
    }
    for (; end - p >= 2; p += 2)
        Unit(m_bigEndian ? (uint32_t(p[0]) << 8 | p[1]) : (uint32_t(p[1]) << 8 | p[0]), out);
    if (p < end) {
        // A flag marks the kept byte, since zero is an ordinary value for it.
        m_odd = *p;
        m_hasOdd = true;
    }
}

// A held surrogate and an odd byte can both be pending, which gives two replacements. Clearing
// them lets the next Feed start afresh.
void Utf16ToUtf8::Finish(std::string& out)
{
    if (m_high)
        AppendCodePoint(kReplacement, out);
    if (m_hasOdd)
        AppendCodePoint(kReplacement, out);
    m_high = 0;
    m_hasOdd = false;
}
