// The download dialog with real windows against the fake instrument: the
// file it writes, the document it opens, the names it proposes, cancelling,
// failures and the one-download-at-a-time rule.

#include "shell_fixture.h"

#include "app/core/config_keys.h"
#include "app/document_download.h"
#include "comm/core/port_enumerator.h"
#include "comm/download_dlg.h"
#include "docs/doc_manager.h"
#include "docs/dravdata_doc.h"
#include "fake_instrument.h"

#include "../dravlog/tool_runner.h"

#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <chrono>
#include <functional>

namespace {

// The path is converted to UTF-8 first; the result is the sample's raw bytes, which the tests
// compare with what a download wrote.
std::string SampleBytes()
{
    return ReadFile(std::string(SampleLogFile().utf8_str()));
}

// Looks for a part of a message, since the full texts also hold paths and reasons that vary
// between runs.
bool Contains(const std::vector<wxString>& messages, const wxString& part)
{
    for (const wxString& message : messages)
        if (message.Find(part) != wxNOT_FOUND)
            return true;
    return false;
}

// Gives a failed check the full list of messages, one to a line.
wxString Joined(const std::vector<wxString>& messages)
{
    wxString all;
    for (const wxString& message : messages)
        all << message << "\n";
    return all;
}

/// A fixed list of ports instead of the system's.
class FixedPorts : public PortEnumerator
{
public:
    explicit FixedPorts(std::vector<DiscoveredDevice> devices) : m_devices(std::move(devices)) {}
    // Returns a copy each time, so the list is the same however often the ports are asked for.
    std::vector<DiscoveredDevice> Enumerate() override { return m_devices; }

private:
    std::vector<DiscoveredDevice> m_devices;
};

// Starts the program for each test and replaces the file dialog by a function that notes the
// request and returns `answer`. A test sets `answer` and the port, runs the download command, and
// then pumps events until DownloadDlg::Instance() is null, which is the sign that the download is
// over.
class DownloadDlgTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A failure here skips the test body, but TearDown still runs, so that has to cope with a
        // program that didn't start.
        ASSERT_TRUE(Start());
        DownloadDlg::SetDestinationPicker(
            [this](wxWindow*, const DownloadDlg::DestinationRequest& request) {
                // The count of requests lets a test show that no file was asked for, or only one.
                requests.push_back(request);
                return answer;
            });
    }
    void TearDown() override
    {
        // A test may end, or fail, while its dialog is still open. Destroy() only marks a
        // top-level window for deletion, so events are pumped afterwards to let it go before the
        // program is shut down.
        if (DownloadDlg* running = DownloadDlg::Instance())
            running->Destroy();
        Pump();
        // The installed function refers to this fixture object and must not outlive it.
        DownloadDlg::SetDestinationPicker({});
        // Drops a fixed port list that a test may have set, so it doesn't reach the next one.
        SetSystemPortEnumerator(nullptr);
        ShellTest::TearDown();
    }

    // Handles events in steps of 10 ms until the condition holds or the time is up. The condition
    // is evaluated again for the return value, so it must stay true once it has become true and
    // must not have side effects.
    static bool PumpUntil(const std::function<bool()>& done, int seconds = 20)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Pump();
            wxMilliSleep(10);
        }
        return done();
    }

    /// Runs the dialog's poll `count` times at once, as its timer does.
    static void Poll(DownloadDlg& dialog, int count)
    {
        // Never started; a timer event can only be constructed with a timer.
        wxTimer unused;
        for (int i = 0; i < count; ++i) {
            wxTimerEvent tick(unused);
            dialog.ProcessWindowEvent(tick);
        }
    }

    /// Starts a download from `fake` into `answer` and waits until it has ended.
    bool DownloadFrom(const FakeInstrument& fake)
    {
        // The port must be stored before the command runs, as the command takes it from the
        // settings.
        cfg::port.Write(wxString::FromUTF8(fake.DevicePath().c_str()));
        RunDocumentDownload();
        // A null instance also counts as the end when no dialog was left open at all, for instance
        // after a cancelled file choice; the result alone doesn't say that a file was downloaded.
        return PumpUntil([] { return DownloadDlg::Instance() == nullptr; });
    }

    /// Everything in the temporary folder, hidden files included.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names = m_tmp.Entries();
        // The "config" entry belongs to the test's own set-up and is there in each test, so it is
        // left out of the comparison.
        names.erase(std::remove(names.begin(), names.end(), "config"), names.end());
        return names;
    }

    // Null when the dialog has gone or the control is of another type. Callers that wait take null
    // as the end of the wait, because the dialog may close between two looks.
    template <typename T> static T* Control(const char* name)
    {
        DownloadDlg* dialog = DownloadDlg::Instance();
        return dialog ? dynamic_cast<T*>(dialog->FindWindow(XRCID(name))) : nullptr;
    }

    // The path the replaced file dialog returns; empty stands for Cancel.
    wxString answer;
    std::vector<DownloadDlg::DestinationRequest> requests;
};

