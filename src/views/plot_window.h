#pragma once

// A small, general plot window: a scrollable window holding an ordered list
// of layers, a view transform (scale and position per axis) and the layers'
// bounding box. It paints every layer through an off-screen buffer and offers
// a context menu for centring, fitting, zooming and aspect locking. The graph
// (PlotCtrl) builds on it and replaces origin, fitting and navigation.

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/pen.h>
#include <wx/scrolwin.h>

#include "views/text_extent_cache.h"

#include <memory>
#include <vector>

class PlotWindow;
class wxMenu;

/// One drawable layer of a plot window.
class PlotLayerBase : public wxObject
{
public:
    PlotLayerBase();
    ~PlotLayerBase() override;

    virtual bool HasBBox() const { return true; }
    virtual double GetMinX() const { return -1; }
    virtual double GetMaxX() const { return 1; }
    virtual double GetMinY() const { return -1; }
    virtual double GetMaxY() const { return 1; }
    /// Draws the layer; the context's origin is the window's drawing origin.
    virtual void Plot(wxDC& dc, PlotWindow& window) = 0;

    const wxString& GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }
    const wxFont& GetFont() const { return m_font; }
    void SetFont(const wxFont& font) { m_font = font; }
    const wxPen& GetPen() const { return m_pen; }
    void SetPen(const wxPen& pen) { m_pen = pen; }

protected:
    /// dc.GetTextExtent() of `text` in the context's font, remembered for
    /// the next paint on the same context.
    wxSize TextExtent(wxDC& dc, const wxString& text) const
    {
        return m_textExtents.Extent(dc, text);
    }

    wxString m_name;
    wxFont m_font;
    wxPen m_pen;

private:
    mutable TextExtentCache m_textExtents;
};

/// dc.DrawText() without measuring the text again afterwards: a context
/// that draws through a graphics context measures every text it draws for
/// its bounding box, which the graph never reads, and a measurement costs
/// as much as the drawing.
void DrawLabelText(wxDC& dc, const wxString& text, int x, int y);

/// What every axis shares: small font, grey pen, an alignment code and a
/// ticks flag; axes never count for the bounding box.
class ScaleBase : public PlotLayerBase
{
public:
    ScaleBase(const wxString& name, int align, bool ticks);
    bool HasBBox() const override { return false; }
    int GetAlign() const { return m_align; }
    bool HasTicks() const { return m_ticks; }

protected:
    /// Sets the axis' pen and font, with black text, on `dc`.
    void UseAxisStyle(wxDC& dc) const;

    int m_align;
    bool m_ticks;
};

/// Base of horizontal axes.
class HorizontalScaleBase : public ScaleBase
{
public:
    using ScaleBase::ScaleBase;
};

/// Base of vertical axes.
class VerticalScaleBase : public ScaleBase
{
public:
    using ScaleBase::ScaleBase;
};

/// Fixed identifiers of the base context menu.
enum PlotMenuId
{
    plotID_FIT = 2000,
    plotID_ZOOM_IN = 2001,
    plotID_ZOOM_OUT = 2002,
    plotID_CENTER = 2003,
    plotID_LOCKASPECT = 2004,
    plotID_HELP_MOUSE = 2005,
};

class PlotWindow : public wxScrolledWindow
{
public:
    /// Two-step creation, as the resources create windows.
    PlotWindow();
    PlotWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxHSCROLL | wxVSCROLL);
    ~PlotWindow() override;

    /// The layer list holds no ownership; layers are drawn in list order.
    void AddLayerRef(PlotLayerBase* layer);
    void InsertLayerRefFront(PlotLayerBase* layer);
    void RemoveLayerRef(PlotLayerBase* layer);
    void ClearLayerRefs() { m_layers.clear(); }
    const std::vector<PlotLayerBase*>& Layers() const { return m_layers; }

    virtual int GetOriginX() const { return m_scrX / 2; }
    virtual int GetOriginY() const { return m_scrY / 2; }
    virtual void UpdateAll();
    virtual bool UpdateBBox();

    double GetScaleX() const { return m_scaleX; }
    double GetScaleY() const { return m_scaleY; }
    double GetPosX() const { return m_posX; }
    double GetPosY() const { return m_posY; }
    void SetScaleX(double s) { m_scaleX = s; }
    void SetScaleY(double s) { m_scaleY = s; }
    void SetPosX(double p) { m_posX = p; }
    void SetPosY(double p) { m_posY = p; }
    int GetScrX() const { return m_scrX; }
    int GetScrY() const { return m_scrY; }
    void SetScr(int w, int h)
    {
        m_scrX = w;
        m_scrY = h;
    }
    double GetMinX() const { return m_minX; }
    double GetMaxX() const { return m_maxX; }
    double GetMinY() const { return m_minY; }
    double GetMaxY() const { return m_maxY; }
    bool GetLockAspect() const { return m_lockAspect; }
    /// Where the context menu was opened; Center and Zoom in act there.
    void SetClicked(int x, int y)
    {
        m_clickedX = x;
        m_clickedY = y;
    }
    bool HasWindow() const { return GetHandle() != nullptr; }

    /// Draws every layer into `dc` with its origin at the drawing origin.
    void PlotLayers(wxDC& dc);

    /// The base context menu (ids 2000-2005), built once.
    wxMenu* ContextMenu() const { return m_popup.get(); }

    // The handlers are virtual so the graph can run its rules first and pass
    // the rest on, whatever order the toolkit calls bound handlers in.
    virtual void OnPaint(wxPaintEvent& event);
    virtual void OnSize(wxSizeEvent& event);
    virtual void OnShowPopup(wxMouseEvent& event);
    void OnCenter(wxCommandEvent& event);
    void OnFit(wxCommandEvent& event);
    void OnZoomIn(wxCommandEvent& event);
    void OnZoomOut(wxCommandEvent& event);
    void OnLockAspect(wxCommandEvent& event);
    void OnMouseHelp(wxCommandEvent& event);

protected:
    std::vector<PlotLayerBase*> m_layers;
    std::unique_ptr<wxMenu> m_popup;
    bool m_lockAspect = false;
    double m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;
    double m_scaleX = 1, m_scaleY = 1;
    double m_posX = 0, m_posY = 0;
    int m_scrX = 0, m_scrY = 0;
    int m_clickedX = 0, m_clickedY = 0;
    bool m_enableMouseNavigation = true;
    bool m_mouseMovedAfterRightClick = false;
    bool m_doubleBuffer = false;
    wxBitmap m_buffer;
    wxMemoryDC m_bufferDC;

private:
    void Init();

    wxDECLARE_ABSTRACT_CLASS(PlotWindow);
};
