// The paths by which files reach the desktop program: names in any bytes,
// and files that are not regular files.

#include "shell_fixture.h"

#include "app/file_drop_target.h"
#include "docs/doc_manager.h"
#include "docs/dravdata_doc.h"
#include "logfile/file_name_conv.h"

#include <wx/cmdline.h>
#include <wx/filehistory.h>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <set>

namespace {

std::string SampleBytes()
{
    std::ifstream in(SampleLogFile().utf8_str().data(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sample with another tag, so that a test sees which file was read.
// The checksum no longer matches, which only adds a message.
std::string SampleTagged(const std::string& tag)
{
    std::string bytes = SampleBytes();
    const size_t at = bytes.find("T01,");
    EXPECT_NE(at, std::string::npos);
    bytes.replace(at, 3, tag);
    return bytes;
}

#ifndef _WIN32
std::set<std::string> NamesOnDisk(const std::string& dir)
{
    std::set<std::string> names;
    DIR* d = opendir(dir.c_str());
    while (d) {
        const dirent* e = readdir(d);
        if (!e)
            break;
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.insert(name);
    }
    if (d)
        closedir(d);
    return names;
}
#endif

wxString FirstTag(const wxDocument* doc)
{
    const auto* log = dynamic_cast<const DravDataDoc*>(doc);
    if (!log || log->List()->empty())
        return wxString();
    return log->List()->front().second->header->tagNo;
}

class OpenPathsTest : public ShellTest
{
protected:
    // What a file dialog, a drop or the command line hands over: the
    // system's bytes, converted by the toolkit's file-name converter.
    wxString AsToolkitName(const std::string& name) const
    {
        const std::string bytes = (m_tmp.Path() / name).string();
        return wxString(bytes.c_str(), *wxConvFileName);
    }
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(m_tmp.Path() / name, std::ios::binary) << bytes;
    }
    /// Chooses every entry of the File menu's history in turn; the first
    /// tags of the documents open afterwards.
    std::set<wxString> OpenEveryHistoryEntry(const wxFileHistory& history)
    {
        for (size_t i = 0; i < history.GetCount(); ++i) {
            wxCommandEvent open(wxEVT_MENU, int(history.GetBaseId() + i));
            App().Docs()->ProcessEvent(open);
            Pump();
        }
        std::set<wxString> tags;
        for (const DravDataDoc* opened : Documents())
            tags.insert(FirstTag(opened));
        return tags;
    }
};

// Names that are not UTF-8 open, save and come back from the file history
// as the very files named, next to the files a lossy conversion makes of
// them, including those the toolkit's own conversion cannot take back.
#ifndef _WIN32
TEST_F(OpenPathsTest, NamesInAnyBytesOpenSaveAndReturnFromTheHistoryPosix)
{
    ASSERT_TRUE(Start());
    const std::string stray = "a\xff.log";
    Write(stray, SampleTagged("T77"));
    Write("a\xc3\xbf.log", SampleTagged("T88"));          // the stray byte read as Latin-1
    const std::string beyond = "big\xf4\x90\x80\x80.log"; // past the last character
    Write(beyond, SampleTagged("T66"));
    const std::string surrogate = "sur\xed\xa0\x80.log";
    Write(surrogate, SampleTagged("T55"));

    LogCapture log;
    wxDocument* doc = App().Docs()->CreateDocument(AsToolkitName(stray), wxDOC_SILENT);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(FirstTag(doc), "T77");
    EXPECT_EQ(FileNameBytes(doc->GetFilename()), (m_tmp.Path() / stray).string());

    FileDropTarget drop(App().Docs());
    EXPECT_TRUE(drop.OnDropFiles(0, 0, Names({AsToolkitName(beyond), AsToolkitName(surrogate)})));
    ASSERT_EQ(Documents().size(), 3u);
    EXPECT_EQ(FirstTag(Documents()[1]), "T66");
    EXPECT_EQ(FirstTag(Documents()[2]), "T55");
    EXPECT_EQ(TreeEntries().size(), 3u); // the labels show the names without failing

    const std::string savedName = "saved\xed\xb2\x80\xfe.log";
    EXPECT_TRUE(dynamic_cast<DravDataDoc*>(doc)->OnSaveDocument(AsToolkitName(savedName)));
    EXPECT_EQ(NamesOnDisk(m_tmp.Path().string()).count(savedName), 1u);

    // The history keeps the names through the settings store, and opens them.
    Stop();
    ASSERT_TRUE(Start());
    wxFileHistory* history = App().Docs()->GetFileHistory();
    ASSERT_NE(history, nullptr);
    std::set<std::string> remembered;
    for (size_t i = 0; i < history->GetCount(); ++i)
        remembered.insert(FileNameBytes(history->GetHistoryFile(i)));
    for (const std::string& name : {stray, beyond, surrogate})
        EXPECT_EQ(remembered.count((m_tmp.Path() / name).string()), 1u);
    const std::set<wxString> tags = OpenEveryHistoryEntry(*history);
    EXPECT_EQ(tags, (std::set<wxString>{"T77", "T66", "T55"}));
}

// The command line is taken from the system's bytes: the toolkit's own
// conversion drops an argument that is not valid in the locale's encoding.
TEST_F(OpenPathsTest, CommandLineNamesOpenAsGivenPosix)
{
    Write("a\xff.log", SampleTagged("T77"));
    Write("a\xc3\xbf.log", SampleTagged("T88"));
    Write("b.log", SampleTagged("T66"));
    const std::string first = (m_tmp.Path() / "a\xff.log").string();
    const std::string second = (m_tmp.Path() / "b.log").string();
    char* argv[] = {const_cast<char*>("dravdata"), const_cast<char*>(first.c_str()),
                    const_cast<char*>(second.c_str()), nullptr};
    WideArguments arguments(3, argv);
    wxCmdLineParser parser(arguments.Count(), arguments.Values());
    App().OnInitCmdLine(parser);
    ASSERT_EQ(parser.Parse(false), 0);
    ASSERT_TRUE(App().OnCmdLineParsed(parser));
    App().SetExecutablePath(BuiltExecutable());
    LogCapture log; // the checksum messages of the changed tags
    m_started = App().Startup();
    ASSERT_TRUE(m_started);
    Pump();
    ASSERT_EQ(Documents().size(), 2u);
    EXPECT_EQ(FirstTag(Documents()[0]), "T77");
    EXPECT_EQ(FirstTag(Documents()[1]), "T66");
}

// Only regular files open; the rest is refused with a message before
// anything could block or run forever.
TEST_F(OpenPathsTest, OnlyRegularFilesOpenPosix)
{
    ASSERT_TRUE(Start());
    const std::string fifo = (m_tmp.Path() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case
    {
        wxString path;
        const char* message;
    };
    const Case cases[] = {
        {"/dev/zero", "it is a device, not a file"},
        {"/dev/urandom", "it is a device, not a file"},
        {wxString::FromUTF8(fifo.c_str()), "it is a pipe, not a file"},
        {m_tmp.File(""), "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.utf8_str().data());
        LogCapture log;
        EXPECT_EQ(App().Docs()->CreateDocument(c.path, wxDOC_SILENT), nullptr);
        Pump();
        ASSERT_FALSE(log.messages.empty());
        EXPECT_NE(log.messages.back().Find(c.message), wxNOT_FOUND) << log.messages.back();
    }
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(TreeEntries().empty());
}
#else
// Names with characters no code page holds (Greek, Chinese and one beyond
// the first 65536, written as a surrogate pair) open, save and come back
// from the file history as the very files named.
TEST_F(OpenPathsTest, NamesBeyondTheCodePageOpenSaveAndReturnFromTheHistoryWindows)
{
    ASSERT_TRUE(Start());
    const std::wstring greek = L"\u0394\u03b5\u03bb\u03c4\u03b1.log";
    const std::wstring chinese = L"\u6c34\u8868.log";
    const std::wstring beyond = L"clef\U0001D11E.log";
    auto write = [&](const std::wstring& name, const std::string& tag) {
        std::ofstream(m_tmp.Path() / name, std::ios::binary) << SampleTagged(tag);
        return wxString((m_tmp.Path() / name).wstring());
    };
    const wxString first = write(greek, "T77");
    const wxString second = write(chinese, "T66");
    const wxString third = write(beyond, "T55");

    LogCapture log;
    wxDocument* doc = App().Docs()->CreateDocument(first, wxDOC_SILENT);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(FirstTag(doc), "T77");
    EXPECT_EQ(doc->GetFilename(), first);
    FileDropTarget drop(App().Docs());
    EXPECT_TRUE(drop.OnDropFiles(0, 0, Names({second, third})));
    ASSERT_EQ(Documents().size(), 3u);
    EXPECT_EQ(FirstTag(Documents()[1]), "T66");
    EXPECT_EQ(FirstTag(Documents()[2]), "T55");
    EXPECT_EQ(TreeEntries(), (std::vector<wxString>{greek, chinese, beyond}));

    const std::wstring savedName = L"saved\u03a9\U0001F4C8.log";
    EXPECT_TRUE(
        dynamic_cast<DravDataDoc*>(doc)->OnSaveDocument((m_tmp.Path() / savedName).wstring()));
    EXPECT_TRUE(std::filesystem::is_regular_file(m_tmp.Path() / savedName));

    Stop();
    ASSERT_TRUE(Start());
    wxFileHistory* history = App().Docs()->GetFileHistory();
    ASSERT_NE(history, nullptr);
    std::set<wxString> remembered;
    for (size_t i = 0; i < history->GetCount(); ++i)
        remembered.insert(history->GetHistoryFile(i));
    for (const wxString& name : {second, third})
        EXPECT_EQ(remembered.count(name), 1u) << name;
    const std::set<wxString> tags = OpenEveryHistoryEntry(*history);
    EXPECT_EQ(tags.count("T66") + tags.count("T55"), 2u);
}

// Only regular files open: devices, pipes and folders are refused with a
// message before anything could block.
TEST_F(OpenPathsTest, OnlyRegularFilesOpenWindows)
{
    ASSERT_TRUE(Start());
    struct Case
    {
        wxString path;
        const char* message; // nullptr: the system's own text
    };
    const Case cases[] = {
        {"NUL", "it is a device, not a file"},
        {m_tmp.File("con.log"), "it is a device, not a file"},
        {"\\\\.\\pipe\\dravdata-test", "it is a pipe, not a file"},
        {m_tmp.File(""), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.utf8_str().data());
        LogCapture log;
        EXPECT_EQ(App().Docs()->CreateDocument(c.path, wxDOC_SILENT), nullptr);
        Pump();
        ASSERT_FALSE(log.messages.empty());
        if (c.message) {
            EXPECT_NE(log.messages.back().Find(c.message), wxNOT_FOUND) << log.messages.back();
        }
    }
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(TreeEntries().empty());
}
#endif

} // namespace
