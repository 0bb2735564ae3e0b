#include "logfile/file_name_conv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every name returns to its bytes, and its text is valid Unicode, so that a
// message or a window can show it.
void ExpectRoundTrip(const std::string& bytes)
{
    const wxString name = FileNameFromBytes(bytes);
    ASSERT_EQ(FileNameBytes(name), bytes);
    const wxScopedCharBuffer utf8 = name.utf8_str();
    ASSERT_EQ(wxString::FromUTF8(utf8.data(), utf8.length()), name);
}

TEST(FileNameConv, EveryShortNameAndEveryTrickySequenceRoundTrips)
{
    for (int a = 1; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            std::string bytes(1, char(a));
            if (b != 0)
                bytes += char(b);
            ExpectRoundTrip(bytes);
            if (HasFatalFailure())
                return;
        }
    }
    const std::vector<std::string> tricky = {
        "\xf4\x80\x82\x80",     // UTF-8 of the character a stray 0x80 becomes
        "\xf4\x80\x83\xbf\xff", // ...of a stray 0xff, then the stray byte itself
        "\xf4\x80\x80\xff",     // just before that range (valid), and a stray byte
        "\xf4\x80\x84\x80",     // just after it
        "\xed\xa0\x80",         // an encoded surrogate
        "\xf4\x90\x80\x80",     // beyond U+10FFFF
        "\xe0\x80\xaf",         // an overlong '/'
        "\xf0\x9f\x98",         // an emoji cut short
        "\xf0\x9f\x98\x80",     // and whole
    };
    for (const std::string& bytes : tricky)
        ExpectRoundTrip(bytes);
    EXPECT_EQ(FileNameFromBytes("\xc3\xa4"), wxString::FromUTF8("\xc3\xa4"));
    // Beyond 16 bits: a surrogate pair where wchar_t has 16 bits.
    EXPECT_EQ(FileNameFromBytes("\xf0\x9f\x98\x80"), wxString::FromUTF8("\xf0\x9f\x98\x80"));
    EXPECT_NE(FileNameFromBytes("\xff"), FileNameFromBytes("\xc3\xbf"));
}

TEST(FileNameConv, TextThatCannotBeANameGivesNoBytes)
{
    EXPECT_EQ(FileNameBytes(wxString()), "");
    EXPECT_EQ(FileNameBytes(wxString("a\0b", 3)), "");
    EXPECT_EQ(FileNameBytes(wxString(wxUniChar(0xDC80))), "");
}

} // namespace