TEST_F(DownloadDlgTest, DownloadedFileOpensAsADocument)
{
    const std::string log = SampleBytes();
    FakeInstrument fake(log);
    answer = m_tmp.File("down.dlog"); // the log-file extension: written compressed
    LogCapture messages;
    // Spelled out instead of calling DownloadFrom(), which would return only after the dialog has
    // closed, too late to look at its controls.
    cfg::port.Write(wxString::FromUTF8(fake.DevicePath().c_str()));
    RunDocumentDownload();
    ASSERT_NE(DownloadDlg::Instance(), nullptr);

    // While it runs: the source with its line settings, the destination, and
    // a gauge measured against the announced size.
    ASSERT_NE(Control<wxTextCtrl>("text_source"), nullptr);
    EXPECT_EQ(Control<wxTextCtrl>("text_source")->GetValue(), fake.DevicePath() + " 8E1 9600");
    EXPECT_EQ(Control<wxTextCtrl>("text_destination")->GetValue(), answer);
    // Ends as well when the gauge has disappeared: a quick transfer may be over before the range
    // is seen, and waiting on would only run into the time limit.
    ASSERT_TRUE(PumpUntil([&] {
        auto* gauge = Control<wxGauge>("gauge_progress");
        return !gauge || gauge->GetRange() == static_cast<int>(log.size());
    }));
    ASSERT_TRUE(PumpUntil([] { return DownloadDlg::Instance() == nullptr; }));

    // Two commands in this order: the answer to the first gives the size the gauge uses, the
    // second fetches the data.
    EXPECT_EQ(fake.Received(), "#LH\r\n#LD\r\n");
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(Documents()[0]->GetFilename(), answer);
    EXPECT_FALSE(Documents()[0]->List()->empty());
    // A download that goes well stays quiet; a stray message is printed with the failure.
    EXPECT_TRUE(messages.messages.empty()) << Joined(messages.messages);
    EXPECT_EQ(App().Docs()->GetLastDirectory(), wxString(m_tmp.Path().string()));
    // Only the finished file is left, with no temporary one beside it.
    EXPECT_EQ(Files(), std::vector<std::string>{"down.dlog"});
}

TEST_F(DownloadDlgTest, DamagedTransferIsToldByTheChecksum)
{
    std::string log = SampleBytes();
    // Flips the lowest bit of the middle byte, for example 0x41 to 0x40. The length stays right,
    // so only the checksum can tell.
    log[log.size() / 2] ^= 0x01;
    FakeInstrument fake(log);
    answer = m_tmp.File("damaged.log");
    LogCapture messages;
    ASSERT_TRUE(DownloadFrom(fake));
    // Compared inside EXPECT_TRUE so that a failure doesn't print both files in full.
    EXPECT_TRUE(ReadFile(m_tmp.Path() / "damaged.log") == log) << "the bytes are written unchanged";
    EXPECT_TRUE(Contains(messages.messages, "Checksum failed")) << Joined(messages.messages);
}

