/*
 * Shows measurement series as an interactive graph that can be zoomed, panned, read out, copied
 * and printed. The view is held as a position (the axis value at the lower left corner of the plot
 * area) and a scale (pixels per axis unit) for each direction; zooming, dragging and scrolling
 * change these and then repaint. Layout runs before drawing: it hands out pens and legend rows to
 * the visible series and sums the widths of the value scales into the left margin, which also
 * tells whether there is a graph to copy or print. Copying draws the same layers into other
 * contexts, while printing lends them to a second graph that has no window, so the view on screen
 * keeps its position and scale.
 */
#include "views/plot_ctrl.h"

#include "app/core/config_keys.h"
#include "logfile/translate.h"
#include "views/plot_copy.h"
#include "views/plot_layer.h"
#include "views/plot_scale.h"
#include "views/time_scale.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcprint.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

// Creation by class name needs the default constructor, which leaves the graph without a window.
// PrintTo() relies on that state too, hence the HasWindow() checks throughout.
wxIMPLEMENT_DYNAMIC_CLASS(PlotCtrl, PlotWindow);

namespace {

// Bounds for pixels per axis unit, checked by ZoomBy(). FitOn() sets its scales without consulting
// them.
constexpr double kScaleLimitHigh = 1e10;
constexpr double kScaleLimitLow = 1e-10;
/// Device-independent pixels around the mouse in which the read-out looks
/// for a point.
constexpr int kReadOutRadius = 8;

/// A pixel count for the scrollbars; views zoomed far in would overflow.
int ClampPixels(double v)
{
    // Written as a negation so that NaN lands here as well; converting NaN to int would be
    // undefined. The limit of 1e9 leaves room below the int maximum for adding a window height
    // afterwards.
    if (!(v > -1e9))
        return -1000000000;
    return v > 1e9 ? 1000000000 : int(std::floor(v));
}

} // namespace

// Each id is held for the whole run (see DetailBookId()).
int PlotZoomInId()
{
    // Reserved on the first call rather than during static initialisation; later calls return the
    // same id.
    static const wxWindowIDRef id = wxWindow::NewControlId();
    return id;
}

int PlotZoomOutId()
{
    static const wxWindowIDRef id = wxWindow::NewControlId();
    return id;
}

int PlotShowGridId()
{
    static const wxWindowIDRef id = wxWindow::NewControlId();
    return id;
}

PlotCtrl::PlotCtrl()
{
    Init();
}

PlotCtrl::PlotCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style)
    : PlotWindow(parent, id, pos, size, style)
{
    Init();
    // The base constructor has already made the window, before Init() could bind the create event,
    // so the handler is run by hand. Should the event still arrive, it only sets the same cursor
    // again.
    wxWindowCreateEvent created(this);
    OnCreate(created);
}

PlotCtrl::~PlotCtrl()
{
    // A window must not be destroyed while it holds the mouse capture, which it does if it is
    // closed in the middle of a drag.
    if (m_panning && HasCapture())
        ReleaseMouse();
}

void PlotCtrl::Init()
{
    m_doubleBuffer = true;
    // The paint covers the whole window; erasing it first would only cost
    // another drawing context per paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The right and top margins are as wide as the scrollbars. GetMetric() returns -1 for a metric
    // the system does not know, hence the lower bound of 0.
    m_marginRight = std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X));
    m_marginTop = std::max(0, wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y)) + 4;
    SetPens(true);

    Bind(wxEVT_CREATE, &PlotCtrl::OnCreate, this);
    for (const wxEventTypeTag<wxScrollWinEvent>& type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
          wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
          wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &PlotCtrl::OnScroll, this);
    Bind(wxEVT_LEFT_DOWN, &PlotCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &PlotCtrl::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &PlotCtrl::OnRightDown, this);
    Bind(wxEVT_MOTION, &PlotCtrl::OnMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &PlotCtrl::OnWheel, this);
    Bind(wxEVT_KEY_DOWN, &PlotCtrl::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &PlotCtrl::OnKeyUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &PlotCtrl::OnCaptureLost, this);

    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            // A menu event carries no modifier keys, so the keyboard is asked at this moment. With
            // the accelerator both keys are down, which zooms both axes, just as a plain click on
            // the item does.
            ZoomBy(1, wxGetKeyState(WXK_CONTROL), wxGetKeyState(WXK_SHIFT));
        },
        PlotZoomInId());
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            ZoomBy(-1, wxGetKeyState(WXK_CONTROL), wxGetKeyState(WXK_SHIFT));
        },
        PlotZoomOutId());
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& e) {
            m_showGrid = e.IsChecked();
            Refresh(false);
        },
        PlotShowGridId());
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(m_showGrid); }, PlotShowGridId());
    // Bound on the graph itself: the frames forward copy with
    // ProcessEventLocally, which reaches only the graph's own handlers.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { PlotCopy(); }, wxID_COPY);
    // The left margin is 0 until a layout finds a scale with visible series, so it doubles as the
    // sign that there is something to copy.
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_marginLeft != 0); }, wxID_COPY);
}

