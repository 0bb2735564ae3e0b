/*
 * Runs the program's start-up and shut-down inside the test process and gives tests a view of its
 * tree, documents and stored settings. SetUp redirects the settings, a test calls Start, and
 * TearDown calls Stop before the redirection ends. The application object itself is shared by the
 * tests through wxTheApp, so Stop has to leave it ready for another Start.
 */
#include "shell_fixture.h"

#include "app/main_frame.h"
#include "docs/doc_manager.h"
#include "docs/dravdata_doc.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <wx/dialog.h>
#include <wx/ffile.h>
#include <wx/msgdlg.h>
#include <wx/treectrl.h>
#include <wx/xrc/xmlres.h>
#ifdef _WIN32
#include <wx/msw/registry.h>
#endif

namespace {

// Windows reads the build's POSIX-style folder names as on the drive of the
// current folder; fixed to the drive the test program starts on, they
// still name the build after a test moved to a folder on another drive.
const std::filesystem::path& SourceDir()
{
    // Resolved once, at the first call: "/work/build" with the current folder on D: becomes
    // "D:/work/build" and stays so.
    static const std::filesystem::path dir = std::filesystem::absolute(DRAV_SOURCE_DIR);
    return dir;
}

const std::filesystem::path& BinDir()
{
    static const std::filesystem::path dir = std::filesystem::absolute(DRAV_BUILD_BIN_DIR);
    return dir;
}

// Taken before any test runs.
const bool kDirsFixed = (SourceDir(), BinDir(), true);

wxString FromPath(const std::filesystem::path& path)
{
#ifdef _WIN32
    // The wide form keeps characters that the ANSI code page lacks.
    return wxString(path.wstring());
#else
    return wxString(path.string());
#endif
}

} // namespace

wxString BuiltExecutable()
{
#ifdef _WIN32
    return FromPath(BinDir() / "dravdata.exe");
#else
    return FromPath(BinDir() / "dravdata");
#endif
}

wxArrayString Names(std::initializer_list<wxString> names)
{
    wxArrayString list;
    for (const wxString& name : names)
        list.push_back(name);
    return list;
}

wxString SampleLogFile()
{
    return FromPath(SourceDir() / "resources" / "samples" / "sample.log");
}

// Any result but wxID_NONE keeps the dialog from showing and becomes the return value of
// ShowModal. Message boxes are recorded by their text, other dialogs by their title.
int ModalAnswer::Enter(wxDialog* dialog)
{
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
        messages.push_back(box->GetMessage());
    else
        messages.push_back(dialog->GetTitle());
    return m_answer;
}

void ShellTest::SetUp()
{
#ifdef _WIN32
    m_settings = std::make_unique<SettingsSandbox>();
#else
    m_tmp.MakeDir("config");
    // Must be set before Start, so that the start-up already sees the temporary folder.
    wxSetEnv("XDG_CONFIG_HOME", m_tmp.File("config"));
#endif
    // The store is named after the application, as the program's own run
    // would name it.
    App().SetAppName("dravdata");
}

void ShellTest::TearDown()
{
    // Comes first, so that anything the shut-down writes still lands in the redirected settings.
    Stop();
#ifdef _WIN32
    m_settings.reset();
#else
    wxUnsetEnv("XDG_CONFIG_HOME");
#endif
}

DravDataApp& ShellTest::App()
{
    return *static_cast<DravDataApp*>(wxTheApp);
}

bool ShellTest::Start(const wxArrayString& files, const wxString& exe)
{
    App().SetExecutablePath(exe);
    App().SetFiles(files);
    // Stop does its work only if this succeeded. The Pump after it handles events the start-up
    // queued before the test looks at anything.
    m_started = App().Startup();
    Pump();
    return m_started;
}

