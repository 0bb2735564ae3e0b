#pragma once

// The file properties of a log-file document: its file on disk, how many
// data sets and channels it holds, and one page per flowmeter that
// recorded them.

#include <wx/longlong.h>
#include <wx/string.h>

class DravDataDoc;
class wxPropertySheetDialog;
class wxWindow;

/// Fills "dlg_fileprops", already loaded, for the document: name, date and
/// size of its file (date and size only while the document matches the
/// file), the counts, and a "Flowmeter" page per distinct instrument.
void FillFileProperties(wxPropertySheetDialog& dialog, const DravDataDoc& doc);

/// Loads, fills and shows the file properties modally.
void ShowFileProperties(wxWindow* parent, DravDataDoc* doc);

/// A byte count in powers of 1024 ("512 B", "4.4 kB", "1.0 MB"); "Not
/// available" for 0 or an unknown size.
wxString HumanReadableSize(const wxULongLong& bytes);
