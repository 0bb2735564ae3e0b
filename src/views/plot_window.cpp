/*
 * Keeps a view, given by a scale and a position per axis, over a list of layers it does not own,
 * and paints them in list order. Centring and zooming change the view and then call UpdateAll(),
 * which recomputes the bounding box, sets the scrollbars from it and requests a repaint. OnPaint()
 * stores the window size before it draws, because the drawing origin and the layers read it. Plot
 * y grows upwards and window rows downwards, so vertical offsets change sign between them.
 */
#include "views/plot_window.h"

#include "logfile/translate.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>

wxIMPLEMENT_ABSTRACT_CLASS(PlotWindow, wxScrolledWindow);

PlotLayerBase::PlotLayerBase() : m_font(*wxNORMAL_FONT), m_pen(*wxBLACK_PEN) {}

PlotLayerBase::~PlotLayerBase() = default;

void DrawLabelText(wxDC& dc, const wxString& text, int x, int y)
{
    // What the context would draw itself: one line, over a transparent
    // background, in the font and colour it holds.
    wxGraphicsContext* context = dc.GetGraphicsContext();
    if (!context || text.empty() || text.find('\n') != wxString::npos ||
        dc.GetBackgroundMode() != wxBRUSHSTYLE_TRANSPARENT || dc.GetLogicalFunction() != wxCOPY) {
        dc.DrawText(text, x, y);
        return;
    }
    context->DrawText(text, x, y);
}

ScaleBase::ScaleBase(const wxString& name, int align, bool ticks) : m_align(align), m_ticks(ticks)
{
    m_name = name;
    m_font = *wxSMALL_FONT;
    m_pen = *wxGREY_PEN;
    // Square ends: a line stops at its last pixel, also on paper.
    m_pen.SetCap(wxCAP_BUTT);
}

void ScaleBase::UseAxisStyle(wxDC& dc) const
{
    dc.SetPen(m_pen);
    dc.SetFont(m_font);
    dc.SetTextForeground(*wxBLACK);
}

PlotWindow::PlotWindow()
{
    Init();
}

PlotWindow::PlotWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       long style)
    : wxScrolledWindow(parent, id, pos, size, style)
{
    Init();
}

PlotWindow::~PlotWindow() = default;

void PlotWindow::Init()
{
    m_popup = std::make_unique<wxMenu>();
    m_popup->Append(plotID_CENTER, Tr("Center"), Tr("Center plot view to this position"));
    m_popup->Append(plotID_FIT, Tr("Fit"), Tr("Set plot view to show all items"));
    m_popup->Append(plotID_ZOOM_IN, Tr("Zoom in"), Tr("Zoom in plot view."));
    m_popup->Append(plotID_ZOOM_OUT, Tr("Zoom out"), Tr("Zoom out plot view."));
    m_popup->AppendCheckItem(plotID_LOCKASPECT, Tr("Lock aspect"),
                             Tr("Lock horizontal and vertical zoom aspect."));
    m_popup->Append(plotID_HELP_MOUSE, Tr("Show mouse commands..."),
                    Tr("Show help about the mouse commands."));

    // Every scroll repaints the whole window: the drawing depends on the
    // view position, not on moved pixels.
    EnableScrolling(false, false);

    // Binding before a two-step creation has made the window works, because the handlers belong to
    // the object.
    Bind(wxEVT_PAINT, [this](wxPaintEvent& e) { OnPaint(e); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) { OnSize(e); });
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) { OnShowPopup(e); });
    Bind(wxEVT_MIDDLE_UP, [this](wxMouseEvent& e) { OnShowPopup(e); });
    Bind(wxEVT_MENU, &PlotWindow::OnCenter, this, plotID_CENTER);
    Bind(wxEVT_MENU, &PlotWindow::OnFit, this, plotID_FIT);
    Bind(wxEVT_MENU, &PlotWindow::OnZoomIn, this, plotID_ZOOM_IN);
    Bind(wxEVT_MENU, &PlotWindow::OnZoomOut, this, plotID_ZOOM_OUT);
    Bind(wxEVT_MENU, &PlotWindow::OnLockAspect, this, plotID_LOCKASPECT);
    Bind(wxEVT_MENU, &PlotWindow::OnMouseHelp, this, plotID_HELP_MOUSE);
}

// The pointer is stored as it is, so the layer has to be removed before it is destroyed; adding it
// twice draws it twice.
void PlotWindow::AddLayerRef(PlotLayerBase* layer)
{
    m_layers.push_back(layer);
}

void PlotWindow::InsertLayerRefFront(PlotLayerBase* layer)
{
    m_layers.insert(m_layers.begin(), layer);
}

// Drops every entry of the layer; one that is not listed changes nothing.
void PlotWindow::RemoveLayerRef(PlotLayerBase* layer)
{
    m_layers.erase(std::remove(m_layers.begin(), m_layers.end(), layer), m_layers.end());
}

void PlotWindow::UpdateAll()
{
    // In two-step creation the object exists before its window does, and there is nothing to
    // scroll or repaint yet.
    if (!HasWindow())
        return;
    if (UpdateBBox()) {
        const wxSize client = GetClientSize();
        const int w = int((m_maxX - m_minX) * m_scaleX);
        const int h = int((m_maxY - m_minY) * m_scaleY);
        // One scroll unit is one pixel. The vertical position counts down from the top of the
        // bounding box, and half the client height comes off because, with the base origin, posY
        // sits at the middle of the window. The final true suppresses a repaint here, as Refresh()
        // below asks for one.
        SetScrollbars(1, 1, std::max(w, 0), std::max(h, 0),
                      std::max(0, int((m_posX - m_minX) * m_scaleX)),
                      std::max(0, int((m_maxY - m_posY) * m_scaleY) - client.y / 2), true);
    }
    Refresh(false);
}

