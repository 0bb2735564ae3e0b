#pragma once

// The export of a log file open as a document: the dialect is confirmed,
// the target chosen, and all data sets written in file order.

#include "export/core/export_settings.h"
#include "logfile/records.h"

#include <wx/string.h>

#include <functional>

class wxWindow;

/// Asks the user for the export's file name in `directory`; empty when the
/// user cancels.
using ExportPathAsker = std::function<wxString(wxWindow* parent, const ExportFileType& type,
                                               const wxString& directory)>;

/// The save-file dialog "Export to": the file type's filters (its own
/// first), confirmation before a file is replaced. A name typed without an
/// extension gets the chosen filter's.
wxString AskExportPath(wxWindow* parent, const ExportFileType& type, const wxString& directory);

/// The name with the extension of the chosen filter when it has none, as the
/// save dialogs of other systems give it ("Any file" adds none).
wxString WithFilterExtension(const wxString& path, const ExportFileType& type, int filterIndex);

/// The export command on a document's data sets: the options dialog (Cancel
/// ends here), the file name through `askPath` starting in the document
/// manager's last folder, which then becomes the chosen file's folder, and
/// the export in the dialect of the settings. Failures are reported through
/// the error log and leave no partial file.
void ExportDocument(wxWindow* parent, const ChanSetList& list,
                    const ExportPathAsker& askPath = AskExportPath);
