#pragma once

// Installation values inside translated texts: "{{key}}" is replaced by the
// key's value in the installation settings.

#include <wx/string.h>

#include <functional>
#include <unordered_map>

using PlaceholderLookup = std::function<wxString(const wxString& key)>;

/// Replaces each "{{key}}" by lookup(key); "{{}}" gives a literal "{{"; an
/// unclosed "{{" and everything after it stay as they are.
wxString ExpandPlaceholders(const wxString& text, const PlaceholderLookup& lookup);

/// The value of a key in the installation settings, empty when absent.
wxString InstallValue(const wxString& key);

/// Expansion with a cache for the whole run: texts without "{{" come back
/// unchanged and are not cached.
class PlaceholderExpander
{
public:
    explicit PlaceholderExpander(PlaceholderLookup lookup = InstallValue)
        : m_lookup(std::move(lookup))
    {
    }

    wxString Expand(const wxString& text);
    size_t CacheSize() const { return m_cache.size(); }

private:
    PlaceholderLookup m_lookup;
    std::unordered_map<wxString, wxString> m_cache;
};

/// The program's one expander over the installation settings.
PlaceholderExpander& ProgramExpander();
