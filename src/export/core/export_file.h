#pragma once

// Writing an export file: the same safe output as a save (a temporary file
// beside the target, renamed over it once complete), with the writer's
// export options.

#include "logfile/log_writer.h"
#include "logfile/records.h"

#include <wx/string.h>

/// Writes all data sets of the list to the file in the given dialect. A file
/// that cannot be created or written is reported through the error log; the
/// result is then false and the target is left as it was (no partial file).
bool ExportLogFile(const wxString& path, const ChanSetList& list, const LogWriterOptions& options);
