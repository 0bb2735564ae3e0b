/*
 * Exports a log file as text in a dialect put together from the command line and the stored export
 * settings. ExportDialect::Set() records the options given; RunExport() fills the gaps from the
 * settings, loads the input, asks whether the output may be written, and only then writes it.
 * Messages go to standard error, which keeps them apart from an export sent to standard output.
 */
#include "dravlog/commands.h"

#include "app/core/app_locale.h"
#include "app/core/config_keys.h"
#include "dravlog/output_target.h"
#include "dravlog/settings_closer.h"
#include "dravlog/tool_load.h"
#include "export/core/export_file.h"
#include "export/core/export_settings.h"
#include "logfile/interrupt_signals.h"
#include "logfile/text_codec.h"
#include "logfile/translate.h"

#include <cstdio>

namespace {

void PrintErrors(const std::vector<wxString>& messages)
{
    for (const wxString& message : messages) {
        const std::string utf8 = ToUtf8(message + "\n");
        std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    }
}

} // namespace

bool ExportDialect::Set(const std::string& option, const wxString& value)
{
    if (option == "--sep") {
        // Stored even when refused, so a caller must heed the result and not use the dialect after
        // false.
        separator = value;
        return IsUsableSeparator(value);
    }
    // Each row ties an option to its two words and the member it sets: "--dates file" stores 1 in
    // `dates`, "--dates locale" stores 0. Any other word is refused and leaves the member as it
    // was.
    struct Words
    {
        const char* option;
        const char* zero; // the user's notation, or translated texts
        const char* other;
        std::optional<long>* target;
    } const words[] = {
        {"--decimal", "locale", "point", &decimal},
        {"--dates", "locale", "file", &dates},
        {"--texts", "translated", "raw", &texts},
    };
    for (const Words& w : words) {
        if (option != w.option)
            continue;
        if (value == w.zero)
            *w.target = 0;
        else if (value == w.other)
            *w.target = 1;
        else
            return false;
        return true;
    }
    return false;
}

int RunExport(const wxString& in, const wxString& out, const ExportDialect& dialect, bool force)
{
    // The export writes numbers, dates and texts in the user's language, as
    // the desktop program does with the same settings.
    Locale locale;
    locale.Start(ProgramDomain());

    SettingsCloser closer;
    // Only what the command line leaves open is read, so that a fully given
    // dialect does not touch the settings store at all.
    const wxString separator =
        dialect.separator ? *dialect.separator : cfg::export_field_sep.Read();
    // Checked here as well as in Set(), since a separator read from the settings has not passed
    // through it.
    if (!IsUsableSeparator(separator)) {
        PrintErrors({Tr("The field separator in the export settings cannot be used: it must be a "
                        "single character other than a line feed, a carriage return or a double "
                        "quote.")});
        return 2;
    }
    const LogWriterOptions options = ExportWriterOptions(
        separator, dialect.decimal ? *dialect.decimal : cfg::export_decimal.Read(),
        dialect.dates ? *dialect.dates : cfg::export_dateformat.Read(),
        dialect.texts ? *dialect.texts : cfg::export_language.Read());

    LogCollector log;
    const ToolLoad load = LoadForTool(in, log);
    PrintErrors(load.messages);
    if (!load.opened)
        return 2;
    wxString refusal;
    // Any status but 0 ends the run before the output is touched. Past this point `load.list` is
    // dereferenced without a further check, so it must not be null.
    if (const int status = RefuseToWrite(load, in, out, ToolOutput::Export, force, refusal)) {
        PrintErrors({refusal});
        return status;
    }
    // Lives until the function returns, so it covers the whole of the write below.
    const RemoveTempFilesOnInterrupt cleanup;
    const bool written = ExportLogFile(StandardOutputFor(out), *load.list, options);
    // Printed before the result is tested, so that a failed export also shows its messages.
    PrintErrors(log.Take());
    if (!written)
        return 2;
    return load.messages.empty() ? 0 : 1;
}
