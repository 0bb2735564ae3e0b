#pragma once

#include "status_text_sink.h"

#include <wx/dc.h>
#include <wx/scrolwin.h>

/// The graph of a data set, created by the resources under the class name
/// "PlotCtrl". It keeps the "Show Grid" state and the status-text sink that
/// its notebook hands it.
class PlotCtrl : public wxScrolledWindow
{
public:
    PlotCtrl() = default;

    void SetStatusTextSink(StatusTextSink sink) { m_statusText = std::move(sink); }
    const StatusTextSink& GetStatusTextSink() const { return m_statusText; }
    void SetShowGrid(bool show) { m_showGrid = show; }
    bool GetShowGrid() const { return m_showGrid; }

    /// True while at least one series is visible.
    bool IsPrintable() const;
    /// Draws the whole graph into `dc` inside the stored paper margins, in
    /// colour or in the four black line styles.
    void PrintTo(wxDC& dc, bool colour);

private:
    StatusTextSink m_statusText;
    bool m_showGrid = false;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(PlotCtrl);
};
