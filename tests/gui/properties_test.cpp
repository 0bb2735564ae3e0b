/*
 * Tests the file and data set property dialogs by filling them from the sample log, or from edited
 * copies of it, and reading the text controls back by their resource names. The fixture loads the
 * dialog resource and fills it without showing it, so most checks need no modal loop; two tests
 * also run the real command or function with a prepared answer to the modal dialog. Tests that use
 * the application call Start() first, because the dialogs take its main frame as their parent.
 */
#include "shell_fixture.h"

#include "app/main_frame.h"
#include "docs/dataset_props_dlg.h"
#include "docs/doc_manager.h"
#include "docs/dravdata_doc.h"
#include "docs/file_props_dlg.h"
#include "logfile/log_loader.h"
#include "logfile/log_writer.h"

#include <wx/bookctrl.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/propdlg.h>
#include <wx/textentry.h>
#include <wx/xrc/xmlres.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

wxString Text(wxWindow& window, const char* name)
{
    // wxTextEntry is not a wxWindow, so this casts across to the control's other base class. A
    // control that is missing or holds no text gives the marker below, which keeps it distinct
    // from an empty field in tests that expect "".
    auto* entry = dynamic_cast<wxTextEntry*>(window.FindWindow(XRCID(name)));
    return entry ? entry->GetValue() : wxString("<no control>");
}

/// One "Flowmeter" page: model, serial, hardware and software revision.
using Instrument = std::vector<wxString>;

/// The instruments of a filled file-properties dialog, page by page.
std::vector<Instrument> Instruments(wxPropertySheetDialog& dialog)
{
    std::vector<Instrument> pages;
    wxBookCtrlBase* book = dialog.GetBookCtrl();
    // Page 0 is the general page, so instruments start at 1 and a log without any gives an empty
    // vector.
    for (size_t i = 1; i < book->GetPageCount(); ++i) {
        EXPECT_EQ(book->GetPageText(i), "Flowmeter");
        wxWindow& page = *book->GetPage(i);
        // The same control names recur on each instrument page, so the search starts at the page;
        // from the dialog it would find the first page's controls every time.
        pages.push_back({Text(page, "text_model"), Text(page, "text_serial"),
                         Text(page, "text_hwrev"), Text(page, "text_swrev")});
    }
    return pages;
}

class PropertiesTest : public ShellTest
{
protected:
    /// Loads "dlg_fileprops" into the dialog and fills it for the document.
    static void FillFor(wxPropertySheetDialog& dialog, const DravDataDoc& doc)
    {
        // A failed assertion here leaves only this helper, and the calling test goes on with an
        // unfilled dialog.
        ASSERT_TRUE(wxXmlResource::Get()->LoadObject(&dialog, App().Frame(), "dlg_fileprops",
                                                     "wxPropertySheetDialog"));
        FillFileProperties(dialog, doc);
    }

