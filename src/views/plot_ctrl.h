#pragma once

// The graph of a data set: every measurement column is a series over time,
// every unit has a value axis at the left, one time axis runs along value 0.
// Zooms by wheel, keys, menu and modifier clicks; pans by dragging; shows the
// nearest point's time and value in the frame's status bar; copies itself to
// the clipboard and prints itself onto one page.

#include "views/page_heading.h"
#include "views/plot_window.h"
#include "views/status_text_sink.h"
#include "views/zoom_cursors.h"

#include <wx/dc.h>

#include <memory>
#include <optional>
#include <vector>

class PlotLayer;
class PlotScale;
class TimeScale;

using PlotLayerPtr = std::shared_ptr<PlotLayer>;
using PlotScalePtr = std::shared_ptr<PlotScale>;
using TimeScalePtr = std::shared_ptr<TimeScale>;

/// Created by the resources under the class name "PlotCtrl"; a default
/// constructed one without a window serves printing.
class PlotCtrl : public PlotWindow
{
public:
    PlotCtrl();
    PlotCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize,
             long style = wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE);
    ~PlotCtrl() override;

    void SetStatusTextSink(StatusTextSink sink) { m_statusText = std::move(sink); }
    const StatusTextSink& GetStatusTextSink() const { return m_statusText; }
    void SetShowGrid(bool show)
    {
        m_showGrid = show;
        if (HasWindow())
            Refresh(false);
    }
    bool GetShowGrid() const { return m_showGrid; }

    /// True while at least one series is visible.
    bool IsPrintable() const;
    /// Draws the whole graph into `dc` inside the stored paper margins, in
    /// colour or in the four black line styles, below `heading`.
    void PrintTo(wxDC& dc, bool colour, const PageHeading& heading = PageHeading());

    void ClearPlot();
    void SetTimeScale(const TimeScalePtr& scale);
    void AddScale(const PlotScalePtr& scale);
    void AddLayer(const PlotLayerPtr& layer);
    void RemoveLayer(const PlotLayerPtr& layer);
    /// Lays out again at the current view after a series was shown or hidden.
    void Relayout();
    void Fit() override;
    void UpdateAll() override;
    bool UpdateBBox() override;
    int GetOriginX() const override { return m_marginLeft; }
    int GetOriginY() const override { return m_scrY - m_marginBottom; }

    /// Zooms by `steps` (one step: a factor of the square root of two).
    /// Control alone zooms time only, shift alone values only. The anchor
    /// (window pixel) stays in place; without one the plot area's bottom-left
    /// corner does. Returns false when a limit made it change nothing.
    bool ZoomBy(double steps, bool control, bool shift, const wxPoint* anchor = nullptr);
    /// Fills the pen table: 15 colours, or 4 black line styles.
    void SetPens(bool colour);
    /// Puts a bitmap and an SVG picture of the graph on the clipboard.
    void PlotCopy();

    /// The status text for the mouse at `mouse` (window pixels): the time,
    /// value and unit of the nearest point within 8 device-independent
    /// pixels, or empty.
    wxString ReadOut(const wxPoint& mouse);
    /// Draws the layers into `dc` (of the window's size) with the drawing
    /// origin at the plot area's bottom-left corner; no background.
    void DrawLayers(wxDC& dc);
    /// Lays out on `dc`: current axis ranges, legend rows, pens, left margin.
    void LayoutOn(wxDC& dc);
    /// Fits the whole box of the visible series into a drawing of `size`
    /// on `dc`, as printing does; the window is not touched.
    void FitTo(wxDC& dc, const wxSize& size);

    /// Where series are drawn, relative to the drawing origin: right of the
    /// value axes and above the time labels' band, up to the window's top
    /// and right edges (those margins only keep room for scrollbars).
    wxRect PlotArea() const;
    int LeftMargin() const { return m_marginLeft; }
    int BottomMargin() const { return m_marginBottom; }
    int RightMargin() const { return m_marginRight; }
    int TopMargin() const { return m_marginTop; }
    bool LegendShown() const { return m_legend; }
    const wxPen& PenFor(int index) const;
    size_t PenCount() const { return m_pens.size(); }
    /// Cumulative left-margin width up to and including the visible axis at
    /// this position.
    int AxisCumWidth(int position) const;

    const std::vector<PlotLayerPtr>& Series() const { return m_series; }
    const std::vector<PlotScalePtr>& Scales() const { return m_scales; }
    const TimeScalePtr& GetTimeScale() const { return m_timeScale; }
    bool IsPanning() const { return m_panning; }
    ZoomCursor ShownCursor() const { return m_cursorShown; }

    void OnPaint(wxPaintEvent& event) override;
    void OnShowPopup(wxMouseEvent& event) override;
    /// Ends panning and shows the cursor for the modifier state.
    void UpdateCursor(bool control, bool shift);

protected:
    void DoThaw() override;

private:
    void Init();
    void FitOn(wxDC& dc);
    /// UpdateAll(); with `keepValues` a scrollbar that comes or goes leaves
    /// the value axis as it is instead of the picture on the screen.
    void UpdateView(bool keepValues);
    void OnCreate(wxWindowCreateEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void ShowGraphMenu(const wxPoint& at);
    void StopPanning();

    std::vector<PlotLayerPtr> m_series;
    std::vector<PlotScalePtr> m_scales;
    std::vector<int> m_axisCumWidths;
    TimeScalePtr m_timeScale;
    int m_marginLeft = 0;
    int m_marginBottom = 0;
    int m_marginRight = 0;
    int m_marginTop = 0;
    bool m_panning = false;
    wxPoint m_panStart;
    double m_panPosX = 0, m_panPosY = 0;
    bool m_zoomControl = false, m_zoomShift = false;
    bool m_legend = true;
    bool m_fitPending = true;
    bool m_ownMenuOpen = false;
    bool m_rightPressHandled = false;
    std::vector<wxPen> m_pens;
    std::optional<ZoomCursors> m_cursors;
    ZoomCursor m_cursorShown = ZoomCursor::Cross;
    StatusTextSink m_statusText;
    bool m_showGrid = false;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(PlotCtrl);
};

/// The graph that a layer of `window` is drawn on; null for a plain plot
/// window, which has none of the graph's margins, axes or series pens, so
/// the graph's layers draw nothing there.
PlotCtrl* GraphOf(PlotWindow& window);

/// Identifiers of the graph menu's own commands, allocated once.
int PlotZoomInId();
int PlotZoomOutId();
int PlotShowGridId();
