// A settings file that is corrupt, of the wrong types or unreadable: the
// program runs on the defaults, and the next write loses nothing of it.

#include "hardening_support.h"

#include "app/core/config_keys.h"
#include "app/core/user_settings.h"
#include "file_size_limit.h"
#include "log_capture.h"
#include "logfile/log_settings.h"
#include "temp_dir.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/debug.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets a settings path of its own below a temporary folder. The environment variable and
// the vendor name are global to the process, so both are saved here and put back afterwards.
class SettingsFilePosix : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Remembers unset apart from empty, so that TearDown can restore either state exactly.
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        // Must come before the path is asked for below, and before a test first touches a setting.
        setenv("XDG_CONFIG_HOME", m_tmp.Path().c_str(), 1);
        m_oldVendor = VendorName();
        SetVendorName("Hardening");
        const wxAppConsole* app = wxAppConsole::GetInstance();
        m_path =
            fs::path(UserSettingsPath(VendorName(), app ? app->GetAppName() : wxString("dravdata"))
                         .utf8_str()
                         .data());
        // WriteAll creates a file but no folders, so the parent has to exist before a test plants
        // its file.
        fs::create_directories(m_path.parent_path());
    }

    void TearDown() override
    {
        // Closed first, while the variable and the vendor name still are those the store was used
        // with.
        CloseUserSettings();
        SetVendorName(m_oldVendor);
        if (m_hadOld)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    /// Opens the store on the file, lets `session` read and write, closes it.
    template <typename Session> std::vector<wxString> Run(Session session)
    {
        // Lives until after the close, so the messages of a write made while closing are returned
        // too.
        LogCapture log;
        session();
        CloseUserSettings();
        return log.messages;
    }

    TempDir m_tmp;
    fs::path m_path;

private:
    bool m_hadOld = false;
    std::string m_old;
    wxString m_oldVendor;
};

// Records the toolkit's assertion reports while alive (in the desktop
// program each one is a dialog).
class AssertRecorder
{
public:
    // The count is shared by all recorders, so it starts again at zero here; two alive at once
    // would mix their counts.
    AssertRecorder() : m_old(wxSetAssertHandler(&AssertRecorder::Record)) { Count() = 0; }
    ~AssertRecorder() { wxSetAssertHandler(m_old); }
    int Asserts() const { return Count(); }

private:
    // Static because the handler is a plain function without an object to count in.
    static int& Count()
    {
        static int count = 0;
        return count;
    }
    static void Record(const wxString&, int, const wxString&, const wxString&, const wxString&)
    {
        ++Count();
    }
    wxAssertHandler_t m_old;
};

bool HasLine(const std::string& text, const std::string& line)
{
    // The added line breaks let the first and last lines match, and only whole lines count:
    // "bps=48" is not found in "bps=4800", and "margin_left=" matches only an empty value.
    return ("\n" + text + "\n").find("\n" + line + "\n") != std::string::npos;
}

} // namespace

TEST_F(SettingsFilePosix, WrongTypesReadAsDefaultsAndStayInTheFile)
{
    // "12abc" begins with digits, so a conversion that stopped at the first letter would give 12
    // instead of the default. The last line is valid and shows that its neighbours do not spoil
    // it.
    const std::string original = "bps=fast\n"
                                 "rtscts=maybe\n"
                                 "width=12abc\n"
                                 "margin_left=\n"
                                 "export_field_sep=;\n";
    WriteAll(m_path, original);
    Run([] {
        EXPECT_EQ(cfg::bps.Read(), cfg::bps.Default());
        EXPECT_EQ(cfg::rtscts.Read(), cfg::rtscts.Default());
        EXPECT_EQ(cfg::width.Read(), cfg::width.Default());
        EXPECT_EQ(cfg::margin_left.Read(), cfg::margin_left.Default());
        EXPECT_EQ(cfg::export_field_sep.Read(), ";");
        // A write to an unrelated setting makes the store save. Without a change, finding the old
        // lines afterwards would prove little.
        cfg::height.Write(321);
    });
    const std::string now = ReadAll(m_path);
    for (const char* line : {"bps=fast", "rtscts=maybe", "width=12abc",
                             "margin_left=", "export_field_sep=;", "height=321"})
        EXPECT_TRUE(HasLine(now, line)) << line << " missing from:\n" << now;
}

