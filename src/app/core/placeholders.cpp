/*
 * Replaces {{key}} marks in texts through a lookup function, by default the installation settings.
 * PlaceholderExpander remembers each result under its source text.
 */
#include "app/core/placeholders.h"

#include "app/core/install_settings.h"

wxString ExpandPlaceholders(const wxString& text, const PlaceholderLookup& lookup)
{
    wxString out;
    out.reserve(text.length());
    size_t pos = 0;
    while (pos < text.length()) {
        const size_t open = text.find("{{", pos);
        if (open == wxString::npos)
            break;
        const size_t close = text.find("}}", open + 2);
        if (close == wxString::npos)
            break;
        out.append(text, pos, open - pos);
        const wxString key = text.substr(open + 2, close - open - 2);
        // With app set to "Foo", "{{app}} {{}}x" gives "Foo {{x". Inserted values are not scanned
        // again, so a value containing marks cannot cause endless expansion.
        out += key.empty() ? wxString("{{") : lookup(key);
        pos = close + 2;
    }
    out.append(text, pos, wxString::npos);
    return out;
}

wxString InstallValue(const wxString& key)
{
    wxString value;
    ReadInstallString(key, value);
    return value;
}

wxString PlaceholderExpander::Expand(const wxString& text)
{
    if (text.find("{{") == wxString::npos)
        return text;
    auto found = m_cache.find(text);
    if (found != m_cache.end())
        return found->second;
    wxString expanded = ExpandPlaceholders(text, m_lookup);
    // A remembered result is not refreshed when the settings change, so texts with marks belong
    // after the settings are loaded.
    m_cache.emplace(text, expanded);
    return expanded;
}

PlaceholderExpander& ProgramExpander()
{
    static PlaceholderExpander expander;
    return expander;
}