TEST_F(DownloadDlgTest, CancellingBeforeDataLeavesNoFile)
{
    // Cancel and the window's close box end it the same way.
    const std::function<void(DownloadDlg&)> endings[] = {
        [](DownloadDlg& dialog) {
            // The event goes to the button itself and travels up to the dialog like a real click.
            wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
            click.SetEventObject(dialog.FindWindow(wxID_CANCEL));
            dialog.FindWindow(wxID_CANCEL)->ProcessWindowEvent(click);
        },
        [](DownloadDlg& dialog) { dialog.Close(); },
    };
    // Each way of ending gets an instrument and a dialog of its own, so nothing received in the
    // first round counts in the second.
    for (const auto& end : endings) {
        FakeInstrument fake(SampleBytes(), InstrumentVariant::Silence);
        answer = m_tmp.File("cancelled.log");
        cfg::port.Write(wxString::FromUTF8(fake.DevicePath().c_str()));
        RunDocumentDownload();
        ASSERT_NE(DownloadDlg::Instance(), nullptr);
        fake.Sync();
        // The first command is out and unanswered: the dialog is waiting for the line when the
        // user gives up.
        ASSERT_EQ(fake.Received(), "#LH\r\n");
        // The user gives up after a few polls of the silent line.
        Poll(*DownloadDlg::Instance(), 3);
        end(*DownloadDlg::Instance());
        ASSERT_TRUE(PumpUntil([] { return DownloadDlg::Instance() == nullptr; }));
        // Unchanged since the check above, so neither the extra polls nor the cancelling sent
        // anything more.
        EXPECT_EQ(fake.Received(), "#LH\r\n");
        EXPECT_TRUE(Files().empty()) << "no file and no temporary file";
        EXPECT_TRUE(Documents().empty());
    }
}

TEST_F(DownloadDlgTest, ProposesTheFirstFreeNameInTheLastFolder)
{
    const wxString folder = m_tmp.MakeDir("downloads");
    // Numbers 1 and 2 are taken, so the first free name is datalog-3.dlog.
    m_tmp.WriteFile("downloads/datalog-1.dlog", "x");
    m_tmp.WriteFile("downloads/datalog-2.dlog", "x");
    App().Docs()->SetLastDirectory(folder);
    FakeInstrument fake(SampleBytes(), InstrumentVariant::Silence);
    answer.clear(); // the file dialog is cancelled
    // Succeeds because no dialog remains once the file choice is cancelled; the interest lies in
    // the recorded request.
    ASSERT_TRUE(DownloadFrom(fake));

    ASSERT_EQ(requests.size(), 1u);
    // The folder is handed over with a separator at its end, unlike the one stored above.
    EXPECT_EQ(requests[0].folder, folder + "/");
    EXPECT_EQ(requests[0].name, "datalog-3.dlog");
    EXPECT_EQ(requests[0].extension, "dlog");
    EXPECT_NE(requests[0].wildcard.Find("(*.dlog) |*.dlog"), wxNOT_FOUND) << requests[0].wildcard;
    EXPECT_EQ(fake.Received(), "") << "nothing is asked before there is a file";
}

TEST_F(DownloadDlgTest, SecondCommandOnlyRaisesTheRunningDownload)
{
    FakeInstrument fake(SampleBytes(), InstrumentVariant::Silence);
    answer = m_tmp.File("one.log");
    cfg::port.Write(wxString::FromUTF8(fake.DevicePath().c_str()));
    RunDocumentDownload();
    DownloadDlg* first = DownloadDlg::Instance();
    ASSERT_NE(first, nullptr);
    RunDocumentDownload();
    // The same object, so the running download was neither replaced nor restarted.
    EXPECT_EQ(DownloadDlg::Instance(), first);
    EXPECT_EQ(requests.size(), 1u) << "no second file dialog";
    Poll(*first, 3); // the running download goes on meanwhile
    fake.Sync();
    EXPECT_EQ(fake.Received(), "#LH\r\n") << "no second command on the line";
}

