/*
 * Runs the desktop program's start through the shared fixture and checks what the user gets: error
 * messages and no window when the installed resources are unusable, otherwise the main window, the
 * opened files, the history and the splash. The tests that need a second run call Stop and then
 * CloseUserSettings before the next Start, so what carries over is what went through the settings
 * store. Checks on documents, tree and history read the live program, so they sit between Start
 * and Stop.
 */
#include "shell_fixture.h"

#include "app/core/config_keys.h"
#include "app/core/user_settings.h"
#include "app/main_frame.h"
#include "docs/doc_manager.h"
#include "docs/dravdata_doc.h"
#include "logfile/log_settings.h"
#include "views/detail_book.h"
#include "zip_writer.h"

#include <wx/config.h>
#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/treectrl.h>

namespace {

const char kResourceMissing[] = "Resource file missing or invalid";
const char kComponentsMissing[] =
    "Some components of the application are missing,\nplease check the installation.";

// Picks the messages by matching index in the two parallel vectors of the capture. Order is kept
// and other levels are dropped, so a case can compare the whole sequence and a warning does not
// upset it.
std::vector<wxString> Errors(const LogCapture& log)
{
    std::vector<wxString> errors;
    for (size_t i = 0; i < log.messages.size(); ++i) {
        if (log.levels[i] == wxLOG_Error)
            errors.push_back(log.messages[i]);
    }
    return errors;
}

TEST_F(ShellTest, StartupFailuresReportTheInstallationMessagesAndShowNoWindow)
{
    struct Case
    {
        const char* name;
        bool archive;
        ZipMembers members;
        std::vector<wxString> expected;
    };
    // Each case gets one step further than the last. In the third the ini has app and filename but
    // neither vendor nor fileext, so two specific errors come before the two general ones, four in
    // all.
    const Case cases[] = {
        {"no archive", false, {}, {kResourceMissing, kComponentsMissing}},
        {"no ini", true, {{"frames.xrc", "<resource/>"}}, {kResourceMissing, kComponentsMissing}},
        {"keys missing",
         true,
         {{"dravdata.ini", "app=X\nfilename=y\n"}},
         {"vendor not set in INI", "fileext not set in INI", kResourceMissing, kComponentsMissing}},
    };
    for (const Case& c : cases) {
        // A new folder and a new capture for each case, so neither an archive nor a message from
        // one case reaches the next.
        TempDir install;
        install.MakeDir("bin");
        install.MakeDir("share/dravdata");
        if (c.archive)
            WriteZip(install.File("share/dravdata/dravdata.xrs"), c.members);
        LogCapture log;
        EXPECT_FALSE(Start({}, install.File("bin/dravdata"))) << c.name;
        EXPECT_EQ(Errors(log), c.expected) << c.name;
        EXPECT_EQ(App().Frame(), nullptr) << c.name;
        EXPECT_FALSE(SettingsStoreMade()) << c.name << ": settings were written";
    }
}

TEST_F(ShellTest, FirstStartShowsTheMainWindowWithTheCommandLineFile)
{
    ASSERT_TRUE(Start(Names({SampleLogFile()})));
    MainFrame* frame = App().Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());

    const wxRect display = wxGetClientDisplayRect();
    // Multiplied before divided, in integers: a client width of 1366 gives 4098 / 4 = 1024.
    EXPECT_EQ(frame->GetSize(), wxSize(display.width * 3 / 4, display.height * 3 / 4));
    EXPECT_TRUE(frame->Book()->AllPagesShown());
    EXPECT_TRUE(frame->Aui().GetPane("detail").IsShown());
    for (const char* pane : {"tb", "doctree", "datasets", "detail"})
        EXPECT_TRUE(frame->Aui().GetPane(pane).IsOk()) << pane;

    EXPECT_EQ(Tree()->GetItemText(Tree()->GetRootItem()), "Log files");
    EXPECT_EQ(TreeEntries(), std::vector<wxString>{"sample.log"});
    EXPECT_EQ(frame->GetTitle(), "sample.log - DravData");
    EXPECT_NE(App().HelpController(), nullptr) << "the help book was not found";
    EXPECT_TRUE(App().SplashShown());
}

TEST_F(ShellTest, CommandLineFilesOpenInOrderAfterTheHistoryIsLoaded)
{
    const wxString older = CopyOfSample("older.log");
    const wxString first = CopyOfSample("first.log");
    const wxString second = CopyOfSample("second.log");
    // A previous run remembered one file.
    {
        // Start has not run yet, so the vendor name is set here before the store is first used.
        SetVendorName("DravData");
        UserSettings()->Write("file1", older);
        CloseUserSettings();
    }
    ASSERT_TRUE(Start(Names({first, second})));
    EXPECT_EQ(TreeEntries(), (std::vector<wxString>{"first.log", "second.log"}));
    wxFileHistory* history = App().Docs()->GetFileHistory();
    // Newest first: the remembered file is pushed down by first, then by second, which ends at
    // index 0.
    ASSERT_EQ(history->GetCount(), 3u);
    EXPECT_EQ(history->GetHistoryFile(0), second);
    EXPECT_EQ(history->GetHistoryFile(1), first);
    EXPECT_EQ(history->GetHistoryFile(2), older);

    // The history goes back to the store at exit.
    Stop();
    wxString stored;
    EXPECT_TRUE(UserSettings()->Read("file1", &stored));
    EXPECT_EQ(stored, second);
    CloseUserSettings();
}

TEST_F(ShellTest, RelativeNamesAreOpenedAndRememberedAbsolute)
{
    const wxString path = CopyOfSample("relative.log");
    m_tmp.MakeDir("elsewhere");
    const wxString cwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(m_tmp.File("elsewhere")));
    // As typed in a shell: relative to the folder the program starts in.
    const bool started = Start(Names({"../relative.log"}));
    wxDocument* again =
        started ? App().Docs()->CreateDocument("./../relative.log", wxDOC_SILENT) : nullptr;
    // The working directory belongs to the whole process. It is restored before started is
    // asserted, because a failing ASSERT returns at once and would leave later tests in the
    // temporary folder.
    wxSetWorkingDirectory(cwd);
    ASSERT_TRUE(started);

    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(again, static_cast<wxDocument*>(Documents()[0]))
        << "the same file under another relative name";
    EXPECT_EQ(Documents()[0]->GetFilename().ToStdString(), path.ToStdString());
    wxFileHistory* history = App().Docs()->GetFileHistory();
    ASSERT_EQ(history->GetCount(), 1u);
    EXPECT_EQ(history->GetHistoryFile(0).ToStdString(), path.ToStdString());

    // The remembered name opens the file from any folder.
    Stop();
    CloseUserSettings();
    // No file is passed, so the tree entry can come only from the history name.
    ASSERT_TRUE(Start());
    App().Docs()->CreateDocument(App().Docs()->GetFileHistory()->GetHistoryFile(0), wxDOC_SILENT);
    EXPECT_EQ(TreeEntries(), std::vector<wxString>{"relative.log"});
}

TEST_F(ShellTest, SplashFollowsTheUserSetting)
{
    ASSERT_TRUE(Start());
    EXPECT_TRUE(App().SplashShown());
    Stop();
    cfg::showsplash.Write(false);
    CloseUserSettings();
    ASSERT_TRUE(Start());
    EXPECT_FALSE(App().SplashShown());
}

} // namespace
