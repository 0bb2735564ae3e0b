#include "docs/load_progress_dlg.h"

#include "logfile/translate.h"

#include <wx/filename.h>
#include <wx/progdlg.h>

#include <algorithm>
#include <climits>

namespace {

std::chrono::milliseconds g_showDelay{500};
std::function<LoadProgressDlg::Clock::time_point()> g_clock;

LoadProgressDlg::Clock::time_point Now()
{
    return g_clock ? g_clock() : LoadProgressDlg::Clock::now();
}

// Each update lets the window repaint and take the Cancel click, which costs
// far more than reading a block; ten a second look smooth enough.
constexpr std::chrono::milliseconds kUpdateInterval{100};

} // namespace

LoadProgressDlg::LoadProgressDlg(wxWindow* parent, const wxString& fileName)
    : m_parent(parent), m_fileName(fileName), m_start(Now())
{
}

// Out of line: wxProgressDialog is complete only here.
LoadProgressDlg::~LoadProgressDlg() = default;

void LoadProgressDlg::SetShowDelay(std::chrono::milliseconds delay)
{
    g_showDelay = delay;
}

std::chrono::milliseconds LoadProgressDlg::ShowDelay()
{
    return g_showDelay;
}

void LoadProgressDlg::SetClock(std::function<Clock::time_point()> clock)
{
    g_clock = std::move(clock);
}

void LoadProgressDlg::Show(uint64_t fileSize)
{
    while ((fileSize >> m_shift) > uint64_t(INT_MAX))
        ++m_shift;
    // A file of unknown size (a pipe) gets a bar that only pulses.
    m_range = fileSize > 0 ? int(fileSize >> m_shift) : 100;
    m_dlg = std::make_unique<wxProgressDialog>(
        Tr("Opening File"),
        wxString::Format(Tr("Loading '%s'..."), wxFileName(m_fileName).GetFullName()), m_range,
        m_parent, wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_CAN_ABORT);
}

bool LoadProgressDlg::OnProgress(uint64_t bytesRead, uint64_t fileSize)
{
    const Clock::time_point now = Now();
    if (!m_dlg) {
        if (now - m_start < g_showDelay)
            return true;
        Show(fileSize);
    } else if (now - m_lastUpdate < kUpdateInterval && (fileSize == 0 || bytesRead < fileSize)) {
        // The end is never skipped, so the bar is seen full before it goes.
        return true;
    }
    m_lastUpdate = now;
    if (fileSize == 0)
        return m_dlg->Pulse();
    // A file that grew while it was read must not push the bar past its end
    // (nor reach it early, which would close the window).
    const int value =
        bytesRead >= fileSize ? m_range : std::min(int(bytesRead >> m_shift), m_range - 1);
    return m_dlg->Update(value);
}
