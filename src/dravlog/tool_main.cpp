// dravlog: the headless jobs of the desktop program (check, dump, save,
// export, download, ports) for scripts.

#include "dravlog/commands.h"

#include "logfile/file_name_conv.h"
#include "app/core/startup.h"
#include "logfile/text_codec.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] =
    "Usage: dravlog COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  check FILE...           print the messages a user would see on opening each file\n"
    "  dump [--summary] FILE   print the loaded data sets as JSON (--summary: no rows)\n"
    "  save IN OUT [--force]   load IN and write it to OUT as the program saves it;\n"
    "                          nothing is written when no data set loaded\n"
    "  export IN OUT [--sep TEXT] [--decimal locale|point] [--dates locale|file]\n"
    "         [--texts translated|raw] [--force]\n"
    "                          load IN and write its export to OUT as the program's\n"
    "                          Export does; options not given come from the export\n"
    "                          settings of the desktop program\n"
    "  download --out FILE [--port DEVICE] [--bps N] [--timeout SECONDS]\n"
    "                          copy the flowmeter's data logger into FILE (compressed\n"
    "                          when its name asks for it), then check FILE as check\n"
    "                          does; port and line settings not given come from the\n"
    "                          serial settings of the desktop program\n"
    "  ports                   list the serial ports present: name, a tab, the device\n"
    "\n"
    "A FILE to read may be a pipe, such as <(zcat FILE.gz); \"-\" reads standard\n"
    "input. Devices (other than standard input) and directories are refused.\n"
    "An OUT of \"-\", /dev/stdout or /dev/fd/N is written in place, never replaced.\n"
    "\n"
    "Save and export options:\n"
    "  --force                 let OUT be IN itself: save over a file that did not\n"
    "                          load whole (what did not load is lost from it), or\n"
    "                          put an export in the place of the log file\n"
    "\n"
    "Export options:\n"
    "  --sep TEXT              text between the fields, e.g. \",\" \";\" or $'\\t'\n"
    "                          (one character; not a line end or a double quote)\n"
    "  --decimal locale|point  numbers with the decimal sign of the language settings,\n"
    "                          or as logged with a point\n"
    "  --dates locale|file     dates in the notation of the language settings, or in\n"
    "                          the data set's own date format\n"
    "  --texts translated|raw  log-file texts translated, or as logged\n"
    "\n"
    "Download options:\n"
    "  --out FILE              the file to write\n"
    "  --port DEVICE           the serial device, e.g. /dev/ttyUSB0\n"
    "  --bps N                 the line's speed in bits per second\n"
    "  --timeout SECONDS       give up when the flowmeter sends nothing for this\n"
    "                          long (at most 86400, a day); without it the\n"
    "                          download waits until Ctrl-C\n"
    "\n"
    "Exit status: 0 loaded without a message, 1 loaded with messages, saved with\n"
    "a warning, or nothing loaded to write, 2 a file could not be opened, read or\n"
    "written, OUT is IN and --force was not given, the download failed or was\n"
    "cancelled, or the command line is wrong.\n";

int Usage(const char* problem)
{
    if (problem)
        std::fprintf(stderr, "dravlog: %s\n\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

// Paths are bytes to the system, not necessarily UTF-8: they are kept
// byte for byte, so that the tool reads and writes the very file named.
wxString Arg(const char* text)
{
    return FileNameFromBytes(text);
}

// Other values are text; one that is not UTF-8 is empty, and refused.
wxString OptionValue(const std::string& option, const char* text)
{
    if (option == "--out" || option == "--port")
        return Arg(text);
    return wxString::FromUTF8(text);
}

// Prints the start-up messages (missing or broken installation) to stderr.
class StderrLog : public wxLog
{
protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level > wxLOG_Warning)
            return;
        const std::string utf8 = ToUtf8(msg + "\n");
        std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    }
};

} // namespace

