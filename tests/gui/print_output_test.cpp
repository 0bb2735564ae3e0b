// What printing puts on paper: the printout's scaling and page, and real
// prints through GTK's "Print to File" printer into PDF files.

#include "shell_fixture.h"

#include "app/main_frame.h"
#include "docs/doc_manager.h"
#include "docs/dravdata_doc.h"
#include "docs/dravdata_view.h"
#include "docs/print_preview.h"
#include "docs/printer.h"
#include "views/detail_book.h"
#include "views/plot_ctrl.h"

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/gtk/print.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <string>

namespace {

class PrintOutputTest : public ShellTest
{
protected:
    DravDataView* OpenSample()
    {
        if (!Start(Names({CopyOfSample("a.log")})))
            return nullptr;
        const std::vector<DravDataDoc*> docs = Documents();
        return docs.empty() ? nullptr : static_cast<DravDataView*>(docs.front()->GetFirstView());
    }

    wxPrintData& SharedPrintData() { return App().Docs()->PrintDialogData().GetPrintData(); }
};

/// Points the print settings at GTK's file printer writing `path` as PDF,
/// as choosing "Print to File" in the print dialog does.
void PrintToPdf(wxPrintData& data, const wxString& path)
{
    data.SetPrinterName("Print to File");
    data.ConvertToNative();
    auto* native = wxDynamicCast(data.GetNativeData(), wxGtkPrintNativeData);
    ASSERT_NE(native, nullptr);
    // The toolkit's print data has no field for the output file; the GTK
    // print settings do. GTK is loaded with the toolkit already.
    using SetFn = void (*)(GtkPrintSettings*, const char*, const char*);
    auto set = reinterpret_cast<SetFn>(dlsym(RTLD_DEFAULT, "gtk_print_settings_set"));
    ASSERT_NE(set, nullptr);
    set(native->GetPrintConfig(), "output-uri", wxFileName::FileNameToURL(path).utf8_str());
    set(native->GetPrintConfig(), "output-file-format", "pdf");
}

/// Presses "Print" in GTK's print dialog once it shows with the file
/// printer chosen, as the user would. GTK's print dialog is no toolkit
/// dialog, so the GTK functions are looked up in the loaded library.
class GtkPrintDialogAnswer
{
public:
    GtkPrintDialogAnswer()
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
        m_timer.Start(100);
    }

    /// How often the dialog was answered.
    int answered = 0;
    /// The printer the dialog had chosen.
    std::string printer;

private:
    struct List
    {
        void* data;
        List* next;
        List* prev;
    };
    template <typename F> static F Gtk(const char* name)
    {
        return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    }

    void Tick()
    {
        static const auto toplevels = Gtk<List* (*)()>("gtk_window_list_toplevels");
        static const auto listFree = Gtk<void (*)(List*)>("g_list_free");
        static const auto dialogType = Gtk<unsigned long (*)()>("gtk_print_unix_dialog_get_type");
        static const auto isA = Gtk<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
        static const auto visible = Gtk<int (*)(void*)>("gtk_widget_get_visible");
        static const auto selected =
            Gtk<void* (*)(void*)>("gtk_print_unix_dialog_get_selected_printer");
        static const auto printerName = Gtk<const char* (*)(void*)>("gtk_printer_get_name");
        static const auto respond = Gtk<void (*)(void*, int)>("gtk_dialog_response");
        if (!toplevels || !listFree || !dialogType || !isA || !visible || !selected ||
            !printerName || !respond)
            return;
        ++m_ticks;
        List* windows = toplevels();
        for (List* w = windows; w; w = w->next) {
            if (!isA(w->data, dialogType()) || !visible(w->data))
                continue;
            void* chosen = selected(w->data);
            // The printer list fills asynchronously; give up after a while
            // so that a missing printer fails the test instead of hanging it.
            constexpr int GtkResponseOk = -5, GtkResponseCancel = -6;
            if (chosen) {
                printer = printerName(chosen);
                ++answered;
                respond(w->data, GtkResponseOk);
            } else if (m_ticks > 100) {
                respond(w->data, GtkResponseCancel);
            }
        }
        listFree(windows);
    }

