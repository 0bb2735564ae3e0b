/*
 * Checks how a document numbers its data sets while channel sets are added, removed and put back,
 * and how documents open, drop, close and save in the running program. The numbering tests use
 * DravDataDoc alone, with made-up channel sets, and compare flat lists of number and channel name.
 * The ShellTest cases call Start() first, then act through the document manager, the drop target
 * or the main frame, and read the result from the open documents and the tree. Objects that answer
 * dialogs or collect messages must exist before the step they watch.
 */
#include "shell_fixture.h"

#include "app/file_drop_target.h"
#include "app/main_frame.h"
#include "docs/doc_manager.h"
#include "docs/dravdata_doc.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

namespace {

// A channel set of a made-up data set: `data` identifies the data set.
ChanSetPtr Channel(const std::shared_ptr<const MeasurementData>& data, const char* channel)
{
    // Header, parameter and common records are new on each call; only the data pointer is shared,
    // so two sets belong together exactly when they were given the same pointer.
    auto param = std::make_shared<ParameterRec>();
    param->channel = FieldValue(channel);
    auto set = std::make_shared<ChanSet>();
    set->header = std::make_shared<HeaderRec>();
    set->param = param;
    set->common = std::make_shared<CommonRec>();
    set->data = data;
    return set;
}

// Keeps the order of the list, so a comparison with the result checks the sorting as well as the
// numbers.
std::vector<std::pair<int, wxString>> Numbers(const DravDataDoc& doc)
{
    std::vector<std::pair<int, wxString>> numbers;
    for (const ChanSetPair& pair : *doc.List())
        numbers.emplace_back(pair.first, pair.second->param->channel.Text());
    return numbers;
}

using Numbered = std::vector<std::pair<int, wxString>>;

TEST(DataSetEdits, AddNumbersAfterTheLastAndRemoveKeepsNumbers)
{
    auto d3 = std::make_shared<MeasurementData>();
    auto d5 = std::make_shared<MeasurementData>();
    const ChanSetPtr ds3ch2 = Channel(d3, "CH2"), ds3ch1 = Channel(d3, "CH1"),
                     ds5ch1 = Channel(d5, "CH1");

    DravDataDoc target;
    auto d1 = std::make_shared<MeasurementData>(), d2 = std::make_shared<MeasurementData>(),
         d4 = std::make_shared<MeasurementData>();
    // Three different data pointers give three data sets, numbered 1 to 3 in the order they are
    // passed.
    target.AddDataSets({Channel(d1, "CH1"), Channel(d2, "CH1"), Channel(d4, "CH1")});
    EXPECT_EQ(Numbers(target), (Numbered{{1, "CH1"}, {2, "CH1"}, {3, "CH1"}}));
    target.Modify(false);

    // Data set 4 is the last: the copied ones become 4 (CH1, CH2) and 5.
    const ChanSetPtr removed = target.List()->at(1).second;
    // Number 2 goes and 3 stays 3: the gap is not closed, so the numbers a user has seen still
    // mean the same data.
    target.RemoveDataSets({removed});
    EXPECT_EQ(Numbers(target), (Numbered{{1, "CH1"}, {3, "CH1"}}));
    EXPECT_TRUE(target.IsModified());
    // The last number is 3, so counting goes on at 4 and the free 2 is not reused. CH2 is passed
    // before CH1 of the same data set, yet the list shows CH1 first.
    target.AddDataSets({ds3ch2, ds3ch1, ds5ch1});
    EXPECT_EQ(Numbers(target),
              (Numbered{{1, "CH1"}, {3, "CH1"}, {4, "CH1"}, {4, "CH2"}, {5, "CH1"}}));

    // The same objects again change nothing, so there is nothing to save.
    target.Modify(false);
    // The returned list holds what was really added, which is nothing here; the modified flag was
    // cleared just above so that a needless change would show.
    EXPECT_TRUE(target.AddDataSets({ds5ch1, ds3ch1}).empty());
    EXPECT_EQ(target.List()->size(), 5u);
    EXPECT_FALSE(target.IsModified());

    // Putting back a removed data set whose number was given away meanwhile
    // gives it a new one; a pair still there is not doubled.
    const PlacedPairs taken = target.RemoveDataSets({ds5ch1});
    // With 5 taken out, the last number is 4 again, so this new data set receives 5 and the
    // removed one can't have it back.
    target.AddDataSets({Channel(std::make_shared<MeasurementData>(), "CH1")});
    target.RestoreDataSets(taken);
    // The second call finds the pair already in the list, now under 6 and no longer under the 5
    // noted in `taken`; it has to be recognised by the object, not by the number.
    target.RestoreDataSets(taken);
    EXPECT_EQ(Numbers(target),
              (Numbered{{1, "CH1"}, {3, "CH1"}, {4, "CH1"}, {4, "CH2"}, {5, "CH1"}, {6, "CH1"}}));
    // Compares pointers: the same channel set came back, not a copy of it.
    EXPECT_EQ(target.List()->back().second, ds5ch1);

    DravDataDoc empty;
    // In an empty document the order of first appearance decides: the data of ds5ch1 comes first
    // and gets 1, the data shared by the other two gets 2.
    empty.AddDataSets({ds5ch1, ds3ch1, ds3ch2});
    EXPECT_EQ(Numbers(empty), (Numbered{{1, "CH1"}, {2, "CH1"}, {2, "CH2"}}));
}

TEST_F(ShellTest, OpeningTheSamePathTwiceKeepsOneDocument)
{
    ASSERT_TRUE(Start());
    const wxString path = CopyOfSample("twice.log");
    wxDocument* first = App().Docs()->CreateDocument(path, wxDOC_SILENT);
    wxDocument* second = App().Docs()->CreateDocument(path, wxDOC_SILENT);
    // The second call hands back the document that is already open instead of null or a new one.
    EXPECT_EQ(first, second);
    EXPECT_EQ(Documents().size(), 1u);
    EXPECT_EQ(TreeEntries(), std::vector<wxString>{"twice.log"});
}

TEST_F(ShellTest, DroppedFilesOpenEvenAfterOneFails)
{
    ASSERT_TRUE(Start());
    const wxString a = CopyOfSample("a.log");
    const wxString missing = m_tmp.File("missing.log");
    const wxString c = CopyOfSample("c.log");
    FileDropTarget target(App().Docs());
    // Must exist before the drop, because the failure of the middle file is reported as a log
    // message.
    LogCapture log;
    // One failure makes the whole drop return false, although the files before and after it are
    // opened.
    EXPECT_FALSE(target.OnDropFiles(0, 0, Names({a, missing, c})));
    EXPECT_EQ(TreeEntries(), (std::vector<wxString>{"a.log", "c.log"}));
    ASSERT_FALSE(log.messages.empty());
    EXPECT_NE(log.messages.front().Find("missing.log"), wxNOT_FOUND) << log.messages.front();

    // This file is already open, which counts as success.
    EXPECT_TRUE(target.OnDropFiles(0, 0, Names({a})));
}

TEST_F(ShellTest, EditedDocumentAsksBeforeClosing)
{
    ASSERT_TRUE(Start(Names({CopyOfSample("edit.log")})));
    ASSERT_EQ(Documents().size(), 1u);
    DravDataDoc* doc = Documents().front();
    ASSERT_FALSE(doc->List()->empty());
    EXPECT_FALSE(doc->IsModified());
    doc->RemoveDataSets({doc->List()->front().second});
    EXPECT_TRUE(doc->IsModified());

    {
        // Stands in for the user until the end of this block and records the question; Cancel has
        // to keep the document open.
        ModalAnswer cancel(wxID_CANCEL);
        EXPECT_FALSE(App().Docs()->CloseDocument(doc));
        EXPECT_EQ(cancel.messages.size(), 1u);
        EXPECT_EQ(Documents().size(), 1u);
        // Closing the main frame is refused as well.
        EXPECT_FALSE(App().Frame()->Close(false));
    }
    // The document is still modified after the refusal, so the question comes a second time; No
    // closes it without saving.
    ModalAnswer discard(wxID_NO);
    EXPECT_TRUE(App().Docs()->CloseDocument(doc));
    EXPECT_EQ(discard.messages.size(), 1u);
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(TreeEntries().empty());
}

TEST_F(ShellTest, FailedSaveIsReportedAndKeepsTheDocumentModified)
{
    const wxString path = CopyOfSample("save.log");
    ASSERT_TRUE(Start(Names({path})));
    DravDataDoc* doc = Documents().front();
    doc->RemoveDataSets({doc->List()->front().second});

    LogCapture log;
    // The parent folders don't exist, so the save fails; the document must keep both its old name
    // and its modified flag, or the edit would be lost silently on closing.
    EXPECT_FALSE(doc->OnSaveDocument(m_tmp.File("no/such/folder/save.log")));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetFilename(), path);
    EXPECT_FALSE(log.messages.empty());

