/*
 * Checks the replacement of {{key}} marks in texts, first through the plain function and then
 * through the caching expander, both fed by the same small lookup table.
 */
#include "app/core/placeholders.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// An unknown key gives an empty string, which is why "{{missing}}!" shrinks to "!".
wxString Lookup(const wxString& key)
{
    static const std::map<wxString, wxString> values = {{"app", "DravData"},
                                                        {"version", "2.0.424.0"},
                                                        {"fullversion", "2.0.424.0/7"},
                                                        {"vendor", "Acme"}};
    const auto found = values.find(key);
    return found == values.end() ? wxString() : found->second;
}

TEST(Placeholders, Expansion)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // An empty pair yields literal opening braces, and a mark that is never closed stays as
    // written. In "}}{{app}}}}" the first braces are copied, the mark becomes DravData and the
    // last two braces are plain text again.
    const Case cases[] = {
        {"Version {{fullversion}}", "Version 2.0.424.0/7"},
        {"{{}}x", "{{x"},
        {"a {{vendor", "a {{vendor"},
        {"{{app}}{{version}}", "DravData2.0.424.0"},
        {"{{missing}}!", "!"},
        {"{{app}} and {{vendor", "DravData and {{vendor"},
        {"}}{{app}}}}", "}}DravData}}"},
        {"no braces", "no braces"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandPlaceholders(wxString::FromUTF8(c.text), Lookup),
                  wxString::FromUTF8(c.expected))
            << c.text;
}

TEST(Placeholders, CacheHoldsOnlyExpandedTexts)
{
    int lookups = 0;
    PlaceholderExpander expander([&](const wxString& key) {
        ++lookups;
        return Lookup(key);
    });
    // Text without marks comes back unchanged and takes no cache entry.
    EXPECT_EQ(expander.Expand("plain"), "plain");
    EXPECT_EQ(expander.CacheSize(), 0u);
    EXPECT_EQ(expander.Expand("{{app}} {{version}}"), "DravData 2.0.424.0");
    EXPECT_EQ(expander.Expand("{{app}} {{version}}"), "DravData 2.0.424.0");
    EXPECT_EQ(expander.CacheSize(), 1u);
    EXPECT_EQ(lookups, 2); // the second call came from the cache
}

} // namespace
