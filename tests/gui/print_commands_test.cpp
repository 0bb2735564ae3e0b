// Print settings, page setup, the enabling of the print commands and the
// preview frame.

#include "shell_fixture.h"

#include "app/core/config_keys.h"
#include "app/core/user_settings.h"
#include "app/main_frame.h"
#include "docs/doc_manager.h"
#include "docs/dravdata_doc.h"
#include "docs/dravdata_view.h"
#include "docs/print_preview.h"
#include "views/detail_book.h"
#include "views/plot_ctrl.h"
#include "views/plot_list_ctrl.h"

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/generic/prntdlgg.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

class PrintTest : public ShellTest
{
protected:
    DravDataView* FirstView() const
    {
        const std::vector<DravDataDoc*> docs = Documents();
        return docs.empty() ? nullptr : static_cast<DravDataView*>(docs.front()->GetFirstView());
    }
};

/// Runs `edit` on every modal dialog and answers it with `answer`, keeping
/// "caption|message" of message boxes and the titles of other dialogs.
class DialogDriver : public wxModalDialogHook
{
public:
    DialogDriver(int answer, std::function<void(wxDialog*)> edit = {})
        : m_answer(answer), m_edit(std::move(edit))
    {
        Register();
    }
    ~DialogDriver() override { Unregister(); }

    std::vector<wxString> shown;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        shown.push_back(box ? box->GetCaption() + "|" + box->GetMessage() : dialog->GetTitle());
        if (m_edit)
            m_edit(dialog);
        return m_answer;
    }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
    std::function<void(wxDialog*)> m_edit;
};

/// Fills the page-setup dialog as a user would: margins and orientation.
std::function<void(wxDialog*)> SetPage(const wxString& left, const wxString& top,
                                       const wxString& right, const wxString& bottom, bool portrait)
{
    return [=](wxDialog* dialog) {
#ifdef _WIN32
        // The system's own dialog is not shown here: what it gives back on
        // OK is its data, filled in as the user would.
        auto* page = dynamic_cast<wxPageSetupDialogBase*>(dialog);
        ASSERT_NE(page, nullptr);
        long l = 0, t = 0, r = 0, b = 0;
        ASSERT_TRUE(left.ToLong(&l) && top.ToLong(&t) && right.ToLong(&r) && bottom.ToLong(&b));
        wxPageSetupDialogData& data = page->GetPageSetupDialogData();
        data.SetMarginTopLeft(wxPoint(l, t));
        data.SetMarginBottomRight(wxPoint(r, b));
        data.GetPrintData().SetOrientation(portrait ? wxPORTRAIT : wxLANDSCAPE);
#else
        auto* page = dynamic_cast<wxGenericPageSetupDialog*>(dialog);
        ASSERT_NE(page, nullptr);
        page->m_marginLeftText->SetValue(left);
        page->m_marginTopText->SetValue(top);
        page->m_marginRightText->SetValue(right);
        page->m_marginBottomText->SetValue(bottom);
        page->m_orientationRadioBox->SetSelection(portrait ? 0 : 1);
        page->TransferDataFromWindow();
#endif
    };
}

bool UpdateEnabled(wxWindow* window, int id)
{
    wxUpdateUIEvent event(id);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
    return event.GetSetEnabled() && event.GetEnabled();
}

void SendCommand(wxWindow* window, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
}

} // namespace

TEST_F(PrintTest, OrientationAndMarginsComeFromTheStoreAndOrientationGoesBack)
{
    ASSERT_TRUE(Start());
    // Built-in defaults: landscape, 15 mm all round.
    EXPECT_EQ(App().Docs()->PrintDialogData().GetPrintData().GetOrientation(), wxLANDSCAPE);
    EXPECT_EQ(App().Docs()->PageSetupData().GetMarginTopLeft(), wxPoint(15, 15));
    EXPECT_EQ(App().Docs()->PageSetupData().GetMarginBottomRight(), wxPoint(15, 15));
    App().Docs()->PrintDialogData().GetPrintData().SetOrientation(wxPORTRAIT);
    Stop();
    EXPECT_EQ(cfg::printorientation.Read(), 1);

    cfg::margin_left.Write(3);
    cfg::margin_right.Write(4);
    cfg::margin_top.Write(5);
    cfg::margin_bottom.Write(6);
    CloseUserSettings();
    ASSERT_TRUE(Start());
    EXPECT_EQ(App().Docs()->PrintDialogData().GetPrintData().GetOrientation(), wxPORTRAIT);
    // Left and top make the top-left corner, right and bottom the other.
    EXPECT_EQ(App().Docs()->PageSetupData().GetMarginTopLeft(), wxPoint(3, 5));
    EXPECT_EQ(App().Docs()->PageSetupData().GetMarginBottomRight(), wxPoint(4, 6));
    App().Docs()->PrintDialogData().GetPrintData().SetOrientation(wxLANDSCAPE);
    Stop();
    EXPECT_EQ(cfg::printorientation.Read(), 2);
    CloseUserSettings();
}

