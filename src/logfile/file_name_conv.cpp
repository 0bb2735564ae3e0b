/*
 * Converts file names between bytes and wide characters so that every byte survives the round
 * trip. Valid UTF-8 is decoded as usual; a byte that does not fit becomes one character of a
 * reserved range, which Encode() turns back into that byte. In both directions of FileNameConv a
 * null target only measures, and one that is too small fails. The free functions share one
 * converter, which can also be installed as the toolkit's own.
 */
#include "logfile/file_name_conv.h"

#include "logfile/command_line.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace {

// A stray byte b is held as U+100000 + b; only bytes from 0x80 on can be stray.
constexpr uint32_t kStrayBase = 0x100000;
constexpr uint32_t kStrayFirst = kStrayBase + 0x80;
constexpr uint32_t kStrayLast = kStrayBase + 0xFF;

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The character at the start of `s` (n > 0 bytes), and how many bytes it takes.
uint32_t Decode(const unsigned char* s, size_t n, size_t& used)
{
    used = 1;
    const unsigned char lead = s[0];
    if (lead < 0x80)
        return lead;
    size_t len = 0;
    uint32_t cp = 0;
    uint32_t min = 0;
    // C0 and C1 could only begin overlong forms and F5 to FF nothing valid; like a lone
    // continuation byte they leave len at 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        cp = lead & 0x07;
        min = 0x10000;
    }
    // Only the lead byte is given up: used stays 1, so decoding resumes at the next byte. The
    // bytes C3 41 give U+1000C3 and then "A".
    if (len == 0 || len > n)
        return kStrayBase + lead;
    for (size_t i = 1; i < len; ++i) {
        if (!IsContinuation(s[i]))
            return kStrayBase + lead;
        // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 0xC0 | 0x29 =
        // 0xE9.
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    // Real characters of the stray range are refused as well. If F4 80 82 80 were read as
    // U+100080, Encode() would write it back as the single byte 80.
    const bool valid = cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) &&
                       !(cp >= kStrayFirst && cp <= kStrayLast);
    if (!valid)
        return kStrayBase + lead;
    used = len;
    return cp;
}

// The bytes of one character, or 0 when no name can hold it.
size_t Encode(uint32_t cp, unsigned char out[4])
{
    // Has to come before the four-byte form, which would write a held byte as four.
    if (cp >= kStrayFirst && cp <= kStrayLast) {
        out[0] = static_cast<unsigned char>(cp - kStrayBase);
        return 1;
    }
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0;
    if (cp < 0x80) {
        out[0] = static_cast<unsigned char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 4;
}

// Where wchar_t has 16 bits (Windows), a character beyond them takes two
// units, a surrogate pair.
constexpr bool kUtf16 = sizeof(wchar_t) == 2;

size_t ToUnits(uint32_t cp, wchar_t units[2])
{
    if (kUtf16 && cp > 0xFFFF) {
        // U+100080 less 0x10000 is 0xF0080; its upper ten bits give 0xDBC0, its lower ten 0xDC80.
        units[0] = static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
        units[1] = static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        return 2;
    }
    units[0] = static_cast<wchar_t>(cp);
    return 1;
}

// The character at src[i]; moves i onto the second unit of a pair. A lone
// surrogate stays one, which no name can hold.
uint32_t FromUnits(const wchar_t* src, size_t srcLen, size_t& i)
{
    const uint32_t unit = static_cast<uint32_t>(src[i]);
    if (kUtf16 && unit >= 0xD800 && unit <= 0xDBFF && i + 1 < srcLen) {
        const uint32_t low = static_cast<uint32_t>(src[i + 1]);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++i;
            return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return unit;
}

} // namespace

size_t FileNameConv::ToWChar(wchar_t* dst, size_t dstLen, const char* src, size_t srcLen) const
{
    if (!src)
        return wxCONV_FAILED;
    // The terminator is converted and counted too. With an explicit length none is added.
    if (srcLen == wxNO_LEN)
        srcLen = std::strlen(src) + 1;
    const auto* s = reinterpret_cast<const unsigned char*>(src);
    size_t count = 0;
    for (size_t i = 0; i < srcLen;) {
        size_t used = 0;
        const uint32_t cp = Decode(s + i, srcLen - i, used);
        i += used;
        wchar_t units[2];
        const size_t n = ToUnits(cp, units);
        if (dst) {
            // Tested for the whole character, so that half a surrogate pair is not written.
            if (count + n > dstLen)
                return wxCONV_FAILED;
            for (size_t k = 0; k < n; ++k)
                dst[count + k] = units[k];
        }
        count += n;
    }
    return count;
}

size_t FileNameConv::FromWChar(char* dst, size_t dstLen, const wchar_t* src, size_t srcLen) const
{
    if (!src)
        return wxCONV_FAILED;
    if (srcLen == wxNO_LEN)
        srcLen = std::wcslen(src) + 1;
    size_t count = 0;
    for (size_t i = 0; i < srcLen; ++i) {
        unsigned char bytes[4];
        // FromUnits() may move i itself, past the first unit of a pair.
        const size_t n = Encode(FromUnits(src, srcLen, i), bytes);
        // One such character fails the whole conversion; dropping it would name a different file.
        if (n == 0)
            return wxCONV_FAILED;
        if (dst) {
            if (count + n > dstLen)
                return wxCONV_FAILED;
            std::memcpy(dst + count, bytes, n);
        }
        count += n;
    }
    return count;
}

FileNameConv& FileNameConverter()
{
    // Built at first use, so it also serves calls made while other statics are being set up.
    static FileNameConv conv;
    return conv;
}

void UseFileNameConverter()
{
    // The toolkit keeps just this pointer, so the converter has to live as long as the program.
    wxConvFileName = &FileNameConverter();
}

wxString FileNameFromBytes(const std::string& bytes)
{
    return wxString(bytes.data(), FileNameConverter(), bytes.size());
}

std::string FileNameBytes(const wxString& name)
{
    // A null inside would end the name early in a system call and so name another file.
    if (name.empty() || name.find(wxUniChar(0)) != wxString::npos)
        return std::string();
    size_t len = 0;
    const wxCharBuffer buf = FileNameConverter().cWC2MB(name.wc_str(), name.length(), &len);
    // A failed conversion, after a lone surrogate for instance, also ends as an empty string.
    if (!buf.data() || len == 0)
        return std::string();
    return std::string(buf.data(), len);
}

std::wstring FileNameWide(const std::string& bytes)
{
    if (bytes.empty() || bytes.find('\0') != std::string::npos)
        return std::wstring();
    return FileNameFromBytes(bytes).ToStdWstring();
}

// m_count is computed from m_args, so m_args has to be declared before it.
WideArguments::WideArguments(int argc, char** argv)
    : m_args(SystemArguments(argc, argv)), m_count(int(m_args.size()))
{
    // The pointers lead into the strings of m_args, which must not be changed or moved afterwards.
    for (std::wstring& arg : m_args)
        m_pointers.push_back(arg.data());
    // Ends the list as argv does, outside m_count: two arguments give a count of 2 and three
    // pointers.
    m_pointers.push_back(nullptr);
}