void PlotCtrl::OnCreate(wxWindowCreateEvent& event)
{
    // Create events travel up from child windows, so those of other windows are passed over.
    if (event.GetWindow() == this && HasWindow()) {
        SetCursor(wxCursor(wxCURSOR_CROSS));
        if (!m_cursors)
            m_cursors.emplace();
    }
    event.Skip();
}

bool PlotCtrl::IsPrintable() const
{
    return m_marginLeft != 0;
}

const wxPen& PlotCtrl::PenFor(int index) const
{
    if (m_pens.empty())
        return *wxBLACK_PEN;
    const int n = int(m_pens.size());
    // Wraps any index into the pen list, negative ones included: with 4 pens, index 5 gives pen 1
    // and index -1 gives pen 3. Series therefore keep their indices when a black and white
    // printout has fewer pens than the screen.
    return m_pens[size_t(((index % n) + n) % n)];
}

wxRect PlotCtrl::PlotArea() const
{
    // The row of the origin belongs to it: a fitted graph puts the bottom
    // of its box there.
    const int height = m_scrY - m_marginBottom;
    // Drawing coordinates have their origin at the lower left corner of the plot area, with y
    // growing downwards, so the area lies at negative y. A height of 400 with a bottom margin of
    // 28 gives rows -372 to 0, 373 in all.
    return wxRect(0, -height, std::max(0, m_scrX - m_marginLeft), std::max(0, height + 1));
}

int PlotCtrl::AxisCumWidth(int position) const
{
    // Position -1 marks a scale that is not shown, and gets width 0 here like any other position
    // out of range.
    if (position < 0 || size_t(position) >= m_axisCumWidths.size())
        return 0;
    return m_axisCumWidths[size_t(position)];
}

