/*
 * Checks that the resources and help books of the built program hold what its code looks up by
 * name. Two tests work on labels and files alone; the others start the program through ShellTest,
 * whose TearDown stops it again even after a failed ASSERT. Menu labels tie the menus to the help:
 * HelpPageForLabel turns a label into a page name, and the page sets read from the books show
 * whether that page exists.
 */
#include "help_book_files.h"
#include "shell_fixture.h"

#include "app/about_dlg.h"
#include "app/core/install_layout.h"
#include "app/help_book.h"
#include "app/help_pages.h"
#include "app/help_provider.h"
#include "app/html_window.h"
#include "app/main_frame.h"

#include <wx/bookctrl.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filesys.h>
#include <wx/gauge.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/propdlg.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wx/xrc/xmlres.h>

#include <memory>
#include <set>

namespace {

// Every command of the program and where it must be reachable.
const char* const kMainCommands[] = {
    "wxID_EXIT",          "wxID_ABOUT",        "wxID_PREFERENCES",   "cmd_options_serial",
    "wxID_DOWN",          "cmd_terminal",      "cmd_show_toolbar",   "cmd_show_doctree",
    "cmd_preview_param",  "cmd_preview_table", "cmd_preview_graph",  "cmd_preview_all",
    "cmd_restore_layout", "wxID_COPY",         "wxID_SELECTALL",     "wxID_PRINT",
    "wxID_PRINT_SETUP",   "wxID_PREVIEW",      "cmd_export",         "wxID_PROPERTIES",
    "cmd_dataset_props",  "cmd_param_rec",     "cmd_table",          "cmd_graph",
    "cmd_open",           "cmd_delete",        "wxID_HELP_CONTENTS", "cmd_help1",
    "cmd_help2",          "cmd_help3",         "cmd_help4",          "cmd_help5",
    "cmd_help6",          "cmd_help7",         "cmd_help8",          "cmd_help9",
    "wxID_OPEN",          "wxID_CLOSE",        "wxID_SAVE",          "wxID_SAVEAS",
};

// A missing window and a window of another C++ type both give false, since dynamic_cast passes a
// null pointer through.
template <typename T> bool Has(wxWindow* parent, const char* name)
{
    return dynamic_cast<T*>(parent->FindWindow(name)) != nullptr;
}

// The default argument is evaluated at each call, so a call without a path asks FindInstalledFile
// anew, while an explicit path bypasses that search.
std::set<wxString> BookPages(const wxString& book = FindInstalledFile(HelpBookFileName("dravdata")))
{
    return HelpBookFiles(book);
}

// The accelerator after the tab is dropped, a single & is a mnemonic, && stands for one real &,
// spaces go and letters become lower case before .html is added. So "&Log File Format\tCtrl+L" is
// read as "Log File Format" and gives logfileformat.html.
TEST(HelpPages, NamesFromMenuLabels)
{
    struct Case
    {
        const char* label;
        const char* page;
    };
    const Case cases[] = {
        {"&Getting Started\tF2", "gettingstarted.html"},
        {"Serial Port Setup", "serialportsetup.html"},
        {"&Recovering Damaged Files", "recoveringdamagedfiles.html"},
        {"Fish && Chips", "fish&chips.html"},
        {"&Log File Format\tCtrl+L", "logfileformat.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpPageForLabel(c.label), c.page) << c.label;
}

TEST(HelpBooks, EachLanguageHasEveryPageOfTheEnglishBook)
{
    // A language's book replaces the English one as a whole, so a page
    // missing from it would be missing for that language's users.
    const InstallLayout layout = ComputeInstallLayout(BuiltExecutable());
    // Paths are put together here instead of searched for, so each set is certain to come from the
    // folder named: the English book directly in this one, a translated book in a subfolder such
    // as "de".
    const wxString share = layout.share + "/" + layout.base;
    const wxString book = HelpBookFileName("dravdata");
    const std::set<wxString> english = BookPages(share + "/" + book);
    // Two empty sets would compare equal below, so an English book without pages has to stop the
    // test first.
    ASSERT_GT(english.size(), 3u) << "no English help book";
    // Page names come from menu labels, and a label "Erste Schritte" leads to this one; the
    // English book must answer it too.
    EXPECT_EQ(english.count("ersteschritte.html"), 1u);
    for (const char* language : {"de"}) {
        const std::set<wxString> pages = BookPages(share + "/" + language + "/" + book);
        // Equality works both ways: a page that only the translated book has fails as well.
        EXPECT_EQ(pages, english) << language;
    }
}

// A control that is missing ends the test by ASSERT, because the next line dereferences it; one of
// the wrong class is only recorded, so the rest still get checked.
TEST_F(ShellTest, EveryResourceLoadsWithItsNamedControls)
{
    ASSERT_TRUE(Start());
    // Created after the start-up, so the check at the end judges only what loading the resources
    // logs.
    LogCapture log;
    wxXmlResource* res = wxXmlResource::Get();
    MainFrame* frame = App().Frame();

    EXPECT_TRUE(Has<wxToolBar>(frame, "toolbar_main"));
    EXPECT_TRUE(Has<wxTreeCtrl>(frame, "tree_docs"));
    // Looking the class up by its run-time name needs no header of the control; a name that no
    // class is registered under makes IsKindOf false.
    EXPECT_TRUE(frame->FindWindow("list_main") &&
                frame->FindWindow("list_main")->IsKindOf(wxClassInfo::FindClass("MainListCtrl")));

    {
        // Default-constructed, because LoadFrame creates the actual window in the object it is
        // given.
        wxFrame child;
        ASSERT_TRUE(res->LoadFrame(&child, nullptr, "frame_child"));
        EXPECT_TRUE(child.GetStatusBar() &&
                    child.GetStatusBar()->IsKindOf(wxClassInfo::FindClass("DravStatusBar")));
        EXPECT_TRUE(child.GetMenuBar() && child.GetMenuBar()->FindItem(wxID_CLOSE));
    }

    struct Control
    {
        const char* name;
        // Run-time class name for wxClassInfo::FindClass; a control of a derived class passes too.
        const char* className;
    };
    struct Resource
    {
        const char* name;
        // Selects the loader, LoadObject with the class name or LoadDialog, and how the dialog is
        // disposed of. The panel table fills it in but its loop does not read it.
        bool propertySheet;
        std::vector<Control> controls;
    };
    const Resource dialogs[] = {
        {"dlg_about", false, {{"win_html", "HtmlWindow"}}},
        {"dlg_fileprops",
         true,
         {{"text_name", "wxTextCtrl"},
          {"text_date", "wxTextCtrl"},
          {"text_size", "wxTextCtrl"},
          {"text_dsnum", "wxTextCtrl"}}},
        {"dlg_dsprops",
         false,
         {{"text_identifier", "wxTextCtrl"},
          {"text_tagno", "wxTextCtrl"},
          {"text_channel", "wxTextCtrl"},
          {"text_count", "wxTextCtrl"},
          {"text_diameter", "wxTextCtrl"},
          {"text_thickness", "wxTextCtrl"},
          {"text_medium", "wxTextCtrl"},
          {"text_sensor", "wxTextCtrl"},
          {"text_sensserial", "wxTextCtrl"},
          {"text_units", "wxTextCtrl"}}},
        {"dlg_download",
         false,
         {{"static_count", "wxStaticText"},
          {"text_source", "wxTextCtrl"},
          {"text_destination", "wxTextCtrl"},
          {"gauge_progress", "wxGauge"}}},
        {"dlg_exportopts",
         false,
         {{"combo_fieldsep", "wxComboBox"},
          {"choice_decimal", "wxChoice"},
          {"choice_dateformat", "wxChoice"},
          {"choice_language", "wxChoice"}}},
        {"dlg_options",
         true,
         {{"check_splash", "wxCheckBox"},
          {"text_termcmd", "wxTextCtrl"},
          {"combo_port", "wxComboBox"},
          {"choice_bps", "wxChoice"},
          {"choice_bits", "wxChoice"},
          {"choice_parity", "wxChoice"},
          {"choice_stop", "wxChoice"},
          {"choice_flowcontrol", "wxChoice"},
          {"button_serialdefs", "wxButton"},
          {"button_exportdefs", "wxButton"},
          {"combo_fieldsep", "wxComboBox"},
          {"choice_decimal", "wxChoice"},
          {"choice_dateformat", "wxChoice"},
          {"choice_language", "wxChoice"}}},
    };
    for (const Resource& r : dialogs) {
        std::unique_ptr<wxDialog> dialog;
        if (r.propertySheet) {
            auto* sheet = new wxPropertySheetDialog;
            // Handed to the smart pointer before loading, so that a failing ASSERT, which returns
            // from the test, still frees the sheet.
            dialog.reset(sheet);
            ASSERT_TRUE(res->LoadObject(sheet, frame, r.name, "wxPropertySheetDialog")) << r.name;
        } else {
            dialog = std::make_unique<wxDialog>();
            ASSERT_TRUE(res->LoadDialog(dialog.get(), frame, r.name)) << r.name;
        }
        for (const Control& c : r.controls) {
            wxWindow* control = dialog->FindWindow(c.name);
            ASSERT_NE(control, nullptr) << r.name << " lacks " << c.name;
            EXPECT_TRUE(control->IsKindOf(wxClassInfo::FindClass(c.className)))
                << r.name << ": " << c.name;
        }
        // Property sheets go through Destroy(), wxWidgets' own way to delete a top-level window;
        // release() comes first so that the smart pointer does not delete the same dialog again.
        if (r.propertySheet)
            dialog.release()->Destroy();
    }
    {
        // The options' serial line is its page 1; the exporter's button is Save.
        wxPropertySheetDialog options;
        ASSERT_TRUE(res->LoadObject(&options, frame, "dlg_options", "wxPropertySheetDialog"));
        // Pages count from 0, so this is the second tab. Searching the page instead of the whole
        // dialog proves that the controls sit on this tab.
        wxWindow* page1 = options.GetBookCtrl()->GetPage(1);
        EXPECT_TRUE(page1->FindWindow("choice_bps") && page1->FindWindow("combo_port"));
        wxDialog exportOpts;
        ASSERT_TRUE(res->LoadDialog(&exportOpts, frame, "dlg_exportopts"));
        EXPECT_NE(exportOpts.FindWindow(wxID_SAVE), nullptr);
    }

    const Resource panels[] = {
        {"panel_parameters", false, {{"grid_parameters", "Grid"}}},
        {"panel_measurements", false, {{"grid_measurements", "Grid"}}},
        {"panel_graph",
         false,
         {{"split_graph", "wxSplitterWindow"},
          {"list_graph", "PlotListCtrl"},
          {"plot_graph", "PlotCtrl"}}},
        {"panel_flowmeter",
         false,
         {{"text_model", "wxTextCtrl"},
          {"text_serial", "wxTextCtrl"},
          {"text_hwrev", "wxTextCtrl"},
          {"text_swrev", "wxTextCtrl"}}},
    };
    for (const Resource& r : panels) {
        wxPanel* panel = res->LoadPanel(frame, r.name);
        ASSERT_NE(panel, nullptr) << r.name;
        for (const Control& c : r.controls) {
            wxWindow* control = panel->FindWindow(c.name);
            ASSERT_NE(control, nullptr) << r.name << " lacks " << c.name;
            EXPECT_TRUE(control->IsKindOf(wxClassInfo::FindClass(c.className)))
                << r.name << ": " << c.name;
        }
        // The frame owns the panel as its child and would keep it until closing, with its named
        // controls still to be found by FindWindow.
        panel->Destroy();
    }

    for (const char* name : {"menu_tree_popup", "menu_list_popup", "menu_drop_popup"}) {
        // A popup menu attached to no menu bar or window belongs to the caller, hence the smart
        // pointer.
        std::unique_ptr<wxMenu> menu(res->LoadMenu(name));
        ASSERT_NE(menu, nullptr) << name;
    }
    std::unique_ptr<wxMenu> drop(res->LoadMenu("menu_drop_popup"));
    // No null check is needed here: the loop above has already loaded this same menu under an
    // ASSERT.
    EXPECT_TRUE(drop->FindItem(XRCID("cmd_copy")) && drop->FindItem(XRCID("cmd_move")));

    // wxLog levels grow as severity falls: errors are 1, warnings 2, plain messages 3. Greater
    // than wxLOG_Warning therefore lets messages pass and fails on warnings and errors. The two
    // lists run in parallel, one level for each message.
    for (size_t i = 0; i < log.messages.size(); ++i)
        EXPECT_GT(log.levels[i], wxLOG_Warning) << log.messages[i];
}

TEST_F(ShellTest, MenusCarryEveryCommandAndTheHelpPagesExist)
{
    ASSERT_TRUE(Start());
    wxMenuBar* bar = App().Frame()->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(wxMenuItem::GetLabelText(bar->GetMenuLabel(0)), "File");
    // XRCID gives the stock id for names such as wxID_EXIT and an id of its own for names such as
    // cmd_open, so both kinds fit in one table. FindItem also searches submenus.
    for (const char* name : kMainCommands)
        EXPECT_NE(bar->FindItem(XRCID(name)), nullptr) << name;
    // XRCID allots an id even to a name it has not met, so a command absent from the bar simply
    // yields null.
    EXPECT_EQ(bar->FindItem(XRCID("cmd_language")), nullptr);
    // Copy Here and Move Here answer a drop; the drop popup alone offers them.
    EXPECT_EQ(bar->FindItem(XRCID("cmd_copy")), nullptr);
    EXPECT_EQ(bar->FindItem(XRCID("cmd_move")), nullptr);

    const std::set<wxString> pages = BookPages();
    ASSERT_FALSE(pages.empty()) << "no help book";
    for (int i = 1; i <= 9; ++i) {
        const wxMenuItem* item = bar->FindItem(XRCID(wxString::Format("cmd_help%d", i)));
        ASSERT_NE(item, nullptr);
        // GetItemLabel keeps the mnemonic and accelerator, which HelpPageForLabel strips itself.
        // Renaming a help menu entry thus changes the page it asks for, and the book must follow.
        const wxString page = HelpPageForLabel(item->GetItemLabel());
        EXPECT_EQ(pages.count(page), 1u) << page;
    }
    // The detail pages' context help names pages of the book too.
    for (const char* name : {"panel_parameters", "panel_measurements", "panel_graph"}) {
        wxPanel* panel = wxXmlResource::Get()->LoadPanel(App().Frame(), name);
        ASSERT_NE(panel, nullptr);
        const wxString help = panel->GetHelpText();
        // Only a help text containing ".htm" is taken as a page name; other text, or none, is left
        // alone.
        if (help.Contains(".htm")) {
            EXPECT_EQ(pages.count(help), 1u) << help;
        }
        panel->Destroy();
    }
}

// ShowHelp reports whether it had something to show: true for the panel with a help text, false
// for the one without.
TEST_F(ShellTest, ContextHelpTakesTheWindowsHelpText)
{
    ASSERT_TRUE(Start());
    DravHelpProvider provider(App().HelpController());
    // Both panels live on the stack although the frame is their parent. They are destroyed when
    // the test body ends, before TearDown closes the frame, and so are not deleted twice.
    wxPanel withHelp(App().Frame());
    withHelp.SetHelpText("graph.html");
    wxPanel without(App().Frame());
    EXPECT_TRUE(provider.ShowHelp(&withHelp));
    EXPECT_FALSE(provider.ShowHelp(&without));
    App().StopHelp();
}

TEST_F(ShellTest, AboutBoxShowsTheFullVersionAndResourceImages)
{
    ASSERT_TRUE(Start());
    {
        // The inner block destroys the dialog before the second half works with an HtmlWindow of
        // its own.
        AboutDlg about(App().Frame());
        ASSERT_TRUE(about.IsLoaded());
        ASSERT_NE(about.Html(), nullptr);
        EXPECT_NE(about.Html()->ToText().Find("2.0.424.0"), wxNOT_FOUND) << about.Html()->ToText();
        EXPECT_EQ(about.Html()->ToText().Find("{{"), wxNOT_FOUND);
        EXPECT_TRUE(about.Html()->Images().empty()); // released once the page was built
    }

    HtmlWindow html(App().Frame());
    // One known image, one unknown name and one without an extension: only the first may end up in
    // Images(), and the other two must do no harm.
    html.SetPage("<img src=\"memory:about_logo.png\"><img src=\"memory:nothing.png\"><img "
                 "src=\"memory:noext\">");
    EXPECT_EQ(html.Images(), std::set<wxString>{"about_logo.png"});
    wxFileSystem fs;
    // Opening the file proves that the image is really in the memory file system and not just
    // listed; this has to happen before ReleaseImages.
    std::unique_ptr<wxFSFile> image(fs.OpenFile("memory:about_logo.png"));
    EXPECT_NE(image, nullptr);
    html.ReleaseImages();
    EXPECT_TRUE(html.Images().empty());
}

} // namespace
