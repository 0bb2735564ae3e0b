// The desktop program started by a German user: menus, messages, numbers,
// pane captions and help in German.

#include "shell_fixture.h"

#include "app/core/config_keys.h"
#include "app/core/user_settings.h"
#include "app/help_pages.h"
#include "app/help_provider.h"
#include "app/main_frame.h"
#include "docs/dravdata_doc.h"
#include "docs/dravdata_view.h"
#include "views/command_ids.h"
#include "views/detail_book.h"
#include "views/grid.h"

#include "../export/export_fixture.h"

#include <wx/html/helpctrl.h>
#include <wx/html/helpwnd.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/treectrl.h>
#include <wx/xrc/xmlres.h>

#include <clocale>
#include <set>

namespace {

class GermanStart : public ShellTest
{
protected:
    void SetUp() override
    {
        // The language is fixed for the rest of the process once set.
        if (::testing::UnitTest::GetInstance()->test_to_run_count() != 1)
            GTEST_SKIP() << "runs only on its own (as ctest runs it)";
        if (!HaveGermanLocale())
            GTEST_SKIP() << "no German locale (de_DE.UTF-8) could be made or found";
        ShellTest::SetUp();
    }

    // As a German desktop session sets it: LANG alone.
    ScopedEnv m_locpath{"LOCPATH", GermanLocalePath().empty()
                                       ? std::nullopt
                                       : std::optional<std::string>(GermanLocalePath())};
    ScopedEnv m_allCategories{"LC_ALL", std::nullopt};
    ScopedEnv m_numbers{"LC_NUMERIC", std::nullopt};
    ScopedEnv m_messages{"LC_MESSAGES", std::nullopt};
    ScopedEnv m_languages{"LANGUAGE", std::nullopt};
    ScopedEnv m_lang{"LANG", std::string("de_DE.UTF-8")};
};

TEST_F(GermanStart, MenusMessagesAndNumbersAreGerman)
{
    const wxString missing = m_tmp.File("fehlt.log");
    LogCapture log;
    ASSERT_TRUE(Start(Names({SampleLogFile(), missing})));

    // A menu of the menu bar and the tree's root.
    wxMenuBar* menus = App().Frame()->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    EXPECT_EQ(menus->GetMenuLabel(0), "&Datei");
    EXPECT_EQ(menus->FindMenu("&Hilfe"), menus->GetMenuCount() - 1);
    EXPECT_EQ(Tree()->GetItemText(Tree()->GetRootItem()), "Logdateien");

    // The message about the file that is not there.
    ASSERT_FALSE(log.messages.empty());
    const wxString& message = log.messages.front();
    EXPECT_TRUE(message.StartsWith("'" + missing + "' kann nicht ge\u00f6ffnet werden: "))
        << message;

    // Numbers as a German reads them: the sample's first flow value.
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    auto* view = static_cast<DravDataView*>(Documents().at(0)->GetFirstView());
    Tree()->SelectItem(view->TreeEntry());
    Pump();
    Grid* table = App().Frame()->Book()->MeasurementGrid();
    ASSERT_NE(table, nullptr);
    ASSERT_GT(table->GetNumberRows(), 0);
    ASSERT_GT(table->GetNumberCols(), 1);
    wxString row;
    for (int col = 0; col < table->GetNumberCols(); ++col)
        row << table->GetCellValue(0, col) << " | ";
    EXPECT_NE(row.Find(','), wxNOT_FOUND) << row;
    EXPECT_EQ(row.Find('.'), wxNOT_FOUND) << row;
}

// The labels of the help window's navigation tabs.
std::vector<wxString> NavigationTabs(wxWindow* helpWindow)
{
    std::vector<wxString> tabs;
    for (wxWindow* child : helpWindow->GetChildren()) {
        if (auto* book = dynamic_cast<wxNotebook*>(child)) {
            for (size_t i = 0; i < book->GetPageCount(); ++i)
                tabs.push_back(book->GetPageText(i));
        } else {
            for (const wxString& tab : NavigationTabs(child))
                tabs.push_back(tab);
        }
    }
    return tabs;
}

TEST_F(GermanStart, HelpIsTheGermanBookInAGermanWindow)
{
    ASSERT_TRUE(Start());
    auto* help = dynamic_cast<wxHtmlHelpController*>(App().HelpController());
    ASSERT_NE(help, nullptr) << "no help book found";

    // Contents and index entries keep their umlauts.
    std::set<wxString> names;
    for (const wxHtmlHelpDataItems* items :
         {&help->GetHelpData()->GetContentsArray(), &help->GetHelpData()->GetIndexArray()}) {
        for (size_t i = 0; i < items->size(); ++i)
            names.insert((*items)[i].name);
    }
    EXPECT_EQ(names.count(""), 0u);
    EXPECT_EQ(names.count("Datens\u00e4tze kopieren und verschieben"), 1u);
    EXPECT_EQ(names.count("\u00dcbertragungsparameter"), 1u);

    // Every topic of the Help menu, by its German label, opens the German page.
    wxMenuBar* menus = App().Frame()->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    struct Topic
    {
        const char* command;
        const char* title;
    };
    const Topic topics[] = {
        {"cmd_help1", "Erste Schritte"},
        {"cmd_help3", "Serielle Schnittstelle einrichten"},
        {"cmd_help9", "Fehlerbehebung"},
    };
    for (const Topic& topic : topics) {
        const wxMenuItem* item = menus->FindItem(wxXmlResource::GetXRCID(topic.command));
        ASSERT_NE(item, nullptr) << topic.command;
        ShowHelpSection(help, HelpPageForLabel(item->GetItemLabel()));
        Pump();
        wxHtmlHelpWindow* window = help->GetHelpWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetHtmlWindow()->GetOpenedPageTitle(), topic.title) << topic.command;
    }

