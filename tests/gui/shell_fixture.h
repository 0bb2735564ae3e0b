#pragma once

// Runs the desktop program's start-up and shut-down inside the test
// process, with the settings in a temporary folder.

#include "app/dravdata_app.h"
#include "log_capture.h"
#include "settings_sandbox.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <wx/modalhook.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class DravDataDoc;
class wxTreeCtrl;

/// The executable of the build tree, whose installation the tests use.
wxString BuiltExecutable();
/// A list of file names.
wxArrayString Names(std::initializer_list<wxString> names);
/// The bundled sample log file.
wxString SampleLogFile();

/// Answers every modal dialog instead of the user, recording the messages.
class ModalAnswer : public wxModalDialogHook
{
public:
    explicit ModalAnswer(int answer) : m_answer(answer) { Register(); }
    ~ModalAnswer() override { Unregister(); }

    std::vector<wxString> messages;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    int m_answer;
};

/// Answers modal dialogs with a function: wxID_NONE lets the dialog run.
class DialogScript : public wxModalDialogHook
{
public:
    explicit DialogScript(std::function<int(wxDialog*)> answer) : m_answer(std::move(answer))
    {
        Register();
    }
    ~DialogScript() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override { return m_answer(dialog); }
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog*)> m_answer;
};

class ShellTest : public ::testing::Test
{
public:
    /// Lets pending events and idle processing run.
    static void Pump();

protected:
    void SetUp() override;
    void TearDown() override;

    static DravDataApp& App();
    /// Runs the start-up with these command-line files.
    bool Start(const wxArrayString& files = {}, const wxString& exe = BuiltExecutable());
    /// Closes the main frame (without questions) and runs the exit hook.
    void Stop();

    wxTreeCtrl* Tree() const;
    /// Labels of the tree's entries below the root.
    std::vector<wxString> TreeEntries() const;
    std::vector<DravDataDoc*> Documents() const;
    /// Writes a copy of the sample log file into the temporary folder.
    wxString CopyOfSample(const std::string& name) const;
    /// What the settings files hold on disk now (not what the store holds
    /// in memory), all of them one after the other.
    std::string SettingsOnDisk() const;
    /// Whether the settings store was made at all (even an empty one).
    bool SettingsStoreMade() const;

    TempDir m_tmp;
    bool m_started = false;
#ifdef _WIN32
    // The registry key that stands in for the user's settings.
    std::unique_ptr<SettingsSandbox> m_settings;
#endif
};