void PlotCtrl::SetPens(bool colour)
{
    m_pens.clear();
    if (colour) {
        static const unsigned char rgb[15][3] = {
            {0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
            {128, 0, 128}, {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0},
            {0, 255, 0},   {255, 255, 0}, {0, 0, 255},     {255, 0, 255},   {0, 255, 255}};
        for (const auto& c : rgb)
            m_pens.emplace_back(wxColour(c[0], c[1], c[2]), 1, wxPENSTYLE_SOLID);
    } else {
        // Without colour the series are told apart by their dash pattern alone.
        for (const wxPenStyle style :
             {wxPENSTYLE_SOLID, wxPENSTYLE_DOT, wxPENSTYLE_LONG_DASH, wxPENSTYLE_DOT_DASH})
            m_pens.emplace_back(*wxBLACK, 0, style);
    }
    // Square ends keep clipped lines inside the window and the page margins.
    for (wxPen& pen : m_pens) {
        pen.SetCap(wxCAP_BUTT);
        pen.SetJoin(wxJOIN_BEVEL);
    }
}

void PlotCtrl::ClearPlot()
{
    m_marginLeft = 0;
    // The layer list was filled with plain pointers, so it is emptied before the shared pointers
    // that own the layers are let go.
    ClearLayerRefs();
    m_series.clear();
    m_scales.clear();
    m_axisCumWidths.clear();
    m_timeScale.reset();
    UpdateAll();
}

void PlotCtrl::SetTimeScale(const TimeScalePtr& scale)
{
    if (!scale)
        return;
    InsertLayerRefFront(scale.get());
    if (!m_timeScale)
        m_timeScale = scale;
    UpdateAll();
}

void PlotCtrl::AddScale(const PlotScalePtr& scale)
{
    if (!scale)
        return;
    InsertLayerRefFront(scale.get());
    m_scales.push_back(scale);
    UpdateAll();
}

void PlotCtrl::AddLayer(const PlotLayerPtr& layer)
{
    if (!layer)
        return;
    // -1 means no pen yet; the next LayoutOn() picks one. A layer that is added again therefore
    // gives up its former colour.
    layer->SetPenIndex(-1);
    AddLayerRef(layer.get());
    m_series.push_back(layer);
    UpdateAll();
}

void PlotCtrl::RemoveLayer(const PlotLayerPtr& layer)
{
    // Taken from the layer list first, while m_series still holds its own reference to the layer.
    RemoveLayerRef(layer.get());
    m_series.erase(std::remove(m_series.begin(), m_series.end(), layer), m_series.end());
    UpdateAll();
}

void PlotCtrl::LayoutOn(wxDC& dc)
{
    // The ranges of the scales are rebuilt from the visible series on every layout, so hiding a
    // series can narrow its scale.
    for (const PlotScalePtr& scale : m_scales)
        scale->ResetCurrent();
    int row = 0;
    int counter = 0;
    std::set<int> taken;
    for (const PlotLayerPtr& layer : m_series) {
        if (!layer->IsVisible())
            continue;
        if (layer->Scale())
            layer->Scale()->ExtendCurrent(layer->Column().min, layer->Column().max);
        layer->SetLegendRow(row++);
        if (layer->PenIndex() >= 0) {
            taken.insert(layer->PenIndex());
        } else {
            // Takes the lowest index not used by the visible layers before this one. After layers
            // with pens 0 and 2, a new layer gets 1 and the next new one 3.
            while (taken.count(counter))
                ++counter;
            layer->SetPenIndex(counter);
            taken.insert(counter);
            ++counter;
        }
    }
    m_marginLeft = 0;
    m_axisCumWidths.clear();
    int position = 0;
    for (const PlotScalePtr& scale : m_scales) {
        if (scale->VisibleCount() <= 0) {
            scale->SetPosition(-1);
            continue;
        }
        m_marginLeft += scale->Width(dc, *this);
        // Each entry is the running total including its own scale: widths 40 and 50 are stored as
        // 40 and 90. The index is the position given to the scale below, so hidden scales must not
        // add an entry.
        m_axisCumWidths.push_back(m_marginLeft);
        scale->SetPosition(position++);
    }
}

void PlotCtrl::Relayout()
{
    // Measures the margins again for the present client size. Position and zoom stay as they are,
    // and no repaint is requested.
    if (!HasWindow())
        return;
    const wxSize client = GetClientSize();
    SetScr(client.x, client.y);
    wxClientDC dc(this);
    LayoutOn(dc);
}

bool PlotCtrl::UpdateBBox()
{
    if (!PlotWindow::UpdateBBox())
        return false;
    // The origin is always in view: the time axis and value 0 stay visible.
    m_minX = std::isnan(m_minX) ? 0 : std::min(m_minX, 0.0);
    // NaN stands for a bound that is not known. It has to be tested first, because std::min and
    // std::max would return the NaN given as their first argument.
    m_minY = std::isnan(m_minY) ? 0 : std::min(m_minY, 0.0);
    m_maxX = std::isnan(m_maxX) ? 0 : std::max(m_maxX, 0.0);
    m_maxY = std::isnan(m_maxY) ? 0 : std::max(m_maxY, 0.0);
    return true;
}

void PlotCtrl::FitOn(wxDC& dc)
{
    if (!UpdateBBox())
        return;
    // The order matters from here on: the bottom margin is needed for the vertical scale, the
    // scales are measured against this graph once that is set, and only their widths give the left
    // margin that the horizontal scale needs.
    if (!m_scales.empty()) {
        dc.SetFont(m_scales.front()->GetFont());
        wxCoord w = 0, h = 0;
        dc.GetTextExtent("0", &w, &h);
        // Room for one and a half lines of labels and 4 pixels more: a text height of 16 gives 28.
        m_marginBottom = h * 3 / 2 + 4;
    }
    // An empty range would mean a division by zero, so the scale falls back to 1. The range
    // includes 0, so both bounds are 0 in this case.
    if (m_maxY == m_minY) {
        m_scaleY = 1;
        m_posY = 0;
    } else {
        m_scaleY = (m_scrY - m_marginTop - m_marginBottom) / (m_maxY - m_minY);
        m_posY = m_minY;
    }
    LayoutOn(dc);
    if (m_maxX == m_minX) {
        m_scaleX = 1;
        m_posX = 0;
    } else {
        m_scaleX = (m_scrX - m_marginRight - m_marginLeft) / (m_maxX - m_minX);
        m_posX = m_minX;
    }
}

void PlotCtrl::FitTo(wxDC& dc, const wxSize& size)
{
    SetScr(size.x, size.y);
    FitOn(dc);
}

void PlotCtrl::Fit()
{
    if (!HasWindow())
        return;
    // Scrollbars are removed before measuring, so that the fit uses the whole client area.
    SetScrollbars(0, 0, 0, 0, 0, 0, true);
    const wxSize client = GetClientSize();
    SetScr(client.x, client.y);
    {
        wxClientDC dc(this);
        FitOn(dc);
    }
    UpdateAll();
}

void PlotCtrl::UpdateAll()
{
    UpdateView(false);
}

void PlotCtrl::UpdateView(bool keepValues)
{
    // Brings the scrollbars in line with position and scale, one scroll unit being one pixel.
    // While the window is frozen that part is skipped, and DoThaw() makes up for it.
    if (!HasWindow())
        return;
    if (UpdateBBox() && !IsFrozen()) {
        const int h = GetClientSize().y;
        const int W =
            ClampPixels(m_marginRight + m_marginLeft + std::floor((m_maxX - m_minX) * m_scaleX));
        const int H =
            ClampPixels(m_marginTop + m_marginBottom + std::floor((m_maxY - m_minY) * m_scaleY));
        const int x = ClampPixels((m_posX - m_minX) * m_scaleX);
        // Scroll positions count from the top but posY from the bottom, so this one is turned
        // round. With H 1000, a window height of 400 and posY 100 pixels above the minimum, it is
        // 1000 - 100 - 400 = 500.
        const int v = ClampPixels(H - std::floor((m_posY - m_minY) * m_scaleY) - h);
        SetScrollbars(1, 1, W, H, x, v, true);
        const int h2 = GetClientSize().y;
        if (h2 != h) {
            // The position v + h - h2 is the one that matches posY at the
            // new height. Moving posY instead keeps the picture in place, so
            // the point under a zoom's anchor stays; but a zoom of the time
            // alone must not shift the values (value 0 and the time labels
            // would slide under the new scrollbar).
            SetScrollbars(1, 1, W, H, x, v + h - h2, true);
            if (!keepValues)
                m_posY = double(H - h2 - v) / m_scaleY + m_minY;
        }
    }
    Refresh(false);
}

void PlotCtrl::DoThaw()
{
    PlotWindow::DoThaw();
    UpdateAll();
}

void PlotCtrl::OnPaint(wxPaintEvent& event)
{
    if (m_fitPending) {
        // Cleared before the fit, which itself asks for another paint; otherwise each paint would
        // fit again.
        m_fitPending = false;
        Fit();
    }
    PlotWindow::OnPaint(event);
}

void PlotCtrl::OnScroll(wxScrollWinEvent& event)
{
    // The base handling has to run first, since it moves the view start that is read below.
    HandleOnScroll(event);
    int vx = 0, vy = 0;
    GetViewStart(&vx, &vy);
    const wxSize virt = GetVirtualSize();
    const wxSize client = GetClientSize();
    if (event.GetOrientation() == wxHORIZONTAL) {
        const double c = vx / m_scaleX + m_minX;
        // A drag can take the view beyond the data, where the scrollbar stops at its end. If the
        // view starts at -50 and the data at 0, a bar at 0 would give 0 and make the picture jump,
        // so the position is kept.
        if (!((vx <= 0 && c > m_posX) || (vx >= virt.x - client.x && c < m_posX)))
            m_posX = c;
    } else {
        const double d = (virt.y - client.y) - vy;
        const double b = d / m_scaleY + m_minY;
        if (!((d <= 0 && b > m_posY) || (d >= virt.y - client.y && b < m_posY)))
            m_posY = b;
    }
    Refresh(false);
}

bool PlotCtrl::ZoomBy(double steps, bool control, bool shift, const wxPoint* anchor)
{
    // Two steps double the scale, one multiplies it by about 1.41, and negative steps shrink it.
    // Control alone zooms the time, Shift alone the values, both or neither zoom both axes.
    const double f = std::pow(2.0, steps / 2);
    double a = 0, b = 0;
    if (anchor) {
        const int clientH = HasWindow() ? GetClientSize().y : m_scrY;
        a = anchor->x - m_marginLeft;
        b = clientH - m_marginBottom - anchor->y;
    }
    // Works on copies, so that a limit reached on either axis leaves the whole view unchanged.
    double scaleX = m_scaleX, posX = m_posX, scaleY = m_scaleY, posY = m_posY;
    const bool zoomValues = shift || !control;
    if (control || !shift) {
        scaleX = m_scaleX * f;
        if (!(scaleX <= kScaleLimitHigh && scaleX >= kScaleLimitLow))
            return false;
        // Keeps the value under the anchor in place. With the anchor 100 pixels in and the scale
        // going from 1 to 2, posX grows by 100 - 50 = 50, and the anchor still shows the old posX
        // + 100. Without an anchor, a is 0 and the left edge stays.
        posX = m_posX + a / m_scaleX - a / scaleX;
    }
    if (zoomValues) {
        scaleY = m_scaleY * f;
        if (!(scaleY <= kScaleLimitHigh && scaleY >= kScaleLimitLow))
            return false;
        posY = m_posY + b / m_scaleY - b / scaleY;
    }
    m_scaleX = scaleX;
    m_posX = posX;
    m_scaleY = scaleY;
    m_posY = posY;
    UpdateView(!zoomValues);
    return true;
}

void PlotCtrl::StopPanning()
{
    if (!m_panning)
        return;
    // Reset before the mouse is released, so that nothing run by the release still sees a drag in
    // progress.
    m_panning = false;
    if (HasCapture())
        ReleaseMouse();
}

void PlotCtrl::UpdateCursor(bool control, bool shift)
{
    // Any change of the modifier keys ends a drag; OnLeftUp() also relies on this call to finish
    // one.
    StopPanning();
    m_zoomControl = control;
    m_zoomShift = shift;
    if (!m_cursors && HasWindow())
        m_cursors.emplace();
    ZoomCursor kind = ZoomCursor::Cross;
    if (control && shift)
        kind = ZoomCursor::Both;
    else if (control)
        kind = ZoomCursor::TimeOnly;
    else if (shift)
        kind = ZoomCursor::ValuesOnly;
    m_cursorShown = kind;
    if (!HasWindow())
        return;
    switch (kind) {
    case ZoomCursor::Both:
        SetCursor(m_cursors->both);
        break;
    case ZoomCursor::TimeOnly:
        SetCursor(m_cursors->timeOnly);
        break;
    case ZoomCursor::ValuesOnly:
        SetCursor(m_cursors->valuesOnly);
        break;
    case ZoomCursor::Cross:
        SetCursor(wxCursor(wxCURSOR_CROSS));
        break;
    }
}

void PlotCtrl::OnLeftDown(wxMouseEvent& event)
{
    // Key events go to the focused window, so a click is what makes the zoom keys work here.
    SetFocus();
    if (event.ControlDown() || event.ShiftDown()) {
        ZoomBy(1, event.ControlDown(), event.ShiftDown());
    } else if (!m_panning) {
        m_panning = true;
        if (!HasCapture())
            CaptureMouse();
        SetCursor(wxCursor(wxCURSOR_SIZING));
        // OnMotion() works from this fixed starting point rather than from one event to the next,
        // so rounding does not add up during a long drag.
        m_panStart = event.GetPosition();
        m_panPosX = m_posX;
        m_panPosY = m_posY;
    }
    event.Skip();
}

void PlotCtrl::OnLeftUp(wxMouseEvent& event)
{
    UpdateCursor(event.ControlDown(), event.ShiftDown());
    event.Skip();
}

void PlotCtrl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone here, so only the flag is reset; calling ReleaseMouse() now
    // would be an error.
    m_panning = false;
}

