#pragma once

// Opening log files for reading (gzip recognised by content) and writing
// (gzip chosen by name: the log-file extension or ".gz").

#include "logfile/input_kinds.h"
#include "logfile/load_progress.h"

#include <wx/string.h>

#include <memory>
#include <string>

class wxInputStream;
class LogOutputStream;

/// The file's content, decompressed when it is gzip data; empty when it cannot be
/// opened (`error`, when given, receives the system's error code). `observer`,
/// when given, is told of the bytes read from the file (not of the decompressed ones) and
/// may stop the reading, which then fails with a read error. `kinds`: see
/// InputKinds; a file of another kind does not open (`error` says why).
std::shared_ptr<wxInputStream> OpenLogInput(const wxString& name, int* error = nullptr,
                                            LoadObserver observer = nullptr,
                                            InputKinds kinds = InputKinds::RegularFiles);

/// Whether the input is compressed data that ended inside a compressed
/// member (see GzipInputStream::CutShort); asked once the input has ended.
bool InputCutShort(const wxInputStream& input);

/// A new output for the file; empty when it cannot be created (`error` receives the system's error
/// code). Nothing replaces the file until the stream's Commit(). `tempTag`: see
/// SafeFileWriter::Open.
std::shared_ptr<LogOutputStream> OpenLogOutput(const wxString& name, int* error = nullptr,
                                               const std::string& tempTag = std::string());

/// Whether a file of this name is written compressed.
bool IsCompressedName(const wxString& name);
