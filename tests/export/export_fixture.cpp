/*
 * Gives the export tests their input and their surroundings: log lines written out in full, a
 * loader, a splitter for exported text, and objects that change process-wide state while they
 * live. SettingsScope and GermanLocaleEnv rest on ScopedEnv members, which save a variable when
 * made and put it back when destroyed. The whole process shares this state, so scopes that touch
 * the same variable must end in the reverse order of their start.
 */
#include "export_fixture.h"

#include "environment.h"

#include "app/core/user_settings.h"
#include "logfile/log_loader.h"
#include "logfile/log_settings.h"
#include "logfile/translate.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/translation.h>
#ifdef _WIN32
#include <wx/msw/registry.h>
#endif

#include <clocale>
#include <cstdlib>
#include <filesystem>

void PrintTo(const wxString& text, std::ostream* os)
{
    *os << '"' << text.utf8_string() << '"';
}

// Tests edit these lines by index: 12 is the first INTERVAL, 15 the first START, and resize(17)
// keeps everything up to the first column heading. STOP fits the rows: three rows 0.5 s apart end
// 1 s after START, two rows 10 s apart end after 10 s.
std::vector<std::string> TwoDataSetLines()
{
    return {"#HEADER",
            "T01, Site \"7\", 05/03/09, 14:20:00",
            "Product, A100, 12345",
            "HW, 1.00, 2.00, SW, 3.10, 1.02",
            "MODE, 3",
            "#PARAMETER",
            "CH1",
            "OUTSIDE DIAMETER, 114.3, mm",
            "FLUID, Water,",
            "DATE FORMAT, dd/mm/yy,",
            "#PARAMETER",
            "COMMON",
            "INTERVAL, 0.5, s",
            "DATE FORMAT, dd/mm/yy,",
            "#Data",
            "START, 05/03/09, 14:20:00",
            "CH1:FLOW[m3/h], CH1:TOT[m3]",
            "12.5, 100.2",
            "---, 100.25",
            "13, 100.3",
            "STOP, 05/03/09, 14:20:01",
            "#HEADER",
            "T02, Site 8, 06/03/09, 09:00:00",
            "Product, A100, 12345",
            "HW, 1.00, 2.00, SW, 3.10, 1.02",
            "#PARAMETER",
            "CH1",
            "OUTSIDE DIAMETER, 60.3, mm",
            "#PARAMETER",
            "COMMON",
            "INTERVAL, 10, s",
            "DATE FORMAT, dd/mm/yy,",
            "#Data",
            "START, 06/03/09, 09:00:00",
            "CH1:FLOW[m3/h]",
            "1.5",
            "2.25",
            "STOP, 06/03/09, 09:00:10"};
}

ChanSetList LoadList(const wxString& path)
{
    ChanSetListPtr list;
    wxLogNull quiet;
    EXPECT_TRUE(LoadLogFile(path, list)) << path;
    // The expectation is not fatal: after a failed load the caller may go on with an empty list,
    // so check the size before indexing it.
    return list ? *list : ChanSetList();
}

std::vector<std::string> CrlfLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin < text.size()) {
        const size_t end = text.find("\r\n", begin);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text after the last CRLF: " << text.substr(begin);
            break;
        }
        const std::string line = text.substr(begin, end - begin);
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        lines.push_back(line);
        begin = end + 2;
    }
    return lines;
}

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name)
{
    // Copied before the change, which may invalidate the pointer from getenv(). m_old stays
    // without a value for an unset variable, so the destructor can tell that from one set to empty
    // text.
    if (const char* old = std::getenv(name))
        m_old = old;
    if (value)
        SetEnvironment(name, value->c_str());
    else
        UnsetEnvironment(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        SetEnvironment(m_name.c_str(), m_old->c_str());
    else
        UnsetEnvironment(m_name.c_str());
}

ScopedTranslations::ScopedTranslations(std::map<wxString, wxString> program,
                                       std::map<wxString, wxString> logTexts)
{
    // The lambda outlives this constructor and so has to own the tables. Domains other than the
    // log-text one use the program table, and a text without an entry comes back unchanged.
    SetTranslator([program = std::move(program),
                   logTexts = std::move(logTexts)](const wxString& text, const wxString& domain) {
        const auto& table = domain == LogTextDomain() ? logTexts : program;
        const auto it = table.find(text);
        return it == table.end() ? text : it->second;
    });
}

ScopedTranslations::~ScopedTranslations()
{
    // Goes back to the toolkit's catalogues, not to the translator set before, so these objects do
    // not nest.
    SetTranslator([](const wxString& text, const wxString& domain) {
        return wxGetTranslation(text, domain);
    });
}

#ifdef _WIN32
// m_env is declared after the member whose place it names, so that member is ready here and
// outlives the variable on destruction.
SettingsScope::SettingsScope() : m_env("DRAVDATA_SETTINGS_KEY", m_sandbox.Place().utf8_string())
#else
SettingsScope::SettingsScope() : m_env("XDG_CONFIG_HOME", (m_dir.Path() / "config").string())
#endif
{
    CloseUserSettings();
    SetVendorName("DravData");
    SetLogFileExt("dlog");
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->SetAppName("dravdata");
}

SettingsScope::~SettingsScope()
{
    // Runs before the members are destroyed, so the store closes while its place and the variable
    // still exist.
    CloseUserSettings();
}

void SettingsScope::Flush() const
{
    UserSettings()->Flush();
}

bool SettingsScope::Stored() const
{
#ifdef _WIN32
    return wxRegKey(wxRegKey::HKCU, "Software\\" + m_sandbox.Place() + "\\DravData\\dravdata")
        .Exists();
#else
    return std::filesystem::exists(m_dir.Path() / "config" / "DravData" / "dravdata.conf");
#endif
}

std::string GermanLocalePath()
{
    // Made by the build of the export tests (tests/export/locales).
    const std::filesystem::path dir =
        std::filesystem::path(DRAV_BUILD_BIN_DIR) / ".." / "tests" / "export" / "locales";
    return std::filesystem::exists(dir / "de_DE.UTF-8" / "LC_NUMERIC") ? dir.string()
                                                                       : std::string();
}

namespace {

// nullopt makes ScopedEnv remove LOCPATH, so that setlocale() looks in the system's own locale
// folders instead.
std::optional<std::string> OptionalPath(const std::string& path)
{
    return path.empty() ? std::nullopt : std::optional<std::string>(path);
}

std::string WithoutLeakChecks()
{
    const char* options = std::getenv("ASAN_OPTIONS");
    return std::string(options ? options : "") + ":detect_leaks=0";
}

} // namespace

// Changes the environment only; a running process takes up the language with its own setlocale()
// call.
GermanLocaleEnv::GermanLocaleEnv()
    : m_locpath("LOCPATH", OptionalPath(GermanLocalePath())),
      m_language("LC_ALL", std::string("de_DE.UTF-8")), m_asan("ASAN_OPTIONS", WithoutLeakChecks())
{
}

// The same glibc allocations, made by this process's own setlocale() calls.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:__argz_add_sep\n";
}

bool HaveGermanLocale()
{
    ScopedEnv locpath("LOCPATH", OptionalPath(GermanLocalePath()));
    // Copied because the next setlocale() call may overwrite the returned text; the probe puts
    // this locale back whatever its outcome.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const bool ok = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    std::setlocale(LC_ALL, previous.c_str());
    return ok;
}