void PlotCtrl::OnRightDown(wxMouseEvent& event)
{
    // Tells OnShowPopup() that the coming release of the button belongs to this press.
    m_rightPressHandled = true;
    if (event.ControlDown() || event.ShiftDown())
        ZoomBy(-1, event.ControlDown(), event.ShiftDown());
    else
        ShowGraphMenu(event.GetPosition());
}

void PlotCtrl::OnShowPopup(wxMouseEvent& event)
{
    // The release of a right click that zoomed or opened the graph menu
    // belongs to that click; the base menu stays on the middle button.
    if (event.GetEventType() == wxEVT_RIGHT_UP && (m_rightPressHandled || m_ownMenuOpen)) {
        m_rightPressHandled = false;
        return;
    }
    PlotWindow::OnShowPopup(event);
}

void PlotCtrl::ShowGraphMenu(const wxPoint& at)
{
    wxMenu menu;
    menu.Append(plotID_FIT, Tr("&Fit to Window"));
    menu.Append(PlotZoomInId(), Tr("Zoom &In\tCtrl-Shift-+"));
    menu.Append(PlotZoomOutId(), Tr("Zoom &Out\tCtrl-Shift--"));
    menu.AppendCheckItem(PlotShowGridId(), Tr("Show Grid"));
    menu.AppendSeparator();
    menu.Append(wxID_COPY);
    menu.AppendSeparator();
    menu.Append(wxID_PRINT, Tr("&Print Graph..."));
    menu.Append(wxID_PREVIEW, Tr("Print Pre&view..."));
    // PopupMenu() returns once the menu has closed, so the flag covers the whole time it is open,
    // and the menu can live on the stack.
    m_ownMenuOpen = true;
    PopupMenu(&menu, at);
    m_ownMenuOpen = false;
}

