#pragma once

// Helpers of the export tests: a small log file with the cases an export
// treats differently, loading it, the settings store in a temporary folder,
// made-up translations, environment changes and the German locale.

#include "gzip_text.h"
#include "logfile/records.h"
#include "settings_sandbox.h"
#include "temp_dir.h"

#include <wx/string.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

/// Lets GoogleTest print wxString values in failure messages.
void PrintTo(const wxString& text, std::ostream* os);

/// Two data sets. The first (interval 0.5 s) has an unrecognised header
/// line "MODE, 3", a channel-block "DATE FORMAT" entry, a mark and a double
/// quote in its identifier; the second has the interval 10 s.
std::vector<std::string> TwoDataSetLines();

/// The data sets of a log file on disk; fails the test when it does not load.
ChanSetList LoadList(const wxString& path);

/// The lines of CRLF-ended text, without their CRLF; fails the test on a bare LF.
std::vector<std::string> CrlfLines(const std::string& text);

/// Sets (or with nullopt removes) an environment variable until destroyed.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

/// Program and log-file texts translated from fixed tables while alive.
class ScopedTranslations
{
public:
    ScopedTranslations(std::map<wxString, wxString> program, std::map<wxString, wxString> logTexts);
    ~ScopedTranslations();
    ScopedTranslations(const ScopedTranslations&) = delete;
    ScopedTranslations& operator=(const ScopedTranslations&) = delete;
};

/// The user store in a folder of its own, as the desktop program names it
/// (vendor "DravData", application "dravdata"); no installation settings.
class SettingsScope
{
public:
    SettingsScope();
    ~SettingsScope();
    SettingsScope(const SettingsScope&) = delete;
    SettingsScope& operator=(const SettingsScope&) = delete;

    /// Writes pending changes to the store, so that another process sees them.
    void Flush() const;
    /// Whether the store exists where a child process started now looks for it.
    bool Stored() const;

private:
#ifdef _WIN32
    SettingsSandbox m_sandbox; // a registry key a child finds through the environment
#else
    TempDir m_dir; // the child's XDG_CONFIG_HOME
#endif
    ScopedEnv m_env;
};

/// A German language for this process and the programs it starts: LC_ALL
/// de_DE.UTF-8 and, for a locale made by the build, LOCPATH. glibc keeps the
/// folder list of LOCPATH (a variable only tests set) without freeing it, so
/// leak checking is off for the programs started meanwhile.
class GermanLocaleEnv
{
public:
    GermanLocaleEnv();

private:
    ScopedEnv m_locpath;
    ScopedEnv m_language;
    ScopedEnv m_asan;
};

/// A folder holding the German locale "de_DE.UTF-8" for LOCPATH, or empty when
/// the build could not make one (the system's own is used when installed).
std::string GermanLocalePath();
/// Whether a German locale can be set at all (LOCPATH from GermanLocalePath()).
bool HaveGermanLocale();