TEST_F(SettingsFilePosix, CorruptLinesAreReportedAndKeptWithTheValidOnes)
{
    // The NUL is appended as a single character because a string built from a literal ends at the
    // first NUL.
    const std::string original = std::string("bps=4800\n"
                                             "\x01\x02 garbage without an equals sign\n"
                                             "=a value without a name\n"
                                             "termcmd=xterm -e picocom\n"
                                             "[group\n"
                                             "\xff\xfe\n") +
                                 '\0' + "\nstopbits=2\n";
    WriteAll(m_path, original);
    // Spans the whole session including the close, so assertions raised while reading, writing or
    // saving are counted.
    AssertRecorder asserts;
    const std::vector<wxString> messages = Run([] {
        EXPECT_EQ(cfg::bps.Read(), 4800);
        EXPECT_EQ(cfg::termcmd.Read(), "xterm -e picocom");
        cfg::databits.Write(7);
    });
    EXPECT_FALSE(messages.empty()) << "the broken lines go unreported";
    EXPECT_EQ(asserts.Asserts(), 0) << "a line of the user's file is no program error";
    const std::string now = ReadAll(m_path);
    for (const char* line : {"bps=4800", "termcmd=xterm -e picocom", "databits=7"})
        EXPECT_TRUE(HasLine(now, line)) << line << " missing from:\n" << now;
    // Looks for the readable part only, so the check does not depend on how the two control bytes
    // before it are written back.
    EXPECT_NE(now.find("garbage without an equals sign"), std::string::npos) << now;

    // And the rewritten file reads as the first did.
    Run([] {
        EXPECT_EQ(cfg::bps.Read(), 4800);
        EXPECT_EQ(cfg::databits.Read(), 7);
    });
}

TEST_F(SettingsFilePosix, TextInAnotherEncodingKeepsItsCharacters)
{
    // The byte FC is "ü" in Latin-1 but is not valid UTF-8, so reading the file as UTF-8 alone
    // would fail on this line.
    WriteAll(m_path, "termcmd=xterm -T M\xfcller\n");
    const wxString expected = wxString::FromUTF8("xterm -T M\xc3\xbcller");
    Run([&] {
        EXPECT_EQ(cfg::termcmd.Read(), expected);
        cfg::bps.Write(9600);
    });
    // Run closed the store, so this session reads what the first one saved. Characters are
    // compared, not bytes: the file may change its encoding, but not its text.
    Run([&] { EXPECT_EQ(cfg::termcmd.Read(), expected); });
}

TEST_F(SettingsFilePosix, UnreadableFileIsNeitherReadNorReplaced)
{
    const std::string original = "bps=4800\nwidth=900\n";
    WriteAll(m_path, original);
    // Mode 0 does not stop root, so the part below has to run as an ordinary user to be refused.
    ASSERT_EQ(chmod(m_path.c_str(), 0), 0);
    // The folders become the user's; the file stays closed to them.
    RunAsUnprivileged(
        [] {
            LogCapture log;
            EXPECT_EQ(cfg::bps.Read(), cfg::bps.Default()) << "the unreadable file was read";
            EXPECT_EQ(cfg::width.Read(), cfg::width.Default()) << "the unreadable file was read";
            cfg::bps.Write(115200);
            // The part runs in a process of its own, so the store opened there must be closed
            // there for the attempt to save to happen.
            CloseUserSettings();
        },
        {m_tmp.Path(), m_path.parent_path()});

    // Gives the owner access again, without which ReadAll would return an empty string to an
    // ordinary user.
    ASSERT_EQ(chmod(m_path.c_str(), 0600), 0);
    EXPECT_EQ(ReadAll(m_path), original);
}

TEST_F(SettingsFilePosix, FullDeviceKeepsTheOldFile)
{
    const std::string original = "bps=4800\nwidth=900\n";
    WriteAll(m_path, original);
    const std::vector<wxString> messages = Run([] {
        EXPECT_EQ(cfg::bps.Read(), 4800);
        // The value alone is far over the 64 bytes allowed below, while the old file of 19 bytes
        // would fit.
        cfg::termcmd.Write(wxString('x', 4096));
        // Set after the read and the change, so it bears on the close. Run closes again once
        // `limit` is out of scope; a late save there would show as a changed file.
        FileSizeLimit limit(64);
        CloseUserSettings();
    });
    EXPECT_FALSE(messages.empty()) << "the failed write goes unreported";
    EXPECT_EQ(ReadAll(m_path), original);
    // One entry means the settings file alone: a partly written temporary file left beside it
    // would make two.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_path.parent_path()), fs::directory_iterator()),
              1);
}

TEST_F(SettingsFilePosix, FolderInThePlaceOfTheFileRunsOnDefaults)
{
    // Puts a folder at the file's own path, so neither the read nor the save can open it as a
    // file.
    fs::create_directories(m_path);
    const std::vector<wxString> messages = Run([] {
        EXPECT_EQ(cfg::bps.Read(), cfg::bps.Default());
        cfg::bps.Write(9600);
    });
    EXPECT_TRUE(fs::is_directory(m_path));
    EXPECT_FALSE(messages.empty()) << "the failed write goes unreported";
}