bool PlotWindow::UpdateBBox()
{
    bool first = true;
    for (PlotLayerBase* layer : m_layers) {
        if (!layer->HasBBox())
            continue;
        const double x0 = layer->GetMinX(), x1 = layer->GetMaxX();
        const double y0 = layer->GetMinY(), y1 = layer->GetMaxY();
        // The first layer overwrites the bounds of the last run, so that the box can also shrink.
        // Without a layer that counts, the old bounds stay and the result is false.
        if (first) {
            first = false;
            m_minX = x0;
            m_maxX = x1;
            m_minY = y0;
            m_maxY = y1;
            continue;
        }
        // Written so that a NaN bound (a column without numbers) is replaced
        // by the next real one instead of spreading.
        if (!(x0 >= m_minX))
            m_minX = x0;
        if (!(x1 <= m_maxX))
            m_maxX = x1;
        if (!(y0 >= m_minY))
            m_minY = y0;
        if (!(y1 <= m_maxY))
            m_maxY = y1;
    }
    return !first;
}

void PlotWindow::PlotLayers(wxDC& dc)
{
    for (PlotLayerBase* layer : m_layers)
        layer->Plot(dc, *this);
}

void PlotWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC paintDC(this);
    const wxSize size = paintDC.GetSize();
    m_scrX = size.x;
    m_scrY = size.y;
    wxDC* dc = &paintDC;
    if (m_doubleBuffer && m_scrX > 0 && m_scrY > 0) {
        if (!m_buffer.IsOk() || m_buffer.GetWidth() != m_scrX || m_buffer.GetHeight() != m_scrY) {
            // The old bitmap has to leave the memory context before it is replaced.
            m_bufferDC.SelectObject(wxNullBitmap);
            m_buffer = wxBitmap(m_scrX, m_scrY);
            m_bufferDC.SelectObject(m_buffer);
        }
        dc = &m_bufferDC;
    }
    dc->SetDeviceOrigin(0, 0);
    dc->SetPen(*wxTRANSPARENT_PEN);
    dc->SetBrush(wxBrush(GetBackgroundColour()));
    dc->DrawRectangle(0, 0, m_scrX, m_scrY);
    dc->SetDeviceOrigin(GetOriginX(), GetOriginY());
    PlotLayers(*dc);
    if (dc == &m_bufferDC) {
        // Blit() works in logical coordinates, so both origins go back to 0 to copy pixel for
        // pixel.
        m_bufferDC.SetDeviceOrigin(0, 0);
        paintDC.SetDeviceOrigin(0, 0);
        paintDC.Blit(0, 0, m_scrX, m_scrY, &m_bufferDC, 0, 0);
    }
}

void PlotWindow::OnSize(wxSizeEvent& event)
{
    UpdateAll();
    event.Skip();
}

void PlotWindow::OnShowPopup(wxMouseEvent& event)
{
    if (m_enableMouseNavigation)
        SetCursor(*wxSTANDARD_CURSOR);
    // With the flag set, the release opens no menu and the last clicked point stays.
    if (!m_mouseMovedAfterRightClick) {
        m_clickedX = event.GetX();
        m_clickedY = event.GetY();
        PopupMenu(m_popup.get(), event.GetX(), event.GetY());
    }
}

void PlotWindow::OnCenter(wxCommandEvent&)
{
    const wxSize client = GetClientSize();
    // Moves the clicked point to the middle of the window. In a client area 400 pixels wide at
    // scale 2, a click at 300 adds (300 - 200) / 2 = 50.
    m_posX += (m_clickedX - client.x / 2) / m_scaleX;
    m_posY += (client.y / 2 - m_clickedY) / m_scaleY;
    UpdateAll();
}

void PlotWindow::OnFit(wxCommandEvent&)
{
    Fit();
}

void PlotWindow::OnZoomIn(wxCommandEvent&)
{
    const wxSize client = GetClientSize();
    // Centring comes before the doubling, because the click offset is in pixels of the old scale.
    m_posX += (m_clickedX - client.x / 2) / m_scaleX;
    m_posY += (client.y / 2 - m_clickedY) / m_scaleY;
    m_scaleX *= 2;
    m_scaleY *= 2;
    UpdateAll();
}

void PlotWindow::OnZoomOut(wxCommandEvent&)
{
    // The position is kept, so the point at the drawing origin stays where it is.
    m_scaleX /= 2;
    m_scaleY /= 2;
    UpdateAll();
}

void PlotWindow::OnLockAspect(wxCommandEvent&)
{
    m_lockAspect = !m_lockAspect;
    m_popup->Check(plotID_LOCKASPECT, m_lockAspect);
    // Locking gives both axes the mean, 2 and 4 becoming 3; unlocking leaves the scales as they
    // are.
    if (m_lockAspect) {
        const double mean = (m_scaleX + m_scaleY) / 2;
        m_scaleX = m_scaleY = mean;
    }
    UpdateAll();
}

void PlotWindow::OnMouseHelp(wxCommandEvent&)
{
    wxMessageBox(Tr("Supported Mouse commands:\n"
                    "         - Mouse Move+CTRL: Pan (Move)\n"
                    "         - Mouse Wheel: Vertical scroll\n"
                    "         - Mouse Wheel+SHIFT: Horizontal scroll\n"
                    "         - Mouse Wheel+CTRL: Zoom in/out"),
                 Tr("Plot help"), wxOK, this);
}
