#pragma once

// Case and blanks as the log format and the instrument's replies know them:
// ASCII only, so that neither the locale (a Turkish dotless i, say) nor a
// letter beyond ASCII changes what a keyword or a field means.

#include <wx/string.h>

#include <string_view>

/// A blank, tab, CR or LF: what separates words in a line.
template <typename Char> bool IsLineBlank(Char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// The blank characters that the reader trims: blank, tab, CR, LF, VT, FF.
template <typename Char> bool IsTrimSpace(Char c)
{
    return IsLineBlank(c) || c == '\v' || c == '\f';
}

inline char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

inline char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

namespace ascii_detail {

// `text` with each ASCII character passed through `map`; the others kept.
template <typename Map> wxString MapAscii(const wxString& text, Map map)
{
    wxString out(text);
    for (auto it = out.begin(); it != out.end(); ++it) {
        const wxUniChar c = *it;
        if (!c.IsAscii())
            continue;
        const char mapped = map(char(c.GetValue()));
        if (c != mapped)
            *it = wxUniChar(mapped);
    }
    return out;
}

} // namespace ascii_detail

inline wxString UpperAscii(const wxString& text)
{
    return ascii_detail::MapAscii(text, [](char c) { return UpperAscii(c); });
}

inline wxString LowerAscii(const wxString& text)
{
    return ascii_detail::MapAscii(text, [](char c) { return LowerAscii(c); });
}

inline bool EqualsNoCaseAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}
