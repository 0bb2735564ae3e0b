/*
 * Checks how messages reach the user: the line wrapping on its own, the titles of the boxes, and
 * the dialog that shows logged messages. The dialog tests put the program's log target in place
 * for a short scope and flush it there, while a DialogScript looks at each dialog that opens and
 * returns the answer. The flush has to come before the scope ends, as the old target is put back
 * then.
 */
#include "shell_fixture.h"

#include "app/message_log.h"
#include "docs/doc_manager.h"
#include "docs/dravdata_doc.h"

#include <wx/apptrait.h>
#include <wx/display.h>
#include <wx/ffile.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

/// Makes the program's own log target the active one for a while.
class ProgramLog
{
public:
    // Creates the target first and then makes it active, which relies on m_log being declared
    // before m_previous.
    ProgramLog()
        : m_log(wxTheApp->GetTraits()->CreateLogTarget()),
          m_previous(wxLog::SetActiveTarget(m_log.get()))
    {
    }
    // Runs before m_log is destroyed, so wxLog is not left with a pointer to a deleted target.
    ~ProgramLog() { wxLog::SetActiveTarget(m_previous); }

private:
    std::unique_ptr<wxLog> m_log;
    wxLog* m_previous;
};

// Lets texts be compared wherever the dialog has wrapped them. It works on its own copy.
wxString WithoutBlanks(wxString text)
{
    for (const char* blank : {" ", "\n", "\t"})
        text.Replace(blank, "");
    return text;
}

// Goes through the whole tree below the window, each child before its own children. The window
// itself is not included.
template <typename T> std::vector<T*> ChildrenOf(wxWindow* window)
{
    std::vector<T*> found;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* typed = dynamic_cast<T*>(child))
            found.push_back(typed);
        for (T* below : ChildrenOf<T>(child))
            found.push_back(below);
    }
    return found;
}

// Counts characters: a line of n characters is n wide.
int Length(const wxString& text)
{
    return static_cast<int>(text.length());
}

