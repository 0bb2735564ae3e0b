// The export from the desktop program: the dialect controls, the options
// dialog, and the export command from the options to the written file.

#include "shell_fixture.h"

#include "../dravlog/tool_runner.h"
#include "../export/export_fixture.h"

#include "app/core/config_keys.h"
#include "app/core/user_settings.h"
#include "app/main_frame.h"
#include "docs/doc_manager.h"
#include "docs/dravdata_doc.h"
#include "export/core/export_settings.h"
#include "export/export_command.h"
#include "export/export_opt_dlg.h"
#include "export/export_opts.h"
#include "log_capture.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/xrc/xmlres.h>

#include <clocale>
#include <filesystem>
#include <functional>

namespace {

/// The dialect controls, built in code on a plain dialog: the options
/// dialog's export page holds them the same way.
struct ControlsDialog
{
    // The controls carry the resource names the options dialog uses, so ExportOpts finds them here
    // in the same way. The dialog owns them and deletes them with itself; the pointers below are
    // only for reaching them.
    ControlsDialog() : dialog(nullptr, wxID_ANY, "controls")
    {
        combo = new wxComboBox(&dialog, XRCID("combo_fieldsep"), wxString(), wxDefaultPosition,
                               wxDefaultSize, 0, nullptr, wxCB_DROPDOWN);
        // Two entries are enough for the selections 0 and 1 that the tests store; the texts don't
        // matter.
        const wxString two[] = {"user's", "file's"};
        for (const char* name : {"choice_decimal", "choice_dateformat", "choice_language"})
            choices.push_back(
                new wxChoice(&dialog, XRCID(name), wxDefaultPosition, wxDefaultSize, 2, two));
    }

    /// Picks an entry of the separator box as the user does.
    void Select(ExportOpts& opts, int index)
    {
        // Setting the selection from code sends no event, so the event a user's choice would cause
        // is built here and handed to the handler directly.
        combo->SetSelection(index);
        wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
        event.SetEventObject(combo);
        event.SetInt(index);
        opts.OnComboSelected(event);
    }