    // The window's own texts come from the toolkit's German catalogue.
    help->DisplayContents();
    Pump();
    const std::vector<wxString> tabs = NavigationTabs(help->GetHelpWindow());
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[1], "Index");
    EXPECT_EQ(tabs[2], "Suchen") << "the toolkit's German catalogue (wx3.2-i18n) is not found";
    EXPECT_NE(tabs[0], "Contents");
    help->Quit();
    Pump();
}

TEST_F(GermanStart, PaneCaptionsAreGermanOverALayoutSavedInEnglish)
{
    // The settings store is named after the installation's vendor, which the
    // first start reads.
    ASSERT_TRUE(Start());
    Stop();
    cfg::perspective_ver.Write(cfg::LayoutVersion);
    cfg::perspective.Write(
        "layout2|name=tb;caption=Toolbar;state=2108144;dir=1;layer=10;row=0;pos=0;prop=100000|"
        "name=doctree;caption=Log "
        "Files;state=2099196;dir=4;layer=0;row=0;pos=0;prop=100000;bestw=200|"
        "name=datasets;caption=;state=768;dir=5;layer=0;row=0;pos=0;prop=100000|"
        "name=detail;caption=Data Set "
        "Details;state=2099196;dir=3;layer=0;row=0;pos=0;prop=100000|");
    CloseUserSettings();

    ASSERT_TRUE(Start());
    wxAuiManager& aui = App().Frame()->Aui();
    ASSERT_TRUE(aui.GetPane("detail").IsOk());
    EXPECT_EQ(aui.GetPane("detail").caption, "Datensatzdetails");
    EXPECT_EQ(aui.GetPane("doctree").caption, "Logdateien");
    EXPECT_EQ(aui.GetPane("tb").caption, "Werkzeugleiste");
    // The saved layout itself still applies: its sizes, not the built-in ones.
    EXPECT_EQ(aui.GetPane("doctree").best_size.x, 200);

    // Restoring the built-in layout keeps the German captions.
    wxCommandEvent restore(wxEVT_MENU, cmd::Id(cmd::RestoreLayout));
    App().Frame()->GetEventHandler()->ProcessEvent(restore);
    EXPECT_EQ(aui.GetPane("detail").caption, "Datensatzdetails");
}

// A German user whose system never generated the locale: the C library
// stays in its default, but the program's catalogues follow LANG.
class GermanWithoutLocale : public ShellTest
{
protected:
    void SetUp() override
    {
        if (::testing::UnitTest::GetInstance()->test_to_run_count() != 1)
            GTEST_SKIP() << "runs only on its own (as ctest runs it)";
        if (std::setlocale(LC_ALL, kLang) != nullptr) {
            std::setlocale(LC_ALL, "C");
            GTEST_SKIP() << kLang << " is installed here, so nothing is missing";
        }
        ShellTest::SetUp();
    }

    static constexpr const char* kLang = "de_LU.UTF-8";
    ScopedEnv m_allCategories{"LC_ALL", std::nullopt};
    ScopedEnv m_messages{"LC_MESSAGES", std::nullopt};
    ScopedEnv m_languages{"LANGUAGE", std::nullopt};
    ScopedEnv m_lang{"LANG", std::string(kLang)};
};

TEST_F(GermanWithoutLocale, HelpFollowsTheLanguageOfTheMenus)
{
    ASSERT_TRUE(Start());
    wxMenuBar* menus = App().Frame()->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    ASSERT_EQ(menus->GetMenuLabel(0), "&Datei");
    auto* help = dynamic_cast<wxHtmlHelpController*>(App().HelpController());
    ASSERT_NE(help, nullptr);
    ASSERT_FALSE(help->GetHelpData()->GetBookRecArray().empty());
    EXPECT_EQ(help->GetHelpData()->GetBookRecArray()[0].GetTitle(), "DravData-Hilfe");
}

} // namespace
