#pragma once

// The export dialect kept in the settings: the field separator and the
// number, date and text styles, turned into the writer's options; the names
// the separator is shown under; the file types offered for an export.

#include "logfile/log_writer.h"

#include <wx/string.h>

/// Writer options for an export in this dialect. A style value of 0 means
/// the user's notation (numbers, dates) or translated texts; anything else
/// the file's own. Every row gets its time stamp; unrecognised lines of the
/// log file are left out.
LogWriterOptions ExportWriterOptions(const wxString& separator, long decimal, long dateFormat,
                                     long language);

/// The same from the four export settings, read now (user store,
/// installation settings, built-in default).
LogWriterOptions ExportWriterOptionsFromSettings();

/// The separator's name as the separator box shows it: "CSV (Comma)" for a
/// comma, "Tab", "Space", translated; any other separator is shown as itself.
wxString SeparatorDisplayName(const wxString& separator);
/// Whether the separator is one of the three named ones.
bool IsNamedSeparator(const wxString& separator);
/// The separator a text of the separator box stands for: one of the three
/// names gives its character, any other text is the separator itself.
wxString SeparatorFromDisplayName(const wxString& shown);
/// The last entry of the separator box, which lets the user type a separator.
wxString OtherSeparatorEntry();

/// Whether a text can separate the fields of an export: exactly one
/// character, and not one that ends a line or quotes a field.
bool IsUsableSeparator(const wxString& separator);
/// The rule IsUsableSeparator() keeps, as a message for the user.
wxString SeparatorRule();
/// The stored separator, or, where that is unusable (an edited settings
/// file), the one of the layers below it, else a comma.
wxString UsableSeparatorSetting(bool skipUser = false);

/// What the save dialog of an export offers.
struct ExportFileType
{
    wxString defaultExt; ///< without the dot
    wxString wildcard;   ///< filters, the one of defaultExt first
};

/// A comma separator proposes ".csv" with the CSV filter first; any other
/// separator ".txt" with the text filters only.
ExportFileType ExportFileTypeFor(const wxString& separator);