    wxTimer m_timer;
    int m_ticks = 0;
};

/// "Pages" and "Page size" as pdfinfo reports them; empty when it fails.
struct PdfInfo
{
    int pages = 0;
    double width = 0;
    double height = 0;
};

PdfInfo ReadPdfInfo(const wxString& path)
{
    PdfInfo info;
    const std::string command = "pdfinfo '" + std::string(path.utf8_str()) + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return info;
    std::string text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe.get()))
        text += buffer;
    std::smatch m;
    if (std::regex_search(text, m, std::regex(R"(Pages:\s+(\d+))")))
        info.pages = std::stoi(m[1]);
    if (std::regex_search(text, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+))"))) {
        info.width = std::stod(m[1]);
        info.height = std::stod(m[2]);
    }
    return info;
}

/// The text of a PDF file as pdftotext reads it, one line of the page a
/// line; empty when it fails.
wxString PdfText(const wxString& path)
{
    const std::string command =
        "pdftotext -layout '" + std::string(path.utf8_str()) + "' - 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return wxString();
    std::string text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe.get()))
        text += buffer;
    return wxString::FromUTF8(text.c_str());
}

/// Whether the first page of a PDF file renders all white; nothing when it
/// cannot be rendered.
std::optional<bool> PdfPageBlank(const wxString& pdf, const wxString& prefix)
{
    const std::string command = "pdftoppm -r 30 -gray -singlefile '" + std::string(pdf.utf8_str()) +
                                "' '" + std::string(prefix.utf8_str()) + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    std::unique_ptr<FILE, int (*)(FILE*)> file(fopen((prefix + ".pgm").utf8_str(), "rb"), fclose);
    int width = 0, height = 0, maxValue = 0;
    if (!file || fscanf(file.get(), "P5 %d %d %d", &width, &height, &maxValue) != 3 || width <= 0 ||
        height <= 0)
        return std::nullopt;
    fgetc(file.get());
    std::string pixels(size_t(width) * size_t(height), '\0');
    if (fread(pixels.data(), 1, pixels.size(), file.get()) != pixels.size())
        return std::nullopt;
    return pixels.find_first_not_of(char(maxValue)) == std::string::npos;
}

/// A white bitmap of this size, drawn on through a memory context.
struct Page
{
    explicit Page(const wxSize& size) : bitmap(size)
    {
        dc.SelectObject(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    bool Blank()
    {
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        const unsigned char* p = image.GetData();
        for (size_t i = 0, n = size_t(image.GetWidth()) * image.GetHeight() * 3; i < n; ++i)
            if (p[i] != 255)
                return false;
        return true;
    }
    wxBitmap bitmap;
    wxMemoryDC dc;
};

/// Records the colour flag of the context each page is printed on.
class ColourProbe : public wxPrintout
{
public:
    bool OnPrintPage(int) override
    {
        colour = PrinterDcColour(*GetDC());
        return true;
    }
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override
    {
        *minPage = *maxPage = *from = *to = 1;
    }
    std::optional<bool> colour;
};

} // namespace

TEST_F(PrintOutputTest, PrintoutIsOnePageScaledLikeTheScreen)
{
    DravDataView* view = OpenSample();
    ASSERT_NE(view, nullptr);
    struct Case
    {
        int screenPpi;
        int printerPpi;
        int pageWidth;
        int dcWidth;
        double scale;
    };
    const Case cases[] = {
        {96, 600, 2400, 2400, 6.25},  // printing: printer over screen resolution
        {96, 600, 2400, 600, 1.5625}, // preview bitmap a quarter of the page
        {72, 72, 842, 842, 1.0},      // same resolution, same size
        {100, 300, 3000, 500, 0.5},   // preview smaller than the screen rendering
    };
    for (const Case& c : cases) {
        std::unique_ptr<wxPrintout> printout(view->OnCreatePrintout());
        ASSERT_NE(printout, nullptr);
        int minPage = 0, maxPage = 0, from = 0, to = 0;
        printout->GetPageInfo(&minPage, &maxPage, &from, &to);
        EXPECT_EQ(minPage, 1);
        EXPECT_EQ(maxPage, 1);
        EXPECT_TRUE(printout->HasPage(1));
        EXPECT_FALSE(printout->HasPage(2));

        Page page(wxSize(c.dcWidth, c.dcWidth * 7 / 10));
        printout->SetDC(&page.dc);
        printout->SetPPIScreen(c.screenPpi, c.screenPpi);
        printout->SetPPIPrinter(c.printerPpi, c.printerPpi);
        printout->SetPageSizePixels(c.pageWidth, c.pageWidth * 7 / 10);
        EXPECT_TRUE(printout->OnPrintPage(1));
        double sx = 0, sy = 0;
        page.dc.GetUserScale(&sx, &sy);
        EXPECT_NEAR(sx, c.scale, 1e-4) << c.dcWidth;
        EXPECT_NEAR(sy, c.scale, 1e-4) << c.dcWidth;
    }
}

TEST_F(PrintOutputTest, PrintoutIsBlankExactlyWhenThereIsNoGraphToPrint)
{
    DravDataView* view = OpenSample();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Book(), nullptr);
    PlotCtrl* graph = view->Book()->Graph();
    ASSERT_NE(graph, nullptr);

