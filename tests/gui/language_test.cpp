// The desktop program started by a German user: menus, messages and numbers
// in German.

#include "shell_fixture.h"

#include "detail_book.h"
#include "dravdata_doc.h"
#include "dravdata_view.h"
#include "grid.h"
#include "main_frame.h"

#include "../export/export_fixture.h"

#include <wx/menu.h>
#include <wx/treectrl.h>

#include <clocale>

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

} // namespace