void PlotCtrl::OnMotion(wxMouseEvent& event)
{
    if (!event.ControlDown() && !event.ShiftDown() && m_panning && event.GetEventObject() == this) {
        // The picture follows the mouse: 50 pixels to the right at 2 pixels per unit lowers posX
        // by 25. The sign for y is the opposite one, because window rows grow downwards and values
        // upwards.
        m_posX = m_panPosX + (m_panStart.x - event.GetX()) / m_scaleX;
        m_posY = m_panPosY - (m_panStart.y - event.GetY()) / m_scaleY;
        UpdateAll();
    }
    // Runs during a drag as well; away from any point the text is empty, which clears the former
    // read-out.
    if (m_statusText)
        m_statusText(ReadOut(event.GetPosition()));
    event.Skip();
}

void PlotCtrl::OnWheel(wxMouseEvent& event)
{
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    const wxPoint at = event.GetPosition();
    // One notch, usually 120, is a fifth of a step, so ten notches double the scale. Devices that
    // report fractions of a notch zoom in proportion.
    ZoomBy(double(event.GetWheelRotation()) / delta / 5, event.ControlDown(), event.ShiftDown(),
           &at);
}

void PlotCtrl::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_CONTROL)
        UpdateCursor(true, event.ShiftDown());
    else if (key == WXK_SHIFT)
        UpdateCursor(event.ControlDown(), true);
    else if (key == '+' || key == '=' || key == WXK_NUMPAD_ADD)
        ZoomBy(1, event.ControlDown(), event.ShiftDown());
    else if (key == '-' || key == WXK_NUMPAD_SUBTRACT)
        ZoomBy(-1, event.ControlDown(), event.ShiftDown());
    event.Skip();
}

