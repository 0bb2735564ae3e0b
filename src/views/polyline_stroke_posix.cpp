#include "views/polyline_stroke.h"

#include <wx/dc.h>
#include <wx/graphics.h>

#include <cairo.h>

namespace {

cairo_line_cap_t CapOf(wxPenCap cap)
{
    switch (cap) {
    case wxCAP_BUTT:
        return CAIRO_LINE_CAP_BUTT;
    case wxCAP_PROJECTING:
        return CAIRO_LINE_CAP_SQUARE;
    default:
        return CAIRO_LINE_CAP_ROUND;
    }
}

cairo_line_join_t JoinOf(wxPenJoin join)
{
    switch (join) {
    case wxJOIN_BEVEL:
        return CAIRO_LINE_JOIN_BEVEL;
    case wxJOIN_MITER:
        return CAIRO_LINE_JOIN_MITER;
    default:
        return CAIRO_LINE_JOIN_ROUND;
    }
}

} // namespace

void StrokePolyline(wxDC& dc, const wxPoint* points, size_t count)
{
    wxGraphicsContext* context = dc.GetGraphicsContext();
    const wxPen& pen = dc.GetPen();
    double sx = 1, sy = 1, lx = 1, ly = 1;
    dc.GetUserScale(&sx, &sy);
    dc.GetLogicalScale(&lx, &ly);
    // The graph's own screen pens: solid, one pixel wide, at scale 1. Dashes,
    // wider or scaled pens and other ways of combining are left to the
    // toolkit.
    if (count < 2 || !context || context->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer() ||
        !pen.IsOk() || pen.GetStyle() != wxPENSTYLE_SOLID || pen.GetWidth() != 1 || sx != 1 ||
        sy != 1 || lx != 1 || ly != 1 || dc.GetLogicalFunction() != wxCOPY) {
        dc.DrawLines(int(count), points);
        return;
    }
    auto* cr = static_cast<cairo_t*>(context->GetNativeContext());
    if (!cr) {
        dc.DrawLines(int(count), points);
        return;
    }
    // What the toolkit's stroke sets up: a line of odd width moved half a
    // pixel, so that it covers whole pixels; the pen's colour, width, ends
    // and joins; no dashes. The context's transformation maps the logical
    // coordinates, as for DrawLines().
    cairo_save(cr);
    if (context->OffsetEnabled())
        cairo_translate(cr, 0.5, 0.5);
    cairo_new_path(cr);
    cairo_move_to(cr, points[0].x, points[0].y);
    for (size_t i = 1; i < count; ++i)
        cairo_line_to(cr, points[i].x, points[i].y);
    const wxColour colour = pen.GetColour();
    cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CapOf(pen.GetCap()));
    cairo_set_line_join(cr, JoinOf(pen.GetJoin()));
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_stroke(cr);
    cairo_restore(cr);
}