    auto draw = [&] {
        std::unique_ptr<wxPrintout> printout(view->OnCreatePrintout());
        Page page(wxSize(1123, 794));
        printout->SetDC(&page.dc);
        printout->SetPPIScreen(96, 96);
        printout->SetPPIPrinter(96, 96);
        printout->SetPageSizePixels(1123, 794);
        printout->OnPrintPage(1);
        return page.Blank();
    };
    // A graph with a visible series fills the page; one without draws
    // nothing, not even axes.
    EXPECT_EQ(draw(), !graph->IsPrintable());

    view->Book()->ShowGraphPage(false);
    EXPECT_TRUE(draw());
}

TEST_F(PrintOutputTest, PrintsOneLandscapePageToPdf)
{
    DravDataView* view = OpenSample();
    ASSERT_NE(view, nullptr);
    const wxString pdf = m_tmp.File("graph.pdf");
    PrintToPdf(SharedPrintData(), pdf);
    ASSERT_EQ(SharedPrintData().GetOrientation(), wxLANDSCAPE);

    GtkPrintDialogAnswer answer;
    const wxDateTime before = wxDateTime::Now();
    // Through the menu command, as the user prints.
    wxCommandEvent print(wxEVT_MENU, wxID_PRINT);
    print.SetEventObject(App().Frame());
    App().Frame()->ProcessWindowEvent(print);
    Pump();
    EXPECT_EQ(answer.answered, 1);
    EXPECT_EQ(answer.printer, "Print to File");
    ASSERT_TRUE(wxFileExists(pdf));
    const PdfInfo info = ReadPdfInfo(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_GT(info.width, info.height);
    EXPECT_EQ(SharedPrintData().GetPrinterName(), "Print to File");
    // The page carries the graph when there is one to print.
    ASSERT_NE(view->Book(), nullptr);
    ASSERT_NE(view->Book()->Graph(), nullptr);
    EXPECT_EQ(PdfPageBlank(pdf, m_tmp.File("page")),
              std::optional<bool>(!view->Book()->Graph()->IsPrintable()));
    // Its heading names the file, the data set, its channel and the time it
    // covers, and the day it was printed; above everything else on the page.
    ASSERT_NE(view->Current(), nullptr);
    const MeasurementData& data = *view->Current()->data;
    const wxString text = PdfText(pdf);
    const wxString firstLine = text.BeforeFirst('\n');
    EXPECT_NE(
        firstLine.Find(wxString::Format("a.log, data set %d, channel %s, ", view->CurrentNumber(),
                                        view->Current()->param->channel.Display(true, true))),
        wxNOT_FOUND)
        << text;
    EXPECT_NE(
        firstLine.Find(data.start.Format("%x %H:%M:%S") + " to " + data.stop.Format("%x %H:%M:%S")),
        wxNOT_FOUND)
        << text;
    // A print at midnight may carry either day.
    EXPECT_TRUE(text.Contains("Printed " + before.Format("%x")) ||
                text.Contains("Printed " + wxDateTime::Now().Format("%x")))
        << text;
    // scripts/walkthrough-shots.sh keeps the page to look at.
    wxString shots;
    if (wxGetEnv("DRAV_SHOTS_DIR", &shots)) {
        EXPECT_TRUE(wxCopyFile(pdf, shots + "/graph-07-printed.pdf"));
    }
}

TEST_F(PrintOutputTest, PreviewPrintsWithTheSharedSettings)
{
    DravDataView* view = OpenSample();
    ASSERT_NE(view, nullptr);
    wxPreviewFrame* frame = App().Docs()->PreviewCurrentView();
    ASSERT_NE(frame, nullptr);
    // Settings changed after the preview opened still reach its print.
    const wxString pdf = m_tmp.File("preview.pdf");
    PrintToPdf(SharedPrintData(), pdf);
    SharedPrintData().SetOrientation(wxPORTRAIT);
    SharedPrintData().ConvertToNative();

    GtkPrintDialogAnswer answer;
    EXPECT_TRUE(frame->GetControlBar()->GetPrintPreview()->Print(true));
    EXPECT_EQ(answer.answered, 1);
    Pump();
    frame->Close(true);
    Pump();
    ASSERT_TRUE(wxFileExists(pdf));
    const PdfInfo info = ReadPdfInfo(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_LT(info.width, info.height);
}

TEST_F(PrintOutputTest, CancelledPrintDialogPrintsNothingAndKeepsTheSettings)
{
    DravDataView* view = OpenSample();
    ASSERT_NE(view, nullptr);
    const wxString pdf = m_tmp.File("cancelled.pdf");
    PrintToPdf(SharedPrintData(), pdf);
    SharedPrintData().SetColour(false);
    {
        ModalAnswer cancel(wxID_CANCEL);
        EXPECT_FALSE(App().Docs()->PrintCurrentView(true));
        EXPECT_EQ(cancel.messages.size(), 1u);
    }
    Pump();
    EXPECT_FALSE(wxFileExists(pdf));
    EXPECT_FALSE(SharedPrintData().GetColour());
    EXPECT_EQ(SharedPrintData().GetPrinterName(), "Print to File");
    EXPECT_EQ(SharedPrintData().GetOrientation(), wxLANDSCAPE);
}

TEST_F(PrintOutputTest, PrinterContextCarriesTheColourChoice)
{
    ASSERT_TRUE(Start());
    const wxString pdf = m_tmp.File("colour.pdf");
    PrintToPdf(SharedPrintData(), pdf);
    // GTK's file printer offers no colour option: its dialog always ends
    // with colour, whatever the settings said before.
    SharedPrintData().SetColour(false);
    ColourProbe probe;
    GtkPrintDialogAnswer answer;
    Printer printer(App().Docs()->PrintDialogData());
    EXPECT_TRUE(printer.Print(App().Frame(), &probe, true));
    Pump();
    EXPECT_EQ(answer.answered, 1);
    EXPECT_TRUE(wxFileExists(pdf));
    // The page was drawn with the dialog's choice, which is also kept for
    // the next print.
    ASSERT_TRUE(probe.colour.has_value());
    EXPECT_EQ(*probe.colour, SharedPrintData().GetColour());
    EXPECT_TRUE(*probe.colour);
    EXPECT_EQ(SharedPrintData().GetPrinterName(), "Print to File");

    // Screen and memory contexts do not print.
    wxBitmap bitmap(10, 10);
    wxMemoryDC memory(bitmap);
    EXPECT_EQ(PrinterDcColour(memory), std::nullopt);
}
