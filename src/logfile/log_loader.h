#pragma once

// Loading a log file with recovery: every intact data set is kept, and the
// user is told (through the error log) what was lost and what may help.

#include "logfile/input_kinds.h"
#include "logfile/load_progress.h"
#include "logfile/records.h"

#include <wx/string.h>

#include <cstddef>
#include <memory>

class wxInputStream;

/// Messages of one load listed one by one; the rest are only counted.
constexpr size_t kMaxLoadMessages = 1000;

/// Loads the file into a new list held by `list`. False when the file did not
/// open or a read error occurred (nothing is reported then); true otherwise,
/// with parse errors, the recovery summary and integrity failures reported.
/// `openError`, when given, receives the system's error code of a failed
/// open (or a kOpenIs... value); `kinds` says what the file may be (see
/// InputKinds).
bool LoadLogFile(const wxString& fileName, ChanSetListPtr& list, int* openError = nullptr,
                 InputKinds kinds = InputKinds::RegularFiles);

/// Why a file did not open, for the user: the system's text of its error
/// code, or what kind of file it is when that kind is not read.
wxString OpenErrorText(int openError);

/// LoadLogFile() that tells `observer` how many bytes of the file have been
/// read (see LoadObserver). When the observer returns false the load stops:
/// Cancelled, nothing is reported and `list` keeps what it held before.
LoadResult LoadLogFile(const wxString& fileName, ChanSetListPtr& list, LoadObserver observer,
                       int* openError = nullptr);

/// LoadLogFile() of an input that is open already (a test's failing stream);
/// `fileName` names it in the messages.
bool LoadLogStream(std::shared_ptr<wxInputStream> input, const wxString& fileName,
                   ChanSetListPtr& list);

/// Re-flows the text into lines of at most 60 characters; longer words stand alone.
wxString WrapText(const wxString& text);
