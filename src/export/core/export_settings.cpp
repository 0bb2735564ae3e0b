/*
 * Turns the stored export settings into writer options and looks after the field separator: its
 * display names, its validity test and the fallback for an unusable setting.
 * SeparatorDisplayName() and SeparatorFromDisplayName() undo each other for tab, space and comma,
 * and pass other text through. The names are translated, so both directions need the same language
 * in force.
 */
#include "export/core/export_settings.h"

#include "app/core/config_keys.h"
#include "logfile/translate.h"

LogWriterOptions ExportWriterOptions(const wxString& separator, long decimal, long dateFormat,
                                     long language)
{
    LogWriterOptions options;
    options.separator = separator;
    // For these three settings 0 turns the conversion on and any other number turns it off, so 1
    // and 7 act alike.
    options.formatNumber = decimal == 0;
    options.localeDate = dateFormat == 0;
    options.formatText = language == 0;
    options.exportMode = true;
    options.writeExtraLines = false;
    return options;
}

LogWriterOptions ExportWriterOptionsFromSettings()
{
    // The separator is passed on as stored, without the fallback of UsableSeparatorSetting();
    // ExportLogFile() tests the one it is given.
    return ExportWriterOptions(cfg::export_field_sep.Read(), cfg::export_decimal.Read(),
                               cfg::export_dateformat.Read(), cfg::export_language.Read());
}

bool IsNamedSeparator(const wxString& separator)
{
    // These are the separators with a display name, so a new one must be added to both conversions
    // below as well.
    return separator == "," || separator == "\t" || separator == " ";
}

wxString SeparatorDisplayName(const wxString& separator)
{
    if (separator == "\t")
        return Tr("Tab");
    if (separator == " ")
        return Tr("Space");
    if (separator == ",")
        return Tr("CSV (Comma)");
    return separator;
}

wxString SeparatorFromDisplayName(const wxString& shown)
{
    if (shown == Tr("Tab"))
        return "\t";
    if (shown == Tr("Space"))
        return " ";
    if (shown == Tr("CSV (Comma)"))
        return ",";
    return shown;
}

wxString OtherSeparatorEntry()
{
    return Tr("Enter other character...");
}

bool IsUsableSeparator(const wxString& separator)
{
    // Both an empty text and ";;" fail here, which also makes the access to the first character
    // valid.
    if (separator.length() != 1)
        return false;
    // A line end would split the rows, a quote open a quoted field; a zero
    // ends the text for every program that reads it.
    const wxUniChar c = separator[0];
    return c != '\n' && c != '\r' && c != '"' && c != '\0';
}

wxString SeparatorRule()
{
    return Tr("The field separator must be a single character other than a line feed, a "
              "carriage return or a double quote.");
}

wxString UsableSeparatorSetting(bool skipUser)
{
    const wxString stored = cfg::export_field_sep.Read(skipUser);
    if (IsUsableSeparator(stored))
        return stored;
    // With skipUser set, a second read would only repeat the first. Otherwise a stored ";;" gives
    // way to the value read without the user's, and then to a comma.
    if (!skipUser) {
        const wxString below = cfg::export_field_sep.Read(true);
        if (IsUsableSeparator(below))
            return below;
    }
    return ",";
}

ExportFileType ExportFileTypeFor(const wxString& separator)
{
    // Descriptions and patterns alternate between bars. The CSV pair goes in front and ends in a
    // bar, so that the joined list still falls into pairs.
    const wxString text = Tr("Text (*.txt) |*.txt|Any file (*) |*");
    if (separator == ",")
        return {"csv", Tr("Comma Separated Value (*.csv) |*.csv|") + text};
    return {"txt", text};
}