TEST_F(DownloadDlgTest, OpenDocumentWithUnsavedChangesIsAskedAbout)
{
    // The destination is a file that exists and is about to be open in the program, so the
    // download would replace it under the document.
    answer = CopyOfSample("same.log");
    const std::string before = ReadFile(m_tmp.Path() / "same.log");
    App().Docs()->CreateDocument(answer, wxDOC_SILENT);
    ASSERT_EQ(Documents().size(), 1u);
    DravDataDoc* old = Documents()[0];
    // Sets the flag alone; the data is untouched, which is enough to bring up the question.
    old->Modify(true);

    std::string log = SampleBytes();
    FakeInstrument fake(log, InstrumentVariant::NoSizeLine);
    {
        // Cancel keeps the changes and ends the download before it asks
        // the instrument anything.
        ModalAnswer keep(wxID_CANCEL);
        // Returns true because the download has ended, here through the Cancel answer.
        ASSERT_TRUE(DownloadFrom(fake));
        ASSERT_EQ(keep.messages.size(), 1u) << "asked as closing the document asks";
        ASSERT_EQ(Documents().size(), 1u);
        // The very same document object, not one reopened from the file.
        EXPECT_EQ(Documents()[0], old);
        EXPECT_TRUE(old->IsModified());
        fake.Sync();
        EXPECT_EQ(fake.Received(), "");
        EXPECT_TRUE(ReadFile(m_tmp.Path() / "same.log") == before);
    }
    {
        // Discarding them lets the download replace the file.
        ModalAnswer discard(wxID_NO);
        // The same instrument serves again, since the cancelled attempt sent it nothing.
        ASSERT_TRUE(DownloadFrom(fake));
        EXPECT_EQ(discard.messages.size(), 1u);
    }
    // From here on `old` must not be used: that document was closed to make way, and the one in
    // the list is another.
    ASSERT_EQ(Documents().size(), 1u); // the downloaded file, opened afresh
    EXPECT_FALSE(Documents()[0]->IsModified());
    EXPECT_EQ(Documents()[0]->GetFilename(), answer);
    EXPECT_TRUE(ReadFile(m_tmp.Path() / "same.log") == log);
}

TEST_F(DownloadDlgTest, CancelledDownloadSaysWhereItsPartWent)
{
    const std::string log = SampleBytes();
    FakeInstrument fake(log, InstrumentVariant::Trickle);
    answer = m_tmp.File("slow.log");
    LogCapture messages;
    cfg::port.Write(wxString::FromUTF8(fake.DevicePath().c_str()));
    RunDocumentDownload();
    ASSERT_NE(DownloadDlg::Instance(), nullptr);
    // Some of the logger has arrived and is on disk before the user gives up.
    ASSERT_TRUE(PumpUntil([] {
        // The "Received" text is the sign that data has come in. A vanished control also ends the
        // wait, and the checks below then fail instead of the test hanging.
        auto* status = Control<wxStaticText>("static_count");
        return !status || status->GetLabel().StartsWith("Received");
    }));
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    DownloadDlg::Instance()->FindWindow(wxID_CANCEL)->ProcessWindowEvent(click);
    ASSERT_TRUE(PumpUntil([] { return DownloadDlg::Instance() == nullptr; }));

    EXPECT_TRUE(Contains(messages.messages, "The download was cancelled."))
        << Joined(messages.messages);
    // The part gets a number before the extension, slow.log becoming slow.part-1.log, so it can't
    // be mistaken for a complete download of the chosen name.
    EXPECT_TRUE(Contains(messages.messages, "kept in '" + m_tmp.File("slow.part-1.log") + "'"))
        << Joined(messages.messages);
    const std::string part = ReadFile(m_tmp.Path() / "slow.part-1.log");
    EXPECT_FALSE(part.empty());
    // Compares only the first part.size() bytes of the log: what was kept must be an exact
    // beginning, however far the transfer got.
    EXPECT_TRUE(log.compare(0, part.size(), part) == 0) << "the beginning, unchanged";
    EXPECT_EQ(Files(), std::vector<std::string>{"slow.part-1.log"}) << "no temporary file";
    EXPECT_TRUE(Documents().empty());
}