// In the path case at width 10, the long word first moves to a line of its own. "/very/" takes 6,
// and "long/" would make it 11, so the line breaks there; "long/path/" is exactly 10 and fits.
TEST(WrapToWidth, BreaksAtBlanksAndInsideWordsTooLongForALine)
{
    struct Case
    {
        const char* text;
        int width;
        const char* expected;
        const char* why;
    } cases[] = {
        {"a bb ccc", 4, "a bb\nccc", "words stay whole where they fit"},
        {"a bb ccc", 100, "a bb ccc", "a short text is one line"},
        {"in /very/long/path/name.log here", 10, "in\n/very/\nlong/path/\nname.log\nhere",
         "a file name breaks after its separators"},
        {"abcdefghij", 4, "abcd\nefgh\nij", "a word without separators breaks anywhere"},
        {"one\n\ntwo", 10, "one\n\ntwo", "line breaks of the text are kept"},
        {"abc", 0, "a\nb\nc", "too narrow for one character: still one per line"},
        {"a   b", 10, "a b", "runs of blanks become one"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapToWidth(c.text, c.width, Length).ToStdString(), c.expected) << c.why;
}

TEST_F(ShellTest, MessageBoxesCarryTheApplicationTitle)
{
    ASSERT_TRUE(Start(Names({CopyOfSample("edit.log")})));
    std::vector<std::string> titles;
    DialogScript script([&](wxDialog* dialog) {
        // A message box keeps its title as a caption, so it is asked for that; other dialogs give
        // their window title.
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        titles.push_back((box ? box->GetCaption() : dialog->GetTitle()).ToStdString());
        return int(wxID_NO);
    });
    {
        ProgramLog log;
        wxLogError("Something failed.");
        // The GUI log target collects messages, and the flush is what opens the dialog.
        wxLog::FlushActive();
    }
    DravDataDoc* doc = Documents().front();
    // Removing the set and closing the document must bring up exactly one more box, and the answer
    // No must still let the document close.
    doc->RemoveDataSets({doc->List()->front().second});
    EXPECT_TRUE(App().Docs()->CloseDocument(doc));
    EXPECT_EQ(titles, (std::vector<std::string>{"DravData Error", "DravData"}));
}

TEST_F(ShellTest, LogDialogShowsEveryMessageInFull)
{
    // A damaged download deep in long folders: the messages name it in full.
    wxFFile sample(SampleLogFile(), "rb");
    wxString text;
    // ISO 8859-1 maps every byte to one character and back, so the copy differs from the sample
    // only in the word changed below.
    ASSERT_TRUE(sample.ReadAll(&text, wxConvISO8859_1));
    const int second = text.rfind("Product,");
    ASSERT_NE(second, wxNOT_FOUND);
    // The replacement has the same length, so nothing else in the file moves.
    text.replace(second, 8, "Prodxct,");
    const std::string folders =
        "a_very_long_folder_name_of_the_field_trial/another_long_subfolder_name/";
    const wxString path =
        m_tmp.WriteFile(folders + "damaged_download_from_the_pump_station_north.log",
                        std::string(text.mb_str(wxConvISO8859_1)));

    ASSERT_TRUE(Start());
    int shown = 0;
    DialogScript script([&](wxDialog* dialog) {
        ++shown;
        const wxRect area = wxDisplay(dialog).GetClientArea();
        EXPECT_LE(dialog->GetSize().x, area.width);
        EXPECT_LE(dialog->GetSize().y, area.height);
        const wxSize client = dialog->GetClientSize();

        // The headline is the last message, whole, every line inside the dialog.
        const wxString lastMessage =
            "If you just downloaded the file, then retrying after checking for possible "
            "causes such electrical noise or a faulty cable may succeed.";
        wxStaticText* headline = nullptr;
        for (wxStaticText* label : ChildrenOf<wxStaticText>(dialog)) {
            if (WithoutBlanks(label->GetLabelText()).Contains(WithoutBlanks(lastMessage)))
                headline = label;
        }
        EXPECT_NE(headline, nullptr) << "no label holds the whole last message";
        // EXPECT does not stop the lambda, and ASSERT cannot be used in one that returns a value,
        // so the null case is guarded by hand.
        if (headline) {
            const wxRect rect = headline->GetRect();
            EXPECT_LE(rect.GetRight(), client.x);
            // The '\0' turns off wxSplit's escape character; a backslash in the text stays as it
            // is.
            for (const wxString& line : wxSplit(headline->GetLabelText(), '\n', '\0'))
                EXPECT_LE(headline->GetTextExtent(line).x, rect.width) << line;
        }

        // Every message, the file's whole name among them, is in a box that
        // wraps and scrolls within the dialog.
        wxTextCtrl* details = nullptr;
        for (wxTextCtrl* box : ChildrenOf<wxTextCtrl>(dialog)) {
            if (box->IsMultiLine())
                details = box;
        }
        EXPECT_NE(details, nullptr) << "no box with the details";
        if (details) {
            const wxString all = WithoutBlanks(details->GetValue());
            for (const wxString& part :
                 {wxString("parse error line 90 character 1, Product expected"), path,
                  wxString(
                      "The valid data sets have been recovered. Please contact DravData technical "
                      "support if you require further assistance recovering data from this file."),
                  lastMessage})
                EXPECT_TRUE(all.Contains(WithoutBlanks(part))) << part;
            EXPECT_FALSE(details->HasFlag(wxTE_DONTWRAP) || details->HasFlag(wxHSCROLL));
            EXPECT_LE(details->GetRect().GetRight(), client.x);
        }
        return int(wxID_OK);
    });
    {
        ProgramLog log;
        // Damaged or not, the load must give a document, because the valid data sets are
        // recovered.
        EXPECT_NE(App().Docs()->CreateDocument(path, wxDOC_SILENT), nullptr);
        wxLog::FlushActive();
    }
    // One dialog for all the messages together. It also proves that the checks inside the script
    // ran at all.
    EXPECT_EQ(shown, 1);
}

} // namespace
