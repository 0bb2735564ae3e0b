#pragma once

// The progress window of a long file load. Short loads never show it: it
// appears only once a load has run for a while, so opening a small file does
// not flash a window.

#include <wx/string.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class wxProgressDialog;
class wxWindow;

/// Lives for one load; give OnProgress() to the loader as its observer.
class LoadProgressDlg
{
public:
    using Clock = std::chrono::steady_clock;

    LoadProgressDlg(wxWindow* parent, const wxString& fileName);
    ~LoadProgressDlg();
    LoadProgressDlg(const LoadProgressDlg&) = delete;
    LoadProgressDlg& operator=(const LoadProgressDlg&) = delete;

    /// Shows and moves the bar; false once the user has cancelled.
    bool OnProgress(uint64_t bytesRead, uint64_t fileSize);

    /// How long a load runs before the window appears (500 ms). Tests set 0
    /// so that a small file shows it too.
    static void SetShowDelay(std::chrono::milliseconds delay);
    static std::chrono::milliseconds ShowDelay();
    /// Where the window reads the time (tests, so that how long a load
    /// takes does not depend on the machine); an empty function restores
    /// the steady clock.
    static void SetClock(std::function<Clock::time_point()> clock);

private:
    void Show(uint64_t fileSize);

    wxWindow* m_parent;
    wxString m_fileName;
    Clock::time_point m_start;
    Clock::time_point m_lastUpdate;
    // The bar counts in units of 2^m_shift bytes: its range is an int.
    int m_shift = 0;
    int m_range = 0;
    std::unique_ptr<wxProgressDialog> m_dlg;
};
