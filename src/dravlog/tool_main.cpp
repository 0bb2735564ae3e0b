// dravlog: the headless jobs of the desktop program (check, dump, save,
// export, download, ports) for scripts.

#include "dravlog/commands.h"
#include "dravlog/terminal.h"

#include "app/core/startup.h"
#include "logfile/file_name_conv.h"
#include "logfile/text_codec.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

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
// (On Windows the arguments are the UTF-8 of the wide command line.)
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

// What the command line gives after the command's name.
struct Arguments
{
    wxArrayString files;
    bool summary = false;
    bool force = false;
    ExportDialect dialect;
    DownloadOptions download;
};

// The options a command takes.
enum OptionSet : unsigned
{
    kNoOptions = 0,
    kSummary = 1,
    kForce = 2,
    kExportOptions = 4,
    kDownloadOptions = 8,
};

struct Command
{
    const char* name;
    unsigned options;
    size_t minFiles;
    size_t maxFiles;
    const char* filesProblem; ///< the usage message for another number of FILEs
    /// What else the command cannot do without, checked before the FILEs; may be null.
    const char* (*missing)(const Arguments&);
    int (*run)(const Arguments&);
};

constexpr size_t kAnyNumber = size_t(-1);

const Command kCommands[] = {
    {"check", kNoOptions, 1, kAnyNumber, "check needs at least one FILE", nullptr,
     [](const Arguments& a) { return RunCheck(a.files); }},
    {"dump", kSummary, 1, 1, "dump needs exactly one FILE", nullptr,
     [](const Arguments& a) { return RunDump(a.files[0], a.summary); }},
    {"save", kForce, 2, 2, "save needs IN and OUT", nullptr,
     [](const Arguments& a) { return RunSave(a.files[0], a.files[1], a.force); }},
    {"export", kForce | kExportOptions, 2, 2, "export needs IN and OUT", nullptr,
     [](const Arguments& a) { return RunExport(a.files[0], a.files[1], a.dialect, a.force); }},
    {"download", kDownloadOptions, 0, 0, "download takes no FILE; give it with --out",
     [](const Arguments& a) { return a.download.out ? nullptr : "download needs --out FILE"; },
     [](const Arguments& a) { return RunDownload(a.download); }},
    {"ports", kNoOptions, 0, 0, "ports takes no arguments", nullptr,
     [](const Arguments&) { return RunPorts(); }},
};

const Command* FindCommand(const std::string& name)
{
    for (const Command& command : kCommands) {
        if (name == command.name)
            return &command;
    }
    return nullptr;
}

using Problem = std::optional<std::string>;

// Sets an export or download option to the value given with it.
Problem SetValuedOption(const std::string& option, const wxString& value, bool exportOption,
                        Arguments& args)
{
    const bool accepted =
        exportOption ? args.dialect.Set(option, value) : args.download.Set(option, value);
    if (accepted)
        return std::nullopt;
    // A separator is not repeated: it may be megabytes, or a line end.
    if (exportOption && option == "--sep")
        return std::string("--sep takes one character other than a line feed, a carriage "
                           "return or a double quote");
    std::string why = "unknown value for " + option + ": " + std::string(value.utf8_str());
    if (!exportOption)
        why += " (" + option + " takes " + DownloadOptions::Expected(option) + ")";
    return why;
}

// The options and FILEs after the command's name, as far as `command` (null
// for an unknown one) takes them.
Problem ReadArguments(const Command* command, int argc, char** argv, Arguments& args)
{
    const unsigned options = command ? command->options : kNoOptions;
    for (int i = 2; i < argc; ++i) {
        // Export options take a value: "--sep X" or "--sep=X". The value may
        // itself begin with a dash (a separator "-").
        const std::string arg = argv[i];
        const size_t equals = arg.find('=');
        const std::string option = arg.substr(0, equals);
        const bool exportOption = (options & kExportOptions) && ExportDialect::IsOption(option);
        const bool downloadOption =
            (options & kDownloadOptions) && DownloadOptions::IsOption(option);
        if (exportOption || downloadOption) {
            wxString value;
            if (equals != std::string::npos)
                value = OptionValue(option, argv[i] + equals + 1);
            else if (i + 1 < argc)
                value = OptionValue(option, argv[++i]);
            else
                return option + " needs a value";
            if (Problem problem = SetValuedOption(option, value, exportOption, args))
                return problem;
        } else if (arg == "--summary" && (options & kSummary))
            args.summary = true;
        else if (arg == "--force" && (options & kForce))
            args.force = true;
        else if (arg == "--")
            for (++i; i < argc; ++i)
                args.files.Add(Arg(argv[i]));
        else if (argv[i][0] == '-' && argv[i][1] != '\0')
            return "unknown option " + arg;
        else
            args.files.Add(Arg(argv[i]));
    }
    return std::nullopt;
}

Problem CheckArguments(const Command& command, const Arguments& args)
{
    if (command.missing) {
        if (const char* missing = command.missing(args))
            return std::string(missing);
    }
    const size_t files = args.files.size();
    if (files < command.minFiles || files > command.maxFiles)
        return std::string(command.filesProblem);
    return std::nullopt;
}

// The arguments in the form the file-name converter reads back: argv's own
// bytes on POSIX, the wide command line on Windows.
class ByteArguments
{
public:
    explicit ByteArguments(WideArguments& wide)
    {
        for (int i = 0; i < wide.Count(); ++i)
            m_args.push_back(FileNameBytes(wide.Values()[i]));
        for (std::string& arg : m_args)
            m_pointers.push_back(arg.data());
        m_pointers.push_back(nullptr);
    }
    int Count() const { return int(m_args.size()); }
    char** Values() { return m_pointers.data(); }

private:
    std::vector<std::string> m_args;
    std::vector<char*> m_pointers;
};

} // namespace

int main(int systemArgc, char** systemArgv)
{
    const ToolStreams streams;
    UseFileNameConverter();
    WideArguments wide(systemArgc, systemArgv);
    ByteArguments bytes(wide);
    const int argc = bytes.Count();
    char** argv = bytes.Values();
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
    const std::string name = argv[1];
    if (name == "-h" || name == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }

    // An option the command does not take is reported before an unknown command.
    const Command* command = FindCommand(name);
    Arguments args;
    if (const Problem problem = ReadArguments(command, argc, argv, args))
        return Usage(problem->c_str());
    if (!command)
        return Usage(("unknown command " + name).c_str());
    if (const Problem problem = CheckArguments(*command, args))
        return Usage(problem->c_str());

    // The tool belongs to the desktop program's installation and reads its
    // resource archive, so that file naming and messages are the same.
    StartupInfo startup;
    if (!InitInstallation(RunningExecutablePath(), "dravdata", startup))
        return 2;
    return command->run(args);
}
