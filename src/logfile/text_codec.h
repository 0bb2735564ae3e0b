#pragma once

// Decoding of raw log-file bytes. A line is UTF-8 when all of it is valid
// UTF-8, and Windows-1252 otherwise (older instruments and editors write it).

#include "logfile/ascii_text.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// Whether the bytes are valid UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
/// Whether every byte is below 0x80.
bool IsAscii(std::string_view bytes);

/// Decodes bytes of a line whose encoding was decided for the whole line.
wxString DecodeBytes(std::string_view bytes, bool utf8);

/// Number of characters in the first `byteCount` bytes of a line in the given encoding.
size_t CharCount(std::string_view bytes, size_t byteCount, bool utf8);

/// Appends the UTF-8 form of the text; false when it holds a character that
/// has none (a lone surrogate), which is then left out.
bool AppendUtf8(std::string& out, const wxString& text);
std::string ToUtf8(const wxString& text);

/// Turns UTF-16 text, fed in pieces of any size, into UTF-8. A unit or a
/// surrogate pair cut by the end of a piece waits for the next one; a
/// surrogate without its partner becomes U+FFFD, so nothing is dropped unseen.
class Utf16ToUtf8
{
public:
    explicit Utf16ToUtf8(bool bigEndian) : m_bigEndian(bigEndian) {}

    /// Appends the UTF-8 form of the bytes to `out`.
    void Feed(const char* bytes, size_t size, std::string& out);
    /// Appends what is still waiting at the end of the input.
    void Finish(std::string& out);

private:
    void Unit(uint32_t unit, std::string& out);

    bool m_bigEndian;
    bool m_hasOdd = false;
    unsigned char m_odd = 0;
    uint32_t m_high = 0; // a high surrogate waiting for its low half; 0 for none
};

std::string_view TrimBytes(std::string_view bytes);
wxString TrimText(const wxString& text);
