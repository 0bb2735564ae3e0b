// "dravlog export", run from the build tree as a script runs it: the dialect
// of the desktop program's settings unless the command line gives one, the
// same bytes as the program's export, and the tool's exit status.

#include "expected_export.h"
#include "export/core/export_file.h"
#include "export/core/export_settings.h"
#include "export_fixture.h"

#include "app/core/config_keys.h"
#include "log_capture.h"
#include "logfile/translate.h"
#include "system_errors.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <clocale>
#include <filesystem>
#include <memory>

namespace {

#ifdef _WIN32
const std::string kTool = std::string(DRAV_BUILD_BIN_DIR) + "/dravlog.exe";
#else
const std::string kTool = std::string(DRAV_BUILD_BIN_DIR) + "/dravlog";
#endif

/// This process in German as the tool runs in it: the C library's locale
/// and the German catalogues the build made, until destroyed.
class ScopedGerman
{
public:
    ScopedGerman() : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        EXPECT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8"));
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(wxString(DRAV_BUILD_BIN_DIR) +
                                                             "/../share/locale");
        auto translations = std::make_unique<wxTranslations>();
        translations->SetLanguage("de");
        EXPECT_TRUE(translations->AddCatalog(LogTextDomain()));
        EXPECT_TRUE(translations->AddCatalog(ProgramDomain()));
        wxTranslations::Set(translations.release()); // the toolkit takes it over
    }
    ~ScopedGerman()
    {
        wxTranslations::Set(nullptr);
        std::setlocale(LC_ALL, m_previous.c_str());
    }
    ScopedGerman(const ScopedGerman&) = delete;
    ScopedGerman& operator=(const ScopedGerman&) = delete;

private:
    std::string m_previous;
};

class DravlogExport : public ::testing::Test
{
protected:
    void SetUp() override { WriteFile(m_dir.Path() / "in.log", MakeLogFile(TwoDataSetLines())); }

    ToolResult Run(const std::vector<std::string>& args)
    {
        std::vector<std::string> all = {"export"};
        all.insert(all.end(), args.begin(), args.end());
        return RunProgram(kTool, all, m_dir.Path().string());
    }

    /// What the program's own export writes with these options.
    std::string InProcess(const LogWriterOptions& options)
    {
#ifdef _WIN32
        // The tool takes the user's language, which no variable set here
        // changes on Windows; its dates follow it, and so do these.
        wxLogNull quiet;
        wxLocale userLanguage(wxLANGUAGE_DEFAULT, wxLOCALE_DONT_LOAD_DEFAULT);
#endif
        LogCapture log;
        EXPECT_TRUE(
            ExportLogFile(m_dir.File("reference.txt"), LoadList(m_dir.File("in.log")), options));
        return ReadFile(m_dir.Path() / "reference.txt");
    }

    // The child gets the store's folder and a fixed language from here.
    SettingsScope m_settings;
    ScopedEnv m_language{"LC_ALL", std::string("C.UTF-8")};
    ScopedEnv m_noLanguageList{"LANGUAGE", std::nullopt};
    TempDir m_dir;
};