TEST_F(PrintTest, PageSetupStoresMarginsAtOnceAndCancelKeepsThem)
{
    ASSERT_TRUE(Start());
    {
        DialogDriver cancel(wxID_CANCEL, SetPage("1", "2", "3", "4", true));
        EXPECT_FALSE(App().Docs()->PageSetup(App().Frame()));
        ASSERT_EQ(cancel.shown.size(), 1u);
    }
    EXPECT_EQ(cfg::margin_left.Read(), 15);
    EXPECT_EQ(App().Docs()->PageSetupData().GetMarginTopLeft(), wxPoint(15, 15));
    EXPECT_EQ(App().Docs()->PrintDialogData().GetPrintData().GetOrientation(), wxLANDSCAPE);

    {
        // Through the menu command, as the user reaches it; 0 is a margin
        // like any other.
        DialogDriver ok(wxID_OK, SetPage("0", "7", "9", "11", true));
        SendCommand(App().Frame(), wxID_PRINT_SETUP);
        ASSERT_EQ(ok.shown.size(), 1u);
    }
    // Stored before the program ends, so the next print already uses them,
    // and on disk, so that a crash does not lose them.
    EXPECT_NE(SettingsOnDisk().find("margin_top=7"), std::string::npos) << SettingsOnDisk();
    EXPECT_EQ(cfg::margin_left.Read(), 0);
    EXPECT_EQ(cfg::margin_top.Read(), 7);
    EXPECT_EQ(cfg::margin_right.Read(), 9);
    EXPECT_EQ(cfg::margin_bottom.Read(), 11);
    EXPECT_EQ(App().Docs()->PageSetupData().GetMarginTopLeft(), wxPoint(0, 7));
    EXPECT_EQ(App().Docs()->PageSetupData().GetMarginBottomRight(), wxPoint(9, 11));
    // The page's orientation becomes the print orientation.
    EXPECT_EQ(App().Docs()->PrintDialogData().GetPrintData().GetOrientation(), wxPORTRAIT);
}

TEST_F(PrintTest, PrintAndPreviewFollowTheGraphPageSetupIsAlwaysOn)
{
    ASSERT_TRUE(Start());
    MainFrame* frame = App().Frame();
    EXPECT_FALSE(UpdateEnabled(frame, wxID_PRINT));
    EXPECT_FALSE(UpdateEnabled(frame, wxID_PREVIEW));
    EXPECT_TRUE(UpdateEnabled(frame, wxID_PRINT_SETUP));
    // Without a view the commands do nothing.
    EXPECT_FALSE(App().Docs()->PrintCurrentView(false));
    EXPECT_EQ(App().Docs()->PreviewCurrentView(), nullptr);

    ASSERT_NE(App().Docs()->CreateDocument(CopyOfSample("a.log"), wxDOC_SILENT), nullptr);
    Pump();
    DravDataView* view = FirstView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Book(), nullptr);
    PlotCtrl* graph = view->Book()->Graph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(UpdateEnabled(frame, wxID_PRINT), graph->IsPrintable());
    EXPECT_EQ(UpdateEnabled(frame, wxID_PREVIEW), graph->IsPrintable());
    EXPECT_TRUE(UpdateEnabled(frame, wxID_PRINT_SETUP));

    // Hiding every series, as the user does by activating each checked row
    // of the series list, leaves nothing to print.
    PlotListCtrl* series = view->Book()->GraphList();
    ASSERT_NE(series, nullptr);
    for (long row = 0; row < series->GetItemCount(); ++row) {
        if (!series->IsChecked(row))
            continue;
        wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, series->GetId());
        activated.SetEventObject(series);
        activated.SetIndex(row);
        series->GetEventHandler()->ProcessEvent(activated);
    }
    Pump();
    EXPECT_FALSE(graph->IsPrintable());
    EXPECT_FALSE(UpdateEnabled(frame, wxID_PRINT));
    EXPECT_FALSE(UpdateEnabled(frame, wxID_PREVIEW));

    view->Book()->ShowGraphPage(false);
    EXPECT_FALSE(UpdateEnabled(frame, wxID_PRINT));
    EXPECT_FALSE(UpdateEnabled(frame, wxID_PREVIEW));
    EXPECT_TRUE(UpdateEnabled(frame, wxID_PRINT_SETUP));
}

