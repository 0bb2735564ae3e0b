#pragma once

// The installation settings: the ".ini" entry of the resource archive, kept
// in memory for the whole run and never written back. They name the vendor,
// the application title and the file naming of log files, and form the
// second layer of every setting lookup.

#include "logfile/log_settings.h" // LogFileExt(), VendorName(): shared with the log-file layer

#include <wx/string.h>

#include <cstddef>
#include <memory>

class wxFileConfig;

/// The version compiled into the program.
inline constexpr const char BuiltinVersion[] = "2.0.424.0";

/// Parses INI text in UTF-8 (a leading byte-order mark is skipped) into an
/// in-memory store that has no file behind it. The toolkit's INI rules apply
/// (";" and "#" comments, quotes, backslash escapes such as "\\" for a
/// backslash); values are not expanded from the environment.
std::unique_ptr<wxFileConfig> ParseInstallSettings(const void* data, size_t size);

/// The program-wide installation settings; nullptr while there are none.
wxFileConfig* InstallSettings();
/// Replaces the installation settings (nullptr removes them).
void SetInstallSettings(std::unique_ptr<wxFileConfig> settings);

/// Lookups by key at the root. False when there are no installation
/// settings, the key is absent or its value does not read as the type, so
/// that the caller falls through to the built-in default.
bool ReadInstallString(const wxString& key, wxString& value);
bool ReadInstallLong(const wxString& key, long& value);
/// Integers (0 false, others true) and the words true/false, yes/no, on/off.
bool ReadInstallBool(const wxString& key, bool& value);

/// Step 10 of the start-up: checks the required keys and takes the vendor,
/// AppTitle, DownloadStem and LogFileExt from them; adds "system", "version"
/// and "fullversion". Reports every missing key and, on failure, the two
/// installation errors. True when all required keys are set.
bool CheckInstallSettings();

/// Set when a required key was empty or absent at the last check.
bool InstallSettingsIncomplete();

/// Program-wide strings taken from the installation settings; empty until read.
const wxString& AppTitle();
const wxString& DownloadStem();
