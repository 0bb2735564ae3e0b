#pragma once

// Case and blanks as the log format and the instrument's replies know them:
// ASCII only, so that neither the locale (a Turkish dotless i, say) nor a
// letter beyond ASCII changes what a keyword or a field means.

#include <wx/string.h>

#include <string_view>

/// A blank, tab, CR or LF: what separates words in a line.
template <typename Char>
bool IsLineBlank(Char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// The blank characters that the reader trims: blank, tab, CR, LF, VT, FF.
template <typename Char>
bool IsTrimSpace(Char c)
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

inline wxString UpperAscii(const wxString& text)
{
    wxString out(text);
    for (auto it = out.begin(); it != out.end(); ++it) {
        const wxUniChar c = *it;
        if (c >= 'a' && c <= 'z')
            *it = wxUniChar(c.GetValue() - 'a' + 'A');
    }
    return out;
}

inline wxString LowerAscii(const wxString& text)
{
    wxString out(text);
    for (auto it = out.begin(); it != out.end(); ++it) {
        const wxUniChar c = *it;
        if (c >= 'A' && c <= 'Z')
            *it = wxUniChar(c.GetValue() - 'A' + 'a');
    }
    return out;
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