TEST_F(PrintTest, PreviewFrameIsSizedAfterTheViewFrame)
{
    ASSERT_TRUE(Start(Names({CopyOfSample("a.log")})));
    DravDataView* view = FirstView();
    ASSERT_NE(view, nullptr);
    wxWindow* viewFrame = view->GetFrame();
    ASSERT_NE(viewFrame, nullptr);
    viewFrame->SetSize(1000, 700);
    Pump();
    ASSERT_EQ(viewFrame->GetSize(), wxSize(1000, 700));

    wxPreviewFrame* preview = App().Docs()->PreviewCurrentView();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetTitle(), "Print Preview");
    EXPECT_EQ(preview->GetName(), "frame");
    EXPECT_EQ(preview->GetParent(), viewFrame);
    EXPECT_TRUE(preview->HasFlag(wxMAXIMIZE));
    EXPECT_TRUE(preview->IsShown());
    // The frame asks to be maximised. A window manager makes it cover the
    // screen (Windows lays its borders beyond the screen's edges); without
    // one, as under Xvfb, it keeps the size it was made with: nine tenths of
    // the view frame's width, in the proportions 4:3. (GTK reports it
    // maximised either way, so that cannot tell the two apart.)
    if (!preview->GetRect().Contains(wxDisplay(preview).GetClientArea())) {
        EXPECT_EQ(preview->GetSize(), wxSize(900, 675));
    }
    wxPrintPreviewBase* shown =
        preview->GetControlBar() ? preview->GetControlBar()->GetPrintPreview() : nullptr;
    ASSERT_NE(dynamic_cast<PrintPreview*>(shown), nullptr);
    // Laid out for the printer's page: the graph is one page.
    EXPECT_TRUE(shown->IsOk());
    EXPECT_EQ(shown->GetMaxPage(), 1);
    EXPECT_NE(shown->GetPrintoutForPrinting(), nullptr);
    // The page as the canvas shows it (on Windows drawn through the
    // printer's context): white paper with the graph's coloured lines.
    ASSERT_NE(shown->GetCanvas(), nullptr);
    shown->UpdatePageRendering();
    wxBitmap canvasPicture(shown->GetCanvas()->GetClientSize());
    {
        wxMemoryDC dc(canvasPicture);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        EXPECT_TRUE(shown->PaintPage(shown->GetCanvas(), dc));
    }
    const wxImage page = canvasPicture.ConvertToImage();
    long white = 0, coloured = 0;
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x) {
            const int r = page.GetRed(x, y), g = page.GetGreen(x, y), b = page.GetBlue(x, y);
            white += r == 255 && g == 255 && b == 255;
            coloured += std::max({r, g, b}) - std::min({r, g, b}) > 80;
        }
    const long pixels = long(page.GetWidth()) * page.GetHeight();
    EXPECT_GT(white, pixels / 4) << "no paper";
    EXPECT_GT(coloured, 100) << "no graph on the paper";
    // Restored, it has the size it was made with.
    preview->Maximize(false);
    Pump();
    EXPECT_EQ(preview->GetSize(), wxSize(900, 675));
    preview->Close(true);
    Pump();
}

TEST_F(PrintTest, PreviewFrameSizeRule)
{
    struct Case
    {
        wxSize view;
        wxSize expected;
    };
    const Case cases[] = {
        {{1000, 700}, {900, 675}},
        {{801, 50}, {720, 540}}, // integer division, the height follows the width only
        {{9, 9}, {8, 6}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewFrameSize(c.view), c.expected) << c.view.x;
}

namespace {

// A preview as it comes out on a system without a printer.
class PrinterlessPreview : public PrintPreview
{
public:
    using PrintPreview::PrintPreview;
    bool IsOk() const override { return false; }
};

} // namespace

TEST_F(PrintTest, PreviewWithoutPrinterTellsTheUser)
{
    ASSERT_TRUE(Start(Names({CopyOfSample("a.log")})));
    DravDataView* view = FirstView();
    ASSERT_NE(view, nullptr);
    DialogDriver driver(wxID_OK);
    auto preview = std::make_unique<PrinterlessPreview>(
        view->OnCreatePrintout(), view->OnCreatePrintout(), App().Docs()->PrintDialogData());
    EXPECT_EQ(ShowPreviewFrame(std::move(preview), view->GetFrame()), nullptr);
    ASSERT_EQ(driver.shown.size(), 1u);
    EXPECT_EQ(driver.shown[0], "Message|Sorry, a printer needs to be installed for print preview.");
}