TEST_F(DravlogExport, TakesTheDialectTheProgramStored)
{
    cfg::export_field_sep.Write("\t");
    cfg::export_decimal.Write(1);
    cfg::export_dateformat.Write(0);
    cfg::export_language.Write(1);
    m_settings.Flush();
    ASSERT_TRUE(m_settings.Stored());

    const ToolResult r = Run({"in.log", "out.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string bytes = ReadFile(m_dir.Path() / "out.txt");
    EXPECT_EQ(bytes, InProcess(ExportWriterOptions("\t", 1, 0, 1)));
    EXPECT_EQ(bytes, InProcess(ExportWriterOptionsFromSettings()));
}

TEST_F(DravlogExport, CommandLineOverridesTheStore)
{
    cfg::export_field_sep.Write(";");
    cfg::export_dateformat.Write(0);
    m_settings.Flush();
    struct Case
    {
        std::vector<std::string> options;
        LogWriterOptions expected;
    } const cases[] = {
        {{"--sep", ",", "--decimal", "point", "--dates", "file", "--texts", "raw"},
         ExportWriterOptions(",", 1, 1, 1)},
        {{"--sep=|", "--dates=file"}, ExportWriterOptions("|", 0, 1, 0)},
        // A separator may begin with a dash; the rest comes from the store.
        {{"--sep", "-"}, ExportWriterOptions("-", 0, 0, 0)},
        {{}, ExportWriterOptions(";", 0, 0, 0)},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"in.log", "out.txt"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolResult r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadFile(m_dir.Path() / "out.txt"), InProcess(c.expected))
            << c.expected.separator;
    }
}

TEST_F(DravlogExport, ExitStatusAndMessages)
{
    // The second data set loses a row: the first still exports.
    std::vector<std::string> damaged = TwoDataSetLines();
    damaged.erase(damaged.begin() + 35);
    WriteFile(m_dir.Path() / "damaged.log", MakeLogFile(damaged));
    WriteFile(m_dir.Path() / "kept.csv", "precious");

    ToolResult r = Run({"damaged.log", "out.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("1 data rows found in #Data section"), std::string::npos) << r.err;
    const std::string exported = ReadFile(m_dir.Path() / "out.csv");
    EXPECT_NE(exported.find("T01,"), std::string::npos);
    EXPECT_EQ(exported.find("T02,"), std::string::npos);

    r = Run({"missing.log", "kept.csv"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Cannot open 'missing.log': " + SystemErrorText(MissingFileError())),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFile(m_dir.Path() / "kept.csv"), "precious");

    r = Run({"in.log", "no/such/folder/out.csv"});
    EXPECT_EQ(r.status, 2);
    const int missing = MissingFolderError();
    EXPECT_EQ(r.err, "Cannot create 'no/such/folder/out.csv'. (error " + std::to_string(missing) +
                         ": " + SystemErrorText(missing) + ")\n");
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "no"));
}

TEST_F(DravlogExport, CommandLineMistakesShowTheUsage)
{
    const std::vector<std::vector<std::string>> cases = {
        {"in.log"},
        {"in.log", "out.csv", "extra"},
        {"in.log", "out.csv", "--decimal", "comma"},
        {"in.log", "out.csv", "--texts", "German"},
        {"in.log", "out.csv", "--sep"},
        {"in.log", "out.csv", "--delimiter", ";"},
    };
    for (const auto& args : cases) {
        const ToolResult r = Run(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_NE(r.err.find("Usage: dravlog"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "out.csv"));
    }
    // The export's options belong to it alone.
    const ToolResult save =
        RunProgram(kTool, {"save", "in.log", "out.log", "--sep", ";"}, m_dir.Path().string());
    EXPECT_EQ(save.status, 2);
    const ToolResult help = RunProgram(kTool, {"--help"}, m_dir.Path().string());
    EXPECT_NE(help.out.find("export IN OUT [--sep TEXT] [--decimal locale|point]"),
              std::string::npos);
}

// A separator that is not one character, or one that ends a line or opens a
// quoted field, gives a file no program reads back as the fields it holds.
TEST_F(DravlogExport, UnusableSeparatorsAreRefused)
{
    const std::string rule = "one character other than a line feed, a carriage return or a "
                             "double quote";
    for (const std::string& separator :
         {std::string(), std::string("\n"), std::string("\r"), std::string("\""), std::string(";;"),
          std::string("\r\n"), std::string(100000, ';')}) {
        const ToolResult r = Run({"in.log", "out.csv", "--sep", separator});
        EXPECT_EQ(r.status, 2) << separator.size();
        EXPECT_NE(r.err.find("--sep takes " + rule), std::string::npos) << r.err.substr(0, 200);
        EXPECT_LT(r.err.size(), 4096u) << "the value is not repeated";
        EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "out.csv"));
    }

    // From the store (a hand-edited settings file) it is refused as well.
    for (const char* stored : {"", "ab", "\""}) {
        cfg::export_field_sep.Write(stored);
        m_settings.Flush();
        const ToolResult r = Run({"in.log", "out.csv"});
        EXPECT_EQ(r.status, 2) << stored;
        EXPECT_NE(r.err.find("The field separator in the export settings cannot be used"),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "out.csv"));
        // A good one on the command line is taken instead of it.
        EXPECT_EQ(Run({"in.log", "out.csv", "--sep", "|"}).status, 0) << stored;
        std::filesystem::remove(m_dir.Path() / "out.csv");
    }

    // One character of more than one byte is one character.
    const ToolResult r = Run({"in.log", "out.csv", "--sep", "\u00a7"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadFile(m_dir.Path() / "out.csv").find("Product\u00a7A100"), std::string::npos);

    // The program's own export refuses one whatever it came from.
    LogCapture log;
    EXPECT_FALSE(ExportLogFile(m_dir.File("direct.csv"), LoadList(m_dir.File("in.log")),
                               ExportWriterOptions("", 0, 0, 0)));
    EXPECT_EQ(log.messages, std::vector<wxString>{SeparatorRule()});
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "direct.csv"));
}

#ifndef _WIN32
// The German locale here is glibc's (made by the build when the system has
// none); the Windows C library takes the user's notation from the system.

// What a German user gets with the default dialect and the comma separator:
// numbers with decimal commas, which the comma separator forces into quotes,
// German dates and the texts of the German catalogue; the program's own
// export in the same language writes the same.
TEST_F(DravlogExport, GermanUserWithCommaSeparator)
{
    if (!HaveGermanLocale())
        GTEST_SKIP() << "no German locale (de_DE.UTF-8) could be made or found";
    GermanLocaleEnv german;
    const ToolResult r = Run({"in.log", "out.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = ReadFile(m_dir.Path() / "out.csv");
    ExpectExport("german-user.csv", bytes);

    // Loaded after the switch: the records format their numbers when first shown.
    const ScopedGerman inProcess;
    EXPECT_EQ(bytes, InProcess(ExportWriterOptions(",", 0, 0, 0)));
}
#endif

} // namespace