TEST_F(DownloadDlgTest, PortProblemsAreReportedBeforeAnyFileIsChosen)
{
    // The settings outlast a case, so the order counts: the first runs before a device is
    // remembered, and the third has to clear what the second stored.
    struct Case
    {
        std::function<void()> settings;
        const char* message;
        const char* why;
    } const cases[] = {
        {[this] { cfg::port.Write(m_tmp.File("no-such-tty")); }, "not present",
         "the port cannot be opened; the reason is given"},
        {[] {
             // A remembered device that isn't there: port, description, instance and identity are
             // all stored, and the message names it by its description.
             cfg::port.Write("/dev/ttyUSB9");
             cfg::devdesc.Write("Gone Adapter");
             cfg::devinst.Write("usb-gone-0");
             cfg::dev.Write("usb:v9999p9999");
         },
         "selected serial port not detected 'Gone Adapter (\?\?\?)'",
         "a remembered device that is absent"},
        {[] {
             // Only a PC's own UART, which may be its console.
             SetSystemPortEnumerator(std::make_shared<FixedPorts>(std::vector<DiscoveredDevice>{
                 {"/dev/ttyS0", "Serial port", "/sys/devices/pnp0/00:00", {"pnp:PNP0501"}}}));
             // All four are cleared; a value left from the case before would make this one report
             // the missing adapter again.
             cfg::port.Write("");
             cfg::devdesc.Write("");
             cfg::devinst.Write("");
             cfg::dev.Write("");
         },
         "No USB serial adapter was found. Plug in the instrument's cable",
         "nothing chosen and no adapter: no guess at a PC's own UART or console"},
    };
    for (const Case& c : cases) {
        c.settings();
        // New for each case, so a message from an earlier one can't satisfy the check.
        LogCapture messages;
        RunDocumentDownload();
        ASSERT_TRUE(PumpUntil([] { return DownloadDlg::Instance() == nullptr; })) << c.why;
        EXPECT_TRUE(Contains(messages.messages, c.message)) << c.why << "\n"
                                                            << Joined(messages.messages);
        // The port is checked first, so the user isn't made to choose a file for a download that
        // can't start.
        EXPECT_TRUE(requests.empty()) << c.why;
    }
}

TEST_F(DownloadDlgTest, HangUpKeepsThePartBesideAnEarlierDownload)
{
    const std::string log = SampleBytes();
    FakeInstrument fake(log, InstrumentVariant::HangUpInData);
    answer = m_tmp.File("part.log");
    // A complete download of the same name, and what a killed run left.
    m_tmp.WriteFile("part.log", "complete earlier download");
    // The name pattern of an unfinished download: a leading point, the destination's name, then
    // ".download-" and a random-looking ending.
    m_tmp.WriteFile(".part.log.download-Ab12Cd", "cut off by a crash");
    LogCapture messages;
    ASSERT_TRUE(DownloadFrom(fake));
    EXPECT_TRUE(Contains(messages.messages, "serial error on '" + fake.DevicePath() + "'"))
        << Joined(messages.messages);
    // The leftover is dealt with first and takes number 1, so the part of this broken transfer
    // becomes number 2 below.
    EXPECT_TRUE(
        Contains(messages.messages, "A download that was cut off earlier left its data in '" +
                                        m_tmp.File("part.part-1.log") + "'"))
        << Joined(messages.messages);
    EXPECT_TRUE(Contains(messages.messages, "kept in '" + m_tmp.File("part.part-2.log") + "'"))
        << Joined(messages.messages);
    // The earlier complete file must come through a failed download untouched, as the new data
    // goes to a file of its own.
    EXPECT_EQ(ReadFile(m_tmp.Path() / "part.log"), "complete earlier download");
    EXPECT_EQ(ReadFile(m_tmp.Path() / "part.part-1.log"), "cut off by a crash");
    // The line is cut after half the log, rounded down: of 1001 bytes, 500 would be kept.
    EXPECT_TRUE(ReadFile(m_tmp.Path() / "part.part-2.log") == log.substr(0, log.size() / 2));
    EXPECT_EQ(Files(),
              (std::vector<std::string>{"part.log", "part.part-1.log", "part.part-2.log"}));
    EXPECT_TRUE(Documents().empty());
}

TEST_F(DownloadDlgTest, FileThatCannotBeWrittenIsReported)
{
    // The disk refuses the bytes; the user hears of it and nothing is opened.
    FakeInstrument fake(SampleBytes());
    // A Linux device that accepts opening but fails writes as if the disk were full.
    answer = "/dev/full";
    LogCapture messages;
    ASSERT_TRUE(DownloadFrom(fake));
    EXPECT_TRUE(Contains(messages.messages, "can't write the downloaded data to '/dev/full'"))
        << Joined(messages.messages);
    EXPECT_TRUE(Documents().empty());
}

} // namespace