void PlotCtrl::OnKeyUp(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // The key being released counts as up, whatever state the event reports for it.
    if (key == WXK_CONTROL || key == WXK_SHIFT)
        UpdateCursor(event.ControlDown() && key != WXK_CONTROL,
                     event.ShiftDown() && key != WXK_SHIFT);
    event.Skip();
}

wxString PlotCtrl::ReadOut(const wxPoint& mouse)
{
    // A radius a hand on a mouse or touchpad hits without aiming; the
    // nearest point within it wins.
    double best = HasWindow() ? FromDIP(kReadOutRadius) : kReadOutRadius;
    const PlotLayer* hit = nullptr;
    size_t sample = 0;
    for (const PlotLayerPtr& layer : m_series) {
        // Distance 0 cannot be bettered, so the remaining series need not be tested.
        if (best == 0)
            break;
        if (!layer->IsVisible())
            continue;
        size_t s = 0;
        if (layer->HitTest(mouse, *this, best, s)) {
            hit = layer.get();
            sample = s;
        }
    }
    return hit ? hit->PointText(sample) : wxString();
}

void PlotCtrl::DrawLayers(wxDC& dc)
{
    // Moves the context's origin to that of the plot area for the layers, and back afterwards for
    // whoever draws on it next.
    dc.SetDeviceOrigin(GetOriginX(), GetOriginY());
    PlotLayers(dc);
    dc.SetDeviceOrigin(0, 0);
}