void ShellTest::Stop()
{
    if (!m_started)
        return;
    if (MainFrame* frame = App().Frame()) {
        // Whatever a test left modified is discarded without a question.
        ModalAnswer discard(wxID_NO);
        App().Docs()->Clear(true);
        frame->Close(true);
        // wxWidgets defers deleting a closed frame to idle time, so this lets it go before
        // Shutdown.
        Pump();
    }
    App().Shutdown();
    m_started = false;
}

void ShellTest::Pump()
{
    // Handling one event can queue others, hence several rounds; the fixed number keeps endless
    // idle requests from hanging a test.
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
    }
}

wxTreeCtrl* ShellTest::Tree() const
{
    MainFrame* frame = App().Frame();
    return frame ? XRCCTRL(*frame, "tree_docs", wxTreeCtrl) : nullptr;
}

std::vector<wxString> ShellTest::TreeEntries() const
{
    std::vector<wxString> labels;
    wxTreeCtrl* tree = Tree();
    // An empty tree has no root item to ask for children.
    if (!tree || tree->IsEmpty())
        return labels;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
         item = tree->GetNextChild(tree->GetRootItem(), cookie))
        labels.push_back(tree->GetItemText(item));
    return labels;
}

std::vector<DravDataDoc*> ShellTest::Documents() const
{
    std::vector<DravDataDoc*> docs;
    if (App().Docs()) {
        for (wxDocument* doc : App().Docs()->GetDocumentsVector())
            docs.push_back(static_cast<DravDataDoc*>(doc));
    }
    return docs;
}

wxString ShellTest::CopyOfSample(const std::string& name) const
{
    // Latin-1 maps each byte to the character of the same number and back, 0xB0 to U+00B0 for
    // instance, so no byte of the log is rejected as invalid.
    wxFFile in(SampleLogFile(), "rb");
    wxString content;
    EXPECT_TRUE(in.IsOpened() && in.ReadAll(&content, wxConvISO8859_1));
    std::string bytes(content.mb_str(wxConvISO8859_1));
    return m_tmp.WriteFile(name, bytes);
}

#ifdef _WIN32
namespace {

// "name=value" lines of every value below `key`, as a settings file holds them.
void AppendValues(wxRegKey& key, std::string& all)
{
    wxString name;
    long index = 0;
    for (bool more = key.GetFirstValue(name, index); more; more = key.GetNextValue(name, index)) {
        wxString value;
        // Numbers need the numeric overload of QueryValue and are written in decimal, so a DWORD
        // of 1 gives "name=1".
        if (key.GetValueType(name) == wxRegKey::Type_Dword) {
            long number = 0;
            key.QueryValue(name, &number);
            value << number;
        } else {
            key.QueryValue(name, value);
        }
        all += (name + "=" + value + "\n").utf8_string();
    }
    // Subkeys follow the values of their parent; their own names are not written.
    for (bool more = key.GetFirstKey(name, index); more; more = key.GetNextKey(name, index)) {
        wxRegKey sub(key, name);
        AppendValues(sub, all);
    }
}

} // namespace

std::string ShellTest::SettingsOnDisk() const
{
    std::string all;
    wxRegKey key(wxRegKey::HKCU, "Software\\" + m_settings->Place());
    if (key.Exists())
        AppendValues(key, all);
    return all;
}

bool ShellTest::SettingsStoreMade() const
{
    wxRegKey key(wxRegKey::HKCU, "Software\\" + m_settings->Place());
    size_t keys = 0, values = 0;
    // A bare key does not count, but a single empty subkey does: 1 + 0 > 0.
    return key.Exists() && key.GetKeyInfo(&keys, nullptr, &values, nullptr) && keys + values > 0;
}
#else
std::string ShellTest::SettingsOnDisk() const
{
    std::string all;
    // The iteration order is unspecified, so search the result for a text and don't rely on the
    // order of files.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(m_tmp.Path() / "config")) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        all += text.str();
    }
    return all;
}

bool ShellTest::SettingsStoreMade() const
{
    // Even a file of zero length counts, although SettingsOnDisk then returns an empty string.
    return !std::filesystem::is_empty(m_tmp.Path() / "config");
}
#endif