int main(int argc, char** argv)
{
    UseFileNameConverter();
    WideArguments wide(argc, argv);
    wxInitializer init(wide.Count(), wide.Values());
    if (!init.IsOk()) {
        std::fputs("dravlog: cannot initialise the toolkit\n", stderr);
        return 2;
    }
    StderrLog stderrLog;
    wxLog* previous = wxLog::SetActiveTarget(&stderrLog);
    struct Restore
    {
        wxLog* log;
        ~Restore() { wxLog::SetActiveTarget(log); }
    } restore{previous};

    if (argc < 2)
        return Usage("no command given");
    const std::string command = argv[1];
    if (command == "-h" || command == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }

    wxArrayString args;
    bool summary = false;
    bool force = false;
    ExportDialect dialect;
    DownloadOptions download;
    for (int i = 2; i < argc; ++i) {
        // Export options take a value: "--sep X" or "--sep=X". The value may
        // itself begin with a dash (a separator "-").
        const std::string arg = argv[i];
        const size_t equals = arg.find('=');
        const std::string option = arg.substr(0, equals);
        const bool exportOption = command == "export" && ExportDialect::IsOption(option);
        const bool downloadOption = command == "download" && DownloadOptions::IsOption(option);
        if (exportOption || downloadOption) {
            wxString value;
            if (equals != std::string::npos)
                value = OptionValue(option, argv[i] + equals + 1);
            else if (i + 1 < argc)
                value = OptionValue(option, argv[++i]);
            else
                return Usage((option + " needs a value").c_str());
            const bool accepted =
                exportOption ? dialect.Set(option, value) : download.Set(option, value);
            // A separator is not repeated: it may be megabytes, or a line end.
            if (!accepted && exportOption && option == "--sep")
                return Usage("--sep takes one character other than a line feed, a carriage "
                             "return or a double quote");
            if (!accepted) {
                std::string why =
                    "unknown value for " + option + ": " + std::string(value.utf8_str());
                if (downloadOption)
                    why += " (" + option + " takes " + DownloadOptions::Expected(option) + ")";
                return Usage(why.c_str());
            }
        } else if (std::strcmp(argv[i], "--summary") == 0 && command == "dump")
            summary = true;
        else if (std::strcmp(argv[i], "--force") == 0 && (command == "save" || command == "export"))
            force = true;
        else if (std::strcmp(argv[i], "--") == 0)
            for (++i; i < argc; ++i)
                args.Add(Arg(argv[i]));
        else if (argv[i][0] == '-' && argv[i][1] != '\0')
            return Usage((std::string("unknown option ") + argv[i]).c_str());
        else
            args.Add(Arg(argv[i]));
    }

    if (command != "check" && command != "dump" && command != "save" && command != "export" &&
        command != "download" && command != "ports")
        return Usage(("unknown command " + command).c_str());
    if (command == "check" && args.empty())
        return Usage("check needs at least one FILE");
    if (command == "dump" && args.size() != 1)
        return Usage("dump needs exactly one FILE");
    if (command == "save" && args.size() != 2)
        return Usage("save needs IN and OUT");
    if (command == "export" && args.size() != 2)
        return Usage("export needs IN and OUT");
    if (command == "download" && !download.out)
        return Usage("download needs --out FILE");
    if (command == "download" && !args.empty())
        return Usage("download takes no FILE; give it with --out");
    if (command == "ports" && !args.empty())
        return Usage("ports takes no arguments");

    // The tool belongs to the desktop program's installation and reads its
    // resource archive, so that file naming and messages are the same.
    StartupInfo startup;
    if (!InitInstallation(RunningExecutablePath(), "dravdata", startup))
        return 2;

    if (command == "check")
        return RunCheck(args);
    if (command == "dump")
        return RunDump(args[0], summary);
    if (command == "export")
        return RunExport(args[0], args[1], dialect, force);
    if (command == "download")
        return RunDownload(download);
    if (command == "ports")
        return RunPorts();
    return RunSave(args[0], args[1], force);
}