void PlotCtrl::PlotCopy()
{
    if (!HasWindow())
        return;
    const wxSize client = GetClientSize();
    if (client.x <= 0 || client.y <= 0)
        return;
    SetScr(client.x, client.y);
    wxBitmap bitmap(client.x, client.y);
    {
        // The inner block ends the memory context, because a bitmap must not be selected into one
        // when it is handed on.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        DrawLayers(dc);
    }
    PutPictureOnClipboard(bitmap, DrawVectorPicture(client, [this](wxDC& dc) { DrawLayers(dc); }));
}

void PlotCtrl::PrintTo(wxDC& dc, bool colour, const PageHeading& heading)
{
    const wxSize size = dc.GetSize();
    const long w = size.x, h = size.y;
    if (w <= 0 || h <= 0)
        return;
    wxRect paper(0, 0, size.x, size.y);
    if (auto* printer = dynamic_cast<wxPrinterDC*>(&dc))
        paper = printer->GetPaperRect();
    wxSize mm = dc.GetSizeMM();
    // A context that does not know its physical size counts as 96 dpi.
    if (mm.x <= 0)
        mm.x = std::max(1L, w * 254 / 960);
    if (mm.y <= 0)
        mm.y = std::max(1L, h * 254 / 960);
    // A configured margin smaller than the strip the printer cannot reach would come out negative;
    // drawing then starts at the edge of the printable area.
    auto atLeast0 = [](long v) { return v < 1 ? 0L : v; };
    // Margins are millimetres from the edge of the paper, which can start before the printable
    // area. With 2100 pixels over 210 mm, a margin of 20 mm is 200 pixels; paper starting at -50
    // leaves 150.
    const long left = atLeast0(paper.x + cfg::margin_left.Read() * w / mm.x);
    const long rightInset =
        atLeast0(cfg::margin_right.Read() * w / mm.x + w - paper.width - paper.x);
    const long top = atLeast0(cfg::margin_top.Read() * h / mm.y + paper.y);
    const long bottomInset =
        atLeast0(cfg::margin_bottom.Read() * h / mm.y + h - paper.height - paper.y);

    double sx = 1, sy = 1;
    dc.GetUserScale(&sx, &sy);
    // Sizes for drawing are in logical units, so device pixels are divided by the user scale.
    // Device origins are not scaled, which is why the offsets further down are multiplied by it.
    const int width = int(std::floor((w - rightInset - left) / sx));
    dc.SetDeviceOrigin(left, top);
    const int headingHeight = DrawPageHeading(dc, width, heading);
    // Shares the layers and scales but has its own margins, zoom and pens. The layout in FitOn()
    // still writes legend rows, pen indices and scale positions into the shared objects.
    PlotCtrl print;
    print.SetScr(width, std::max(0, int(std::floor((h - bottomInset - top) / sy)) - headingHeight));
    print.m_layers = m_layers;
    print.m_scales = m_scales;
    print.m_series = m_series;
    print.m_timeScale = m_timeScale;
    print.m_showGrid = false;
    print.m_legend = true;
    print.SetPens(colour);
    print.FitOn(dc);
    // The origin moves from the corner of the page, where the heading was drawn, to the lower left
    // corner of the plot area. This must follow FitOn(), which works out both margins.
    dc.SetDeviceOrigin(
        wxCoord(std::floor(print.m_marginLeft * sx)) + left,
        wxCoord(std::floor((headingHeight + print.m_scrY - print.m_marginBottom) * sy)) + top);
    print.PlotLayers(dc);
}

PlotCtrl* GraphOf(PlotWindow& window)
{
    // Null when the window is some other kind of plot, so callers have to check.
    return dynamic_cast<PlotCtrl*>(&window);
}
