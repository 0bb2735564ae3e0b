// The progress window of a file load. The window reads a clock the test
// sets, so whether a load counts as long never depends on the machine's
// speed: a clock that jumps a second at each reading makes the small sample
// a long load, one that stands still makes it a short one.

#include "shell_fixture.h"

#include "docs/doc_manager.h"
#include "docs/load_progress_dlg.h"

#include <wx/filename.h>
#include <wx/progdlg.h>

#include <chrono>
#include <memory>

namespace {

/// A clock each reading of which is `step` later than the one before.
std::function<LoadProgressDlg::Clock::time_point()> Stepping(std::chrono::milliseconds step)
{
    auto now = std::make_shared<LoadProgressDlg::Clock::time_point>();
    return [now, step] { return *now += step; };
}

const auto kStandingStill = std::chrono::milliseconds(0);
const auto kSecondEachReading = std::chrono::milliseconds(1000);

// Watches progress windows appear and go. The load runs inside one call, so
// the window is seen through its show events, which it sends synchronously
// when it is created and when it hides at the end of the bar.
class ProgressWatch : public wxEventFilter
{
public:
    explicit ProgressWatch(bool cancel = false) : m_cancel(cancel)
    {
        wxEvtHandler::AddFilter(this);
    }
    ~ProgressWatch() override { wxEvtHandler::RemoveFilter(this); }

    int shown = 0;
    int hidden = 0;
    wxString title;
    wxString message;
    int range = -1;
    int valueWhenHidden = -1;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_SHOW)
            return Event_Skip;
        auto* dlg = dynamic_cast<wxGenericProgressDialog*>(event.GetEventObject());
        if (!dlg)
            return Event_Skip;
        if (static_cast<wxShowEvent&>(event).IsShown()) {
            ++shown;
            title = dlg->GetTitle();
            message = dlg->GetMessage();
            range = dlg->GetRange();
            if (m_cancel) {
                // What a click on the window's Cancel button sends.
                wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                click.SetEventObject(dlg);
                dlg->ProcessWindowEvent(click);
            }
        } else {
            ++hidden;
            valueWhenHidden = dlg->GetValue();
        }
        return Event_Skip;
    }

private:
    bool m_cancel;
};

class LoadProgressTest : public ShellTest
{
protected:
    void TearDown() override
    {
        ShellTest::TearDown();
        LoadProgressDlg::SetClock({});
    }

    static bool ProgressWindowLeft()
    {
        for (wxWindow* win : wxTopLevelWindows)
            if (dynamic_cast<wxGenericProgressDialog*>(win))
                return true;
        return false;
    }
};

} // namespace

TEST_F(LoadProgressTest, LongLoadShowsTheBarUpToTheFileSize)
{
    ASSERT_TRUE(Start());
    const wxString path = CopyOfSample("progress.log");
    LoadProgressDlg::SetClock(Stepping(kSecondEachReading));
    ProgressWatch watch;
    LogCapture log;
    ModalAnswer boxes(wxID_OK);

    ASSERT_TRUE(App().Docs()->CreateDocument(path, wxDOC_SILENT));
    Pump();
    EXPECT_EQ(watch.shown, 1);
    EXPECT_EQ(watch.range, int(wxFileName::GetSize(path).GetValue()));
    EXPECT_EQ(watch.hidden, 1);
    EXPECT_EQ(watch.valueWhenHidden, watch.range) << "the bar is full before it goes";
    EXPECT_NE(watch.message.Find("progress.log"), wxNOT_FOUND) << watch.message;
    EXPECT_FALSE(watch.title.empty());
    EXPECT_FALSE(ProgressWindowLeft());
    EXPECT_EQ(TreeEntries(), std::vector<wxString>{"progress.log"});
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
    EXPECT_TRUE(boxes.messages.empty());
}

TEST_F(LoadProgressTest, ShortLoadShowsNoBar)
{
    ASSERT_TRUE(Start());
    const wxString path = CopyOfSample("quick.log");
    LoadProgressDlg::SetClock(Stepping(kStandingStill));
    ProgressWatch watch;
    ASSERT_TRUE(App().Docs()->CreateDocument(path, wxDOC_SILENT));
    Pump();
    EXPECT_EQ(watch.shown, 0);
    EXPECT_EQ(TreeEntries(), std::vector<wxString>{"quick.log"});
}

TEST_F(LoadProgressTest, CancelLeavesNoDocumentAndNoMessage)
{
    ASSERT_TRUE(Start());
    const wxString path = CopyOfSample("cancel.log");
    LoadProgressDlg::SetClock(Stepping(kSecondEachReading));
    ProgressWatch watch(true);
    LogCapture log;
    ModalAnswer boxes(wxID_OK);

    EXPECT_FALSE(App().Docs()->CreateDocument(path, wxDOC_SILENT));
    Pump();
    EXPECT_EQ(watch.shown, 1);
    EXPECT_FALSE(ProgressWindowLeft());
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(TreeEntries().empty());
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
    EXPECT_TRUE(boxes.messages.empty());

    // Nothing of the cancelled load sticks: the same file opens next time
    // (quickly, so that the watch does not cancel it too).
    LoadProgressDlg::SetClock(Stepping(kStandingStill));
    EXPECT_TRUE(App().Docs()->CreateDocument(path, wxDOC_SILENT));
    EXPECT_EQ(TreeEntries(), std::vector<wxString>{"cancel.log"});
}
