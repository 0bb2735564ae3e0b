/*
 * Converts the dialect between its stored form, the texts of the separator box and the writer's
 * options. Both name functions compare or return translated texts, so a name leads back to its
 * separator only while the language stays the same.
 */
#include "export_settings.h"

#include "config_keys.h"
#include "translate.h"

LogWriterOptions ExportWriterOptions(const wxString& separator, long decimal, long dateFormat,
                                     long language)
{
    LogWriterOptions options;
    options.separator = separator;
    // A setting of 0 turns its flag on: decimal 1, for instance, gives formatNumber false.
    options.formatNumber = decimal == 0;
    options.localeDate = dateFormat == 0;
    options.formatText = language == 0;
    options.exportMode = true;
    options.writeExtraLines = false;
    return options;
}

LogWriterOptions ExportWriterOptionsFromSettings()
{
    return ExportWriterOptions(cfg::export_field_sep.Read(), cfg::export_decimal.Read(),
                               cfg::export_dateformat.Read(), cfg::export_language.Read());
}

bool IsNamedSeparator(const wxString& separator)
{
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
    // A typed ";" comes back as it is, and so does an unusable text; IsUsableSeparator() has to
    // judge it.
    return shown;
}

wxString OtherSeparatorEntry()
{
    return Tr("Enter other character...");
}

ExportFileType ExportFileTypeFor(const wxString& separator)
{
    const wxString text = Tr("Text (*.txt) |*.txt|Any file (*) |*");
    // Descriptions and patterns alternate between bars, so the CSV pair ends in one to let the
    // text pairs follow.
    if (separator == ",")
        return {"csv", Tr("Comma Separated Value (*.csv) |*.csv|") + text};
    return {"txt", text};
}