    EXPECT_TRUE(doc->OnSaveDocument(path));
    EXPECT_FALSE(doc->IsModified());
    // Would answer Cancel and so block the closing if a question came; the empty message list
    // shows that none did.
    ModalAnswer none(wxID_CANCEL);
    EXPECT_TRUE(App().Docs()->CloseDocument(doc));
    EXPECT_TRUE(none.messages.empty());
    // What was saved is what opens.
    wxDocument* reopened = App().Docs()->CreateDocument(path, wxDOC_SILENT);
    ASSERT_NE(reopened, nullptr);
    // One channel set was removed before the save, and the two that remained are read back.
    EXPECT_EQ(static_cast<DravDataDoc*>(reopened)->List()->size(), size_t(2));
}

} // namespace

TEST_F(ShellTest, OpenDialogStartsWithEveryKindOfLogFile)
{
    // The program's own extension comes first; when it is one of the fixed patterns, as "log" is,
    // it isn't listed again.
    EXPECT_EQ(LogFilesFilter("dlog"), "*.dlog;*.log;*.txt;*.gz");
    EXPECT_EQ(LogFilesFilter("log"), "*.log;*.txt;*.gz") << "no pattern twice";

    ASSERT_TRUE(Start());
    wxString wildcard;
    // Starts at a value no filter has, so the 0 expected below proves that the file dialog was
    // really shown.
    int filter = -1;
    {
        // Runs in place of showing the dialog to a user; Cancel ends the command without opening a
        // document.
        DialogScript script([&](wxDialog* dialog) {
            if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
                wildcard = files->GetWildcard();
                filter = files->GetFilterIndex();
            }
            return int(wxID_CANCEL);
        });
        wxCommandEvent open(wxEVT_MENU, wxID_OPEN);
        App().Frame()->GetEventHandler()->ProcessEvent(open);
    }
    EXPECT_EQ(filter, 0);
    EXPECT_TRUE(
        wildcard.StartsWith("Log files (*.dlog;*.log;*.txt;*.gz) |*.dlog;*.log;*.txt;*.gz|"))
        << wildcard;
    EXPECT_TRUE(wildcard.EndsWith("|Any file (*) |*")) << wildcard;

    // Whatever the name, the file opens as a log file.
    for (const char* name : {"a.dlog", "b.log", "c.txt", "d.gz", "e.csv"})
        EXPECT_NE(App().Docs()->CreateDocument(CopyOfSample(name), wxDOC_SILENT), nullptr) << name;
    // Five names, five documents: even the .csv name, which is in none of the log patterns, is
    // opened.
    EXPECT_EQ(Documents().size(), 5u);
}