    // Declared first because the controls need it as their parent while the constructor runs.
    wxDialog dialog;
    wxComboBox* combo;
    // In the order of the constructor's loop: 0 is the decimal sign, 1 the date format, 2 the
    // language.
    std::vector<wxChoice*> choices;
};

// Tests of the controls alone do not start the program, whose shut-down
// would close the settings store; close it here so the next test gets its own.
class ExportControlsTest : public ShellTest
{
protected:
    void TearDown() override
    {
        // The base class goes first, as it may still need the settings; only then is the store
        // closed.
        ShellTest::TearDown();
        CloseUserSettings();
    }
};

TEST_F(ExportControlsTest, ShowAndStoreEverySeparator)
{
    // A separator with an entry of its own is shown by name in a read-only box; another one, such
    // as ";", is shown as itself in a box that can be edited.
    struct Case
    {
        const char* stored;
        const char* shown;
        bool editable;
    } const cases[] = {
        {",", "CSV (Comma)", false},
        {"\t", "Tab", false},
        {" ", "Space", false},
        {";", ";", true},
        {"|", "|", true},
    };
    ControlsDialog controls;
    ExportOpts opts(controls.dialog);
    for (const Case& c : cases) {
        cfg::export_field_sep.Write(c.stored);
        cfg::export_decimal.Write(1);
        cfg::export_dateformat.Write(0);
        cfg::export_language.Write(1);
        opts.LoadExportSettings(false);
        EXPECT_EQ(controls.combo->GetValue(), c.shown);
        EXPECT_EQ(controls.combo->IsEditable(), c.editable) << c.shown;
        // Still the three named separators and the last entry: showing ";" doesn't add it to the
        // list.
        ASSERT_EQ(controls.combo->GetCount(), 4u);
        EXPECT_EQ(controls.combo->GetString(3), "Enter other character...");
        EXPECT_EQ(controls.choices[0]->GetSelection(), 1);
        EXPECT_EQ(controls.choices[1]->GetSelection(), 0);
        EXPECT_EQ(controls.choices[2]->GetSelection(), 1);

        // The stored values are spoiled after loading, so the right ones can only come back from
        // the controls: the 5 must turn into 1 again.
        cfg::export_field_sep.Write("changed");
        cfg::export_decimal.Write(5);
        opts.SaveExportSettings();
        EXPECT_EQ(cfg::export_field_sep.Read(), c.stored) << c.shown;
        EXPECT_EQ(cfg::export_decimal.Read(), 1);
    }
}

TEST_F(ExportControlsTest, DefaultsSkipTheUsersValues)
{
    ControlsDialog controls;
    ExportOpts opts(controls.dialog);
    cfg::export_field_sep.Write(";");
    cfg::export_language.Write(1);
    // With true the stored ";" and language 1 are passed over and the defaults shown: comma and
    // language 0.
    opts.LoadExportSettings(true);
    EXPECT_EQ(controls.combo->GetValue(), "CSV (Comma)");
    EXPECT_FALSE(controls.combo->IsEditable());
    EXPECT_EQ(controls.choices[2]->GetSelection(), 0);
    EXPECT_EQ(cfg::export_field_sep.Read(), ";") << "loading stores nothing";
}

TEST_F(ExportControlsTest, ChoosingTheLastSeparatorEntryLetsTheUserType)
{
    ControlsDialog controls;
    ExportOpts opts(controls.dialog);
    opts.LoadExportSettings(false);
    ASSERT_FALSE(controls.combo->IsEditable());

    // Entry 3 is the last one; choosing it unlocks the box, and the typed text is then the
    // separator.
    controls.Select(opts, 3);
    EXPECT_TRUE(controls.combo->IsEditable());
    controls.combo->SetValue(";");
    EXPECT_TRUE(opts.SaveExportSettings());
    EXPECT_EQ(cfg::export_field_sep.Read(), ";");

    // Back to a named entry: the box is locked again, and what is stored is the tab character, not
    // the word "Tab".
    controls.Select(opts, 1);
    EXPECT_FALSE(controls.combo->IsEditable());
    EXPECT_TRUE(opts.SaveExportSettings());
    EXPECT_EQ(cfg::export_field_sep.Read(), "\t");
}

// The entry's own text was never a separator: confirmed without typing, the
// separator in effect stays, and the user is told.
TEST_F(ExportControlsTest, LastEntryConfirmedWithoutTypingKeepsThePreviousSeparator)
{
    ControlsDialog controls;
    ExportOpts opts(controls.dialog);
    // One separator that is shown as itself and one that has a named entry, as the box has to
    // return to a different state for each.
    for (const char* previous : {";", "\t"}) {
        cfg::export_field_sep.Write(previous);
        opts.LoadExportSettings(false);
        controls.Select(opts, 3);
        // A second change in the same save, to show that a separator that wasn't typed doesn't
        // hold up the rest.
        controls.choices[0]->SetSelection(1);
        LogCapture log;
        EXPECT_TRUE(opts.SaveExportSettings());
        EXPECT_EQ(cfg::export_field_sep.Read(), previous);
        EXPECT_EQ(cfg::export_decimal.Read(), 1) << "the other settings are stored";
        EXPECT_EQ(log.messages, std::vector<wxString>{wxString::Format(
                                    "No separator was typed: the previous separator, %s, is kept.",
                                    SeparatorDisplayName(previous))});
        // The box no longer shows the entry's text but the kept separator, for a tab its name.
        EXPECT_EQ(controls.combo->GetValue(), SeparatorDisplayName(previous));
    }
}

// Typed text that no export can use is refused and nothing is stored; a
// stored one (an edited settings file) is not shown as the separator.
TEST_F(ExportControlsTest, UnusableSeparatorsAreRefused)
{
    ControlsDialog controls;
    ExportOpts opts(controls.dialog);
    cfg::export_field_sep.Write(";");
    cfg::export_decimal.Write(0);
    opts.LoadExportSettings(false);
    // Nothing at all, the quote character, two characters, and text with a line break.
    for (const char* typed : {"", "\"", ";;", "a\nb"}) {
        controls.Select(opts, 3);
        controls.combo->SetValue(typed);
        // Changed along with the bad separator; the stored 0 below proves that the check comes
        // before the first write.
        controls.choices[0]->SetSelection(1);
        LogCapture log;
        EXPECT_FALSE(opts.SaveExportSettings()) << typed;
        EXPECT_EQ(log.messages, std::vector<wxString>{SeparatorRule()}) << typed;
        EXPECT_EQ(cfg::export_field_sep.Read(), ";") << typed;
        EXPECT_EQ(cfg::export_decimal.Read(), 0) << "nothing is stored";
    }

    // The last entry's own text, two characters, and an empty value: none is taken over, and the
    // comma is shown in their place.
    for (const char* stored : {"Enter other character...", "ab", ""}) {
        cfg::export_field_sep.Write(stored);
        LogCapture log;
        opts.LoadExportSettings(false);
        EXPECT_EQ(controls.combo->GetValue(), "CSV (Comma)") << stored;
        EXPECT_FALSE(controls.combo->IsEditable());
        // One warning for each load, so the user learns why the separator isn't the stored one.
        ASSERT_EQ(log.messages.size(), 1u) << stored;
        EXPECT_EQ(log.levels[0], wxLOG_Warning);
        // The comma shown replaces the unusable value only now; loading by itself doesn't write.
        EXPECT_TRUE(opts.SaveExportSettings());
        EXPECT_EQ(cfg::export_field_sep.Read(), ",") << "the file is mended on Save";
    }
}

TEST_F(ExportControlsTest, ReadOnlySeparatorBoxTakesItsParentsBackground)
{
    // Colours of untouched controls of the same kinds, for comparison.
    wxDialog plain(nullptr, wxID_ANY, "plain");
    // Belongs to `plain`, which deletes it; its colour is read before the tested function has
    // touched a control.
    auto* plainCombo = new wxComboBox(&plain, wxID_ANY);
    const wxColour comboColour = plainCombo->GetBackgroundColour();
    const wxColour parentColour = plain.GetBackgroundColour();

    ControlsDialog controls;
    ExportOpts::SetComboEditable(controls.combo, false);
    EXPECT_FALSE(controls.combo->IsEditable());
    EXPECT_EQ(controls.combo->GetBackgroundColour(), parentColour);
    // Going back to editable has to restore the normal colour of a combo box, not leave the
    // parent's behind.
    ExportOpts::SetComboEditable(controls.combo, true);
    EXPECT_TRUE(controls.combo->IsEditable());
    EXPECT_EQ(controls.combo->GetBackgroundColour(), comboColour);
}

// Runs the options dialog for real; `act` works its controls while it is
// shown and closes it with a button.
int RunOptionsDialog(const std::function<void(ExportOptDlg&)>& act)
{
    ExportOptDlg dialog(nullptr);
    EXPECT_TRUE(dialog.IsLoaded());
    dialog.CallAfter([&] {
        act(dialog);
        // Shown still, the action failed to close it (the toolkit on Windows
        // calls a dialog modal until its loop has returned, after this).
        if (dialog.IsShown())
            dialog.EndModal(wxID_ABORT);
    });
    return dialog.ShowModal();
}

// Returns nothing because ASSERT_TRUE can only be used in a function without a result; when the
// button is missing, the caller goes on and the dialog is ended by RunOptionsDialog().
void Click(wxDialog& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_TRUE(button);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

TEST_F(ShellTest, ExportOptionsDialogStoresOnSaveOnly)
{
    ASSERT_TRUE(Start());
    cfg::export_field_sep.Write(";");
    cfg::export_decimal.Write(1);

    // Checks the loaded state before changing it. It runs twice, and the second run finds ";"
    // again only if Cancel really stored nothing.
    auto change = [](ExportOptDlg& dialog) {
        auto* combo = XRCCTRL(dialog, "combo_fieldsep", wxComboBox);
        EXPECT_EQ(combo->GetValue(), ";");
        EXPECT_TRUE(combo->IsEditable());
        EXPECT_EQ(XRCCTRL(dialog, "choice_decimal", wxChoice)->GetSelection(), 1);
        combo->SetSelection(1);
        // Selecting from code is silent, so the event is sent as well; without it the box would
        // stay editable.
        wxCommandEvent picked(wxEVT_COMBOBOX, combo->GetId());
        picked.SetEventObject(combo);
        picked.SetInt(1);
        combo->GetEventHandler()->ProcessEvent(picked);
        EXPECT_FALSE(combo->IsEditable());
        XRCCTRL(dialog, "choice_language", wxChoice)->SetSelection(1);
    };

    EXPECT_EQ(RunOptionsDialog([&](ExportOptDlg& d) {
                  change(d);
                  Click(d, wxID_CANCEL);
              }),
              wxID_CANCEL);
    EXPECT_EQ(cfg::export_field_sep.Read(), ";");
    // Looks for the entry itself, since reading a missing setting wouldn't show whether a default
    // had been written.
    EXPECT_FALSE(UserSettings()->HasEntry("export_language")) << "cancel stores nothing";

    EXPECT_EQ(RunOptionsDialog([&](ExportOptDlg& d) {
                  change(d);
                  Click(d, wxID_SAVE);
              }),
              wxID_SAVE);
    EXPECT_EQ(cfg::export_field_sep.Read(), "\t");
    EXPECT_EQ(cfg::export_decimal.Read(), 1);
    EXPECT_EQ(cfg::export_dateformat.Read(), 0);
    EXPECT_EQ(cfg::export_language.Read(), 1);
    // The date format wasn't changed in the dialog, yet it is stored with the others.
    EXPECT_TRUE(UserSettings()->HasEntry("export_dateformat")) << "all four are written";
}

// The dialog itself: choosing "Enter other character..." and pressing Save
// without typing closes it with the previous separator; a refused one keeps
// it open until the user types one that can be used.
TEST_F(ShellTest, ExportOptionsDialogChecksTheSeparatorOnSave)
{
    ASSERT_TRUE(Start());
    cfg::export_field_sep.Write(";");
    auto pickOther = [](ExportOptDlg& dialog) {
        auto* combo = XRCCTRL(dialog, "combo_fieldsep", wxComboBox);
        const int last = int(combo->GetCount()) - 1;
        combo->SetSelection(last);
        wxCommandEvent picked(wxEVT_COMBOBOX, combo->GetId());
        picked.SetEventObject(combo);
        picked.SetInt(last);
        combo->GetEventHandler()->ProcessEvent(picked);
        return combo;
    };

    LogCapture log;
    EXPECT_EQ(RunOptionsDialog([&](ExportOptDlg& d) {
                  EXPECT_EQ(pickOther(d)->GetValue(), "Enter other character...");
                  Click(d, wxID_SAVE);
              }),
              wxID_SAVE);
    EXPECT_EQ(cfg::export_field_sep.Read(), ";");
    EXPECT_EQ(log.messages,
              std::vector<wxString>{"No separator was typed: the previous separator, ;, is kept."});

    log.messages.clear();
    bool stayedOpen = false;
    EXPECT_EQ(RunOptionsDialog([&](ExportOptDlg& d) {
                  wxComboBox* combo = pickOther(d);
                  combo->SetValue(";;");
                  Click(d, wxID_SAVE);
                  stayedOpen = d.IsShown();
                  combo->SetValue("|");
                  Click(d, wxID_SAVE);
              }),
              wxID_SAVE);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(log.messages, std::vector<wxString>{SeparatorRule()});
    EXPECT_EQ(cfg::export_field_sep.Read(), "|");
}

TEST(ExportFileName, TypedNameGetsTheChosenFiltersExtension)
{
    const ExportFileType csv = ExportFileTypeFor(",");
    struct Case
    {
        const char* typed;
        int filter;
        const char* expected;
    } const cases[] = {
        {"/data/site7", 0, "/data/site7.csv"},
        {"/data/site7", 1, "/data/site7.txt"},
        {"/data/site7", 2, "/data/site7"}, // any file: as typed
        {"/data/site7.dat", 0, "/data/site7.dat"},
        {"/data/v1.2/site7", 0, "/data/v1.2/site7.csv"}, // a point in a folder is no extension
        {"/data/site7", 7, "/data/site7"},
    };
    // In the system's own spelling, as its file dialog gives names back.
    auto native = [](wxString path) {
        path.Replace("/", wxString(wxFILE_SEP_PATH));
        return path;
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithFilterExtension(native(c.typed), csv, c.filter), native(c.expected))
            << c.typed << c.filter;
    EXPECT_EQ(WithFilterExtension(native("/data/site7"), ExportFileTypeFor(";"), 0),
              native("/data/site7.txt"));
}

/// What the export asked for the file name, and the answer it got.
struct PathAsked
{
    int calls = 0;
    ExportFileType type;
    wxString directory;
    wxString answer;

    // The returned function writes into this object, so the object must live until the export has
    // returned and must not be copied in between.
    ExportPathAsker Asker()
    {
        return [this](wxWindow*, const ExportFileType& t, const wxString& dir) {
            ++calls;
            type = t;
            directory = dir;
            return answer;
        };
    }
};

class ExportCommandTest : public ShellTest
{
protected:
    /// Starts the program on a copy of the sample file; its document's data sets.
    const ChanSetList& OpenSample()
    {
        m_sample = CopyOfSample("sample.log");
        // EXPECT is used because the function returns a value; when no document opened, the empty
        // member list is returned, so the reference is still valid.
        EXPECT_TRUE(Start(Names({m_sample})));
        EXPECT_EQ(Documents().size(), 1u);
        return Documents().empty() ? m_empty : *Documents().front()->List();
    }

    /// The file "dravlog export" writes from the sample with the stored dialect.
    std::string ToolExport()
    {
        UserSettings()->Flush();
#ifdef _WIN32
        // The tool finds the test's registry key through the environment.
        const ScopedEnv key("DRAVDATA_SETTINGS_KEY", m_settings->Place().utf8_string());
#endif
        const ToolResult r =
            RunProgram(wxString(DRAV_BUILD_BIN_DIR).utf8_string() + "/dravlog",
                       {"export", m_sample.utf8_string(), "tool.out"}, m_tmp.Path().string());
        EXPECT_EQ(r.status, 0) << r.err;
        return ReadFile(m_tmp.Path() / "tool.out");
    }

    wxString m_sample;
    ChanSetList m_empty;
};

TEST_F(ExportCommandTest, CancelledOptionsEndTheExport)
{
    const ChanSetList& list = OpenSample();
    PathAsked asked;
    asked.answer = m_tmp.File("out.csv");
    {
        ModalAnswer cancel(wxID_CANCEL);
        ExportDocument(App().Frame(), list, asked.Asker());
    }
    // The options come before the file name, so after Cancel there the name is never asked for.
    EXPECT_EQ(asked.calls, 0);
    EXPECT_FALSE(wxFileExists(asked.answer));
}

TEST_F(ExportCommandTest, WritesAllDataSetsAsDravlogDoes)
{
    const ChanSetList& list = OpenSample();
    cfg::export_field_sep.Write(";");
    cfg::export_dateformat.Write(1);
    // Two different folders show both directions: "before" is proposed to the user, and "chosen"
    // is remembered afterwards.
    App().Docs()->SetLastDirectory(m_tmp.MakeDir("before"));
    PathAsked asked;
    asked.answer = m_tmp.MakeDir("chosen") + "/out.txt";
    {
        // Answers the options dialog only; the file name comes from `asked`, with no dialog.
        ModalAnswer save(wxID_SAVE);
        ExportDocument(App().Frame(), list, asked.Asker());
    }
    EXPECT_EQ(asked.calls, 1);
    EXPECT_EQ(asked.directory, m_tmp.File("before"));
    // The type follows the stored separator: ";" leads to .txt, where a comma would give .csv.
    EXPECT_EQ(asked.type.defaultExt, "txt");
    EXPECT_EQ(App().Docs()->GetLastDirectory(), m_tmp.File("chosen"));

    const std::string exported = ReadFile(asked.answer.utf8_string());
    // Byte for byte the same, line ends included.
    EXPECT_EQ(exported, ToolExport());
    // Both data sets of the sample, not only the one shown.
    size_t headers = 0;
    // Goes on one character after each find, so each header is counted once and the search always
    // moves forward.
    for (size_t at = exported.find("#HEADER"); at != std::string::npos;
         at = exported.find("#HEADER", at + 1))
        ++headers;
    EXPECT_EQ(headers, 2u);
    EXPECT_NE(exported.find("\r\n09/03/06 09:00:00.500;"), std::string::npos)
        << "milliseconds for the half-second data set";
}

TEST_F(ExportCommandTest, FileDialogOffersTheSeparatorsFileTypes)
{
    const ChanSetList& list = OpenSample();
    App().Docs()->SetLastDirectory(m_tmp.MakeDir("last"));
    for (const char* separator : {",", ";"}) {
        cfg::export_field_sep.Write(separator);
        wxString title, wildcard, directory;
        long style = 0;
        int filter = -1;
        {
            DialogScript script([&](wxDialog* dialog) {
                auto* files = dynamic_cast<wxFileDialog*>(dialog);
                if (!files)
                    return int(wxID_SAVE); // the options dialog
                title = files->GetMessage();
                wildcard = files->GetWildcard();
                directory = files->GetDirectory();
                style = files->GetWindowStyle();
                filter = files->GetFilterIndex();
                return int(wxID_CANCEL);
            });
            ExportDocument(App().Frame(), list);
        }
        EXPECT_EQ(title, "Export to");
        EXPECT_EQ(wildcard, ExportFileTypeFor(separator).wildcard);
        EXPECT_EQ(directory, m_tmp.File("last"));
        EXPECT_TRUE((style & wxFD_SAVE) && (style & wxFD_OVERWRITE_PROMPT));
        EXPECT_EQ(filter, 0) << "the separator's own file type comes first";
        EXPECT_EQ(App().Docs()->GetLastDirectory(), m_tmp.File("last")) << "cancel keeps it";
    }
#ifdef _WIN32
    const std::vector<std::string> before = {"last", "sample.log"};
#else
    const std::vector<std::string> before = {"config", "last", "sample.log"}; // and the settings
#endif
    EXPECT_EQ(m_tmp.Entries(), before) << "nothing written";
}

TEST_F(ExportCommandTest, FailureIsReportedAndLeavesNoFile)
{
    const ChanSetList& list = OpenSample();
    PathAsked asked;
    asked.answer = m_tmp.File("missing/out.csv");
    LogCapture log;
    {
        ModalAnswer save(wxID_SAVE);
        ExportDocument(App().Frame(), list, asked.Asker());
    }
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_TRUE(log.messages[0].StartsWith("Cannot create '" + asked.answer + "'."))
        << log.messages[0];
    EXPECT_FALSE(wxDirExists(m_tmp.File("missing")));
}

// The desktop program writes numbers in the user's notation: under a German
// language setting the comma separator quotes every decimal comma. The
// German user is made through the environment's locale, which Windows does
// not read, and the whole program runs in one process there, where the
// language cannot be set twice.
#ifndef _WIN32
TEST_F(ExportCommandTest, GermanUserGetsDecimalCommasAsDravlogDoesPosix)
{
    // The program's language is fixed for the rest of the process once set.
    if (::testing::UnitTest::GetInstance()->test_to_run_count() != 1)
        GTEST_SKIP() << "runs only on its own (as ctest runs it)";
    if (!HaveGermanLocale())
        GTEST_SKIP() << "no German locale (de_DE.UTF-8) could be made or found";
    GermanLocaleEnv german;
    const ChanSetList& list = OpenSample();
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');

    PathAsked asked;
    asked.answer = m_tmp.File("out.csv");
    {
        ModalAnswer save(wxID_SAVE);
        ExportDocument(App().Frame(), list, asked.Asker());
    }
    const std::string exported = ReadFile(asked.answer.utf8_string());
    EXPECT_NE(exported.find("\r\nAUSSENDURCHMESSER,\"114,3\",mm\r\n"), std::string::npos)
        << exported;
    EXPECT_NE(exported.find("\r\n05.03.2009 14:20:10,\"41,708\",\"1,2458\","), std::string::npos)
        << exported;
    EXPECT_EQ(exported, ToolExport());
}
#endif

} // namespace
