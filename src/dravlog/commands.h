#pragma once

#include <wx/arrstr.h>

#include <optional>
#include <string>

class DownloadClock;

// Each returns the tool's exit status: 0 all well, 1 opened with messages,
// 2 a file could not be opened, read or written.
int RunCheck(const wxArrayString& files);
int RunDump(const wxString& file, bool summary);
/// Also 1 when the save warned or nothing loaded (then nothing is written),
/// and 2 when OUT is IN and IN did not load whole, unless `force` is set.
int RunSave(const wxString& in, const wxString& out, bool force = false);

/// The export dialect given on the command line; what is left open comes
/// from the settings, as the desktop program's export dialog shows them.
struct ExportDialect
{
    std::optional<wxString> separator;
    std::optional<long> decimal; ///< 0 locale, 1 point
    std::optional<long> dates;   ///< 0 locale, 1 file
    std::optional<long> texts;   ///< 0 translated, 1 raw

    /// Takes "--sep", "--decimal", "--dates" or "--texts" with its value;
    /// false for a value the option does not know, or a separator no export
    /// can use.
    bool Set(const std::string& option, const wxString& value);
    static bool IsOption(const std::string& option)
    {
        return option == "--sep" || option == "--decimal" || option == "--dates" ||
               option == "--texts";
    }
};
/// Exit status as RunSave(); OUT is never IN unless `force` is set.
int RunExport(const wxString& in, const wxString& out, const ExportDialect& dialect,
              bool force = false);

/// What `download` is told on the command line; the port and the line
/// settings not given come from the desktop program's serial settings.
struct DownloadOptions
{
    std::optional<wxString> out;
    std::optional<wxString> port;
    std::optional<long> bps;
    long timeout = 0; ///< seconds without a byte from the instrument; 0 waits for ever

    /// The longest silence the tool can be told to wait for: a day. Beyond
    /// it nobody is waiting any more, and far beyond it the clock's
    /// arithmetic overflows into a time-out at once.
    static constexpr long kMaxTimeout = 86400;

    /// Takes "--out", "--port", "--bps" or "--timeout" with its value; false
    /// for a value the option cannot take.
    bool Set(const std::string& option, const wxString& value);
    static bool IsOption(const std::string& option)
    {
        return option == "--out" || option == "--port" || option == "--bps" ||
               option == "--timeout";
    }
    /// What `option` takes, for the usage message after a value it refused.
    static std::string Expected(const std::string& option);
};
/// Copies the instrument's data logger into a file and checks it as `check` does.
int RunDownload(const DownloadOptions& options);
/// The same, polling and timing out by `clock`.
int RunDownload(const DownloadOptions& options, DownloadClock& clock);
/// Lists the serial ports present: display name, a tab, the device.
int RunPorts();
