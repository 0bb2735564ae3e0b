// The export dialect in the settings: the writer options it gives, the
// separator names of the separator box and the file types offered.

#include "export/core/export_settings.h"
#include "export_fixture.h"

#include "app/core/config_keys.h"
#include "app/core/install_settings.h"
#include "app/core/user_settings.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/filefn.h>

namespace {

// The last two rows mix zero and non-zero so that exchanged arguments would show: {0, 2, -5}
// expects true, false, false, which decimal and dates swapped would turn into false, true, false.
TEST(ExportSettings, OnlyZeroMeansTheUsersNotation)
{
    struct Case
    {
        long decimal, dates, texts;
        bool formatNumber, localeDate, formatText;
    } const cases[] = {
        {0, 0, 0, true, true, true},
        {1, 1, 1, false, false, false},
        // Values the choices have no item for (an edited store) still only
        // tell zero from non-zero.
        {7, -1, 0, false, false, true},
        {0, 2, -5, true, false, false},
    };
    for (const Case& c : cases) {
        const LogWriterOptions o = ExportWriterOptions(";", c.decimal, c.dates, c.texts);
        EXPECT_EQ(o.separator, ";");
        EXPECT_EQ(o.formatNumber, c.formatNumber) << c.decimal;
        EXPECT_EQ(o.localeDate, c.localeDate) << c.dates;
        EXPECT_EQ(o.formatText, c.formatText) << c.texts;
        EXPECT_TRUE(o.exportMode) << "every row starts with its time stamp";
        EXPECT_FALSE(o.writeExtraLines) << "unrecognised lines stay out of exports";
    }
}

TEST(ExportSettings, DialectIsReadThroughTheThreeLayers)
{
    // The user store starts empty and no installation settings are set, so the first checks see
    // the built-in values.
    SettingsScope settings;
    LogWriterOptions o = ExportWriterOptionsFromSettings();
    EXPECT_EQ(o.separator, ",");
    EXPECT_TRUE(o.formatNumber && o.localeDate && o.formatText);

    // The text has no key for the dates, so localeDate keeps its built-in value while the other
    // three options follow the installation.
    const std::string ini = "export_field_sep=;\nexport_decimal=1\nexport_language=1\n";
    SetInstallSettings(ParseInstallSettings(ini.data(), ini.size()));
    o = ExportWriterOptionsFromSettings();
    EXPECT_EQ(o.separator, ";");
    EXPECT_FALSE(o.formatNumber);
    EXPECT_TRUE(o.localeDate);
    EXPECT_FALSE(o.formatText);

    // The user's 0 for the decimal below must win over the installation's 1: a stored zero is a
    // choice, not a missing value.
    cfg::export_field_sep.Write("|");
    cfg::export_decimal.Write(0);
    o = ExportWriterOptionsFromSettings();
    EXPECT_EQ(o.separator, "|");
    EXPECT_TRUE(o.formatNumber);
    EXPECT_FALSE(o.formatText) << "the installation still decides what the user left alone";
    // Installation settings are process-wide and SettingsScope does not reset them; left set, they
    // would give later tests ";" where those expect the built-in comma.
    SetInstallSettings(nullptr);
}

// Tab and blank are white space, which a settings file could lose.
TEST(ExportSettings, EverySeparatorSurvivesTheStoreFile)
{
    for (const wxString separator : {",", "\t", " ", ";", "  ", "Enter other character..."}) {
        // A fresh store for each separator, so that a value from the round before cannot pass for
        // this one.
        SettingsScope settings;
        cfg::export_field_sep.Write(separator);
        CloseUserSettings(); // written to the file and read again below
        // Read() returns the raw text, even the separator box's entry, which IsUsableSeparator()
        // refuses.
        EXPECT_EQ(cfg::export_field_sep.Read(), separator);
    }
}

// Usable means exactly one character, counted in characters and not in bytes. Line breaks and the
// double quote are refused: rows end with CRLF and quotes enclose fields, so either would make a
// row ambiguous.
TEST(ExportSettings, UsableSeparators)
{
    struct Case
    {
        wxString separator;
        bool usable;
    } const cases[] = {
        {",", true},
        {"\t", true},
        {" ", true},
        {";", true},
        {wxString::FromUTF8("\xc2\xa7"), true}, // one character, two bytes
        {"", false},
        {"\n", false},
        {"\r", false},
        {"\"", false},
        {wxString(wxUniChar(0)), false},
        {";;", false},
        {"Enter other character...", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUsableSeparator(c.separator), c.usable) << c.separator.utf8_string();

    // An unusable stored separator gives way to the layers below it.
    SettingsScope settings;
    cfg::export_field_sep.Write("ab");
    EXPECT_EQ(UsableSeparatorSetting(), ",");
    const std::string ini = "export_field_sep=;\n";
    // "ab" is still the user's value here, so the semicolon shows that the installation is asked
    // before the built-in comma.
    SetInstallSettings(ParseInstallSettings(ini.data(), ini.size()));
    EXPECT_EQ(UsableSeparatorSetting(), ";");
    cfg::export_field_sep.Write("|");
    EXPECT_EQ(UsableSeparatorSetting(), "|");
    SetInstallSettings(nullptr);
}

// Comma, tab and blank have names; other text stands for itself in both directions, so ";" is
// shown as ";" and read back as ";".
TEST(ExportSettings, SeparatorNamesRoundTrip)
{
    struct Case
    {
        const char* stored;
        const char* shown;
        bool named;
    } const cases[] = {
        {",", "CSV (Comma)", true},
        {"\t", "Tab", true},
        {" ", "Space", true},
        {";", ";", false},
        {"Enter other character...", "Enter other character...", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SeparatorDisplayName(c.stored), c.shown);
        EXPECT_EQ(IsNamedSeparator(c.stored), c.named) << c.shown;
        EXPECT_EQ(SeparatorFromDisplayName(c.shown), c.stored) << c.shown;
    }
}

TEST(ExportSettings, SeparatorNamesFollowTheLanguage)
{
    // The log-text table is empty, so these names are found only if they are looked up in the
    // program's domain.
    ScopedTranslations german({{"Tab", "Tabulator"},
                               {"Space", "Leerzeichen"},
                               {"CSV (Comma)", "CSV (Komma)"},
                               {"Enter other character...", "Anderes Zeichen eingeben..."}},
                              {});
    EXPECT_EQ(SeparatorDisplayName("\t"), "Tabulator");
    EXPECT_EQ(SeparatorFromDisplayName("Tabulator"), "\t");
    EXPECT_EQ(SeparatorFromDisplayName("Leerzeichen"), " ");
    EXPECT_EQ(SeparatorFromDisplayName("CSV (Komma)"), ",");
    EXPECT_EQ(OtherSeparatorEntry(), "Anderes Zeichen eingeben...");
    // The English name is no name in German: it is taken as typed.
    EXPECT_EQ(SeparatorFromDisplayName("Tab"), "Tab");
}

// Only the exact comma offers CSV: ", " has a second character and gets the text type.
TEST(ExportSettings, CommaProposesCsvOtherSeparatorsText)
{
    struct Case
    {
        const char* separator;
        const char* ext;
        std::vector<wxString> filters;
    } const cases[] = {
        {",", "csv", {"*.csv", "*.txt", "*"}},
        {";", "txt", {"*.txt", "*"}},
        {"\t", "txt", {"*.txt", "*"}},
        {", ", "txt", {"*.txt", "*"}},
    };
    for (const Case& c : cases) {
        const ExportFileType type = ExportFileTypeFor(c.separator);
        EXPECT_EQ(type.defaultExt, c.ext) << c.separator;
        wxArrayString descriptions, filters;
        // Fatal, because the loop below indexes c.filters by the parsed count and would run past
        // its end if more were found.
        ASSERT_EQ(size_t(wxParseCommonDialogsFilter(type.wildcard, descriptions, filters)),
                  c.filters.size())
            << type.wildcard;
        for (size_t i = 0; i < filters.size(); ++i)
            EXPECT_EQ(filters[i], c.filters[i]) << c.separator;
    }
    EXPECT_EQ(ExportFileTypeFor(",").wildcard,
              "Comma Separated Value (*.csv) |*.csv|Text (*.txt) |*.txt|Any file (*) |*");
}

} // namespace
