// Opens and closes many log files, with data-set windows, in the desktop
// program: every document and every window it opened is freed again. How
// much memory the program holds after many more files is a figure of the
// machine's allocator and belongs to the soak benchmark (bench/soak.sh).

#include "shell_fixture.h"

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "docs/doc_manager.h"
#include "docs/dravdata_doc.h"
#include "views/command_ids.h"

#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

namespace {

class SoakTest : public ShellTest
{
};

TEST_F(SoakTest, EveryDocumentAndWindowOpenedIsFreedAgain)
{
    constexpr int kFiles = 50;
    constexpr int kWindows = 10;
    // Every file its own name: anything kept per name would pile up.
    std::vector<wxString> names;
    for (int i = 0; i < kFiles; ++i)
        names.push_back(CopyOfSample("soak_" + std::to_string(i) + ".log"));

    ASSERT_TRUE(Start());
    const size_t topLevelAtStart = wxTopLevelWindows.size();
    int windowsOpened = 0;
    for (int i = 0; i < kFiles; ++i) {
        SCOPED_TRACE(names[i]);
        wxDocument* doc = App().Docs()->CreateDocument(names[i], wxDOC_SILENT);
        ASSERT_NE(doc, nullptr);
        Pump();
        // Windows spread evenly over the files, the first file included.
        const bool withWindow = windowsOpened < kWindows && i * kWindows / kFiles == windowsOpened;
        if (withWindow) {
            const size_t views = doc->GetViews().size();
            wxCommandEvent open(wxEVT_MENU, cmd::Id(cmd::Open));
            App().Frame()->GetEventHandler()->ProcessEvent(open);
            Pump();
            ASSERT_EQ(doc->GetViews().size(), views + 1) << "no data-set window opened";
            ++windowsOpened;
        }
        const wxWeakRef<wxDocument> docLeft(doc);
        std::vector<wxWeakRef<ChildFrame>> windowsLeft;
        for (wxView* view : doc->GetViewsVector())
            if (auto* window = dynamic_cast<ChildFrame*>(view->GetFrame()))
                windowsLeft.emplace_back(window);
        ASSERT_EQ(windowsLeft.size(), withWindow ? 1u : 0u);

        // Closing the document takes its data-set windows with it.
        ASSERT_TRUE(App().Docs()->CloseDocument(doc));
        Pump();
        EXPECT_FALSE(docLeft) << "the document was not freed";
        for (const auto& window : windowsLeft)
            EXPECT_FALSE(window) << "a data-set window was not freed";
    }
    EXPECT_EQ(windowsOpened, kWindows);
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(wxTopLevelWindows.size(), topLevelAtStart);
}

} // namespace