    /// The sample with the second occurrence of a text (in the second data
    /// set's header) replaced.
    wxString SampleWith(const std::string& name, const std::string& from,
                        const std::string& to) const
    {
        std::ifstream in(SampleLogFile().utf8_string(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string content = text.str();
        const size_t first = content.find(from);
        // A text found fewer than two times leaves npos here: the expectation fails and the copy
        // is written unchanged.
        const size_t second = first == std::string::npos ? first : content.find(from, first + 1);
        EXPECT_NE(second, std::string::npos) << from;
        if (second != std::string::npos)
            content.replace(second, from.size(), to);
        return m_tmp.WriteFile(name, content);
    }
};

TEST(FileSizeText, PowersOf1024WithOneDecimal)
{
    // The 64-bit type carries through the products below; 5 * 1024^4 is 5497558138880, too large
    // for a 32-bit int.
    const wxULongLong kilo = 1024;
    // The unit follows from the size before rounding: 1048575 / 1024 is 1023.999, which one
    // decimal turns into 1024.0 without moving on to MB.
    const std::pair<wxULongLong, const char*> cases[] = {
        {0, "Not available"},
        {wxInvalidSize, "Not available"},
        {1, "1 B"},
        {1023, "1023 B"},
        {kilo, "1.0 kB"},
        {1536, "1.5 kB"},
        {kilo * kilo - 1, "1024.0 kB"}, // still below a megabyte
        {kilo * kilo, "1.0 MB"},
        {kilo * kilo * kilo * 3 / 2, "1.5 GB"},
        {kilo * kilo * kilo * kilo * 5, "5.0 TB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HumanReadableSize(c.first), c.second) << c.first.ToString();
}

TEST_F(PropertiesTest, SavedSampleShowsItsFileCountsAndOneInstrument)
{
    ASSERT_TRUE(Start());
    const wxString path = CopyOfSample("sample.log");
    // The document manager owns this document, so the test must not delete it.
    auto* doc = dynamic_cast<DravDataDoc*>(App().Docs()->CreateDocument(path, wxDOC_SILENT));
    ASSERT_NE(doc, nullptr);
    wxPropertySheetDialog dialog;
    FillFor(dialog, *doc);

    EXPECT_EQ(Text(dialog, "text_name"), path);
    const wxString date = Text(dialog, "text_date");
    EXPECT_EQ(date, wxFileName(path).GetModificationTime().Format("%c"));
    EXPECT_FALSE(date.empty());
    const auto bytes =
        static_cast<unsigned long long>(std::filesystem::file_size(path.utf8_string()));
    // This form fits sizes from 1024 bytes to just under 1024 * 1024; 2048 bytes would read "2.0
    // kB (2048 bytes)".
    EXPECT_EQ(Text(dialog, "text_size"),
              wxString::Format("%.1f kB (%llu bytes)", bytes / 1024.0, bytes));
    EXPECT_EQ(Text(dialog, "text_dsnum"), "2 (3 total channels)");
    // Both data sets come from the same instrument, so they share one page.
    EXPECT_EQ(Instruments(dialog),
              (std::vector<Instrument>{{"A100", "12345", "1.00 2.00", "3.10 1.02"}}));

    // The command shows the dialog.
    ModalAnswer ok(wxID_OK);
    wxCommandEvent properties(wxEVT_MENU, wxID_PROPERTIES);
    // The event is handled before this call returns, so the answer must already be in place and
    // the recorded title can be checked at once.
    App().Frame()->GetEventHandler()->ProcessEvent(properties);
    EXPECT_EQ(ok.messages, std::vector<wxString>{"File Properties"});
}

TEST_F(PropertiesTest, OnePagePerInstrumentInOrderOfAppearance)
{
    ASSERT_TRUE(Start());
    struct Case
    {
        const char* from;
        const char* to;
        std::vector<Instrument> instruments;
    };
    // Only the second data set's header is edited, so the first page stays the same. In the last
    // case the model text differs but serial and revisions agree: the sets merge and the first
    // model, A100, is kept.
    const Case cases[] = {
        {"Product,A100,12345",
         "Product,B200,67890",
         {{"A100", "12345", "1.00 2.00", "3.10 1.02"},
          {"B200", "67890", "1.00 2.00", "3.10 1.02"}}},
        // The same serial number with another software revision is another instrument.
        {"SW,3.10,1.02",
         "SW,3.20,1.02",
         {{"A100", "12345", "1.00 2.00", "3.10 1.02"},
          {"A100", "12345", "1.00 2.00", "3.20 1.02"}}},
        // The same instrument with another model text is not.
        {"Product,A100,12345", "Product,A101,12345", {{"A100", "12345", "1.00 2.00", "3.10 1.02"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const wxString path = SampleWith("merged" + std::to_string(n++) + ".log", c.from, c.to);
        DravDataDoc doc;
        {
            LogCapture checksum; // the edited file no longer matches its checksum
            ASSERT_TRUE(doc.OnOpenDocument(path));
        }
        // The list has one entry per channel, hence 3 here against the 2 data sets in the dialog's
        // count.
        ASSERT_EQ(doc.List()->size(), 3u);
        wxPropertySheetDialog dialog;
        FillFor(dialog, doc);
        EXPECT_EQ(Instruments(dialog), c.instruments) << c.to;
        EXPECT_EQ(Text(dialog, "text_dsnum"), "2 (3 total channels)");
    }
}

TEST_F(PropertiesTest, DateAndSizeOnlyWhileTheDocumentMatchesItsFile)
{
    ASSERT_TRUE(Start());
    // The first pass changes the document while its file stays, the second removes the file under
    // an unchanged document. Either way name and counts remain, and only date and size go empty.
    for (const bool modified : {true, false}) {
        const wxString path = CopyOfSample(modified ? "modified.log" : "removed.log");
        DravDataDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path));
        if (modified)
            doc.Modify(true);
        else
            ASSERT_TRUE(wxRemoveFile(path));
        wxPropertySheetDialog dialog;
        FillFor(dialog, doc);
        EXPECT_EQ(Text(dialog, "text_name"), path);
        EXPECT_EQ(Text(dialog, "text_date"), "");
        EXPECT_EQ(Text(dialog, "text_size"), "");
        EXPECT_EQ(Text(dialog, "text_dsnum"), "2 (3 total channels)");
    }
}

TEST_F(PropertiesTest, EmptyLogFileHasNoInstrument)
{
    ASSERT_TRUE(Start());
    const wxString path = m_tmp.File("empty.log");
    ASSERT_TRUE(SaveLogFile(path, ChanSetList()));
    DravDataDoc doc;
    {
        LogCapture noDataSets; // the loader tells the user, which is not at issue here
        ASSERT_TRUE(doc.OnOpenDocument(path));
    }
    wxPropertySheetDialog dialog;
    FillFor(dialog, doc);
    EXPECT_EQ(Text(dialog, "text_dsnum"), "0 (0 total channels)");
    EXPECT_EQ(dialog.GetBookCtrl()->GetPageCount(), 1u);
    // Even without data sets the saved file has a size, and the unmodified document still matches
    // it.
    EXPECT_NE(Text(dialog, "text_size"), "");
}

TEST_F(PropertiesTest, DataSetPropertiesOfOneChannel)
{
    ASSERT_TRUE(Start());
    ChanSetListPtr sample;
    ASSERT_TRUE(LoadLogFile(SampleLogFile(), sample));
    // Points into the list held by sample, which must therefore outlive it.
    const ChanSetPair* ch2 = nullptr;
    for (const ChanSetPair& pair : *sample) {
        if (pair.second->param->channel.Text() == "CH2")
            ch2 = &pair;
    }
    ASSERT_NE(ch2, nullptr);

    wxDialog dialog;
    ASSERT_TRUE(wxXmlResource::Get()->LoadDialog(&dialog, App().Frame(), "dlg_dsprops"));
    FillDataSetProperties(dialog, *ch2->second);
    std::vector<wxString> texts;
    // The order of these names must match the expected values below.
    for (const char* name :
         {"text_identifier", "text_tagno", "text_channel", "text_count", "text_diameter",
          "text_thickness", "text_medium", "text_sensor", "text_sensserial", "text_units"})
        texts.push_back(Text(dialog, name));
    EXPECT_EQ(texts, (std::vector<wxString>{"Site 7", "T01", "CH2", "60", "88.9 mm", "5.49 mm",
                                            "Water", "A1", "1241", "m3/h"}));

    ModalAnswer ok(wxID_OK);
    ShowDataSetProperties(App().Frame(), ch2->second, ch2->first);
    ShowDataSetProperties(App().Frame(), nullptr, 0); // nothing to show
    // A single title after two calls shows that the null data set opened no dialog.
    EXPECT_EQ(ok.messages, std::vector<wxString>{"Data Set Properties"});
}

} // namespace
