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

void StrokePolylines(wxDC& dc, const std::vector<wxPoint>& points,
                     const std::vector<size_t>& starts)
{
    wxGraphicsContext* context = dc.GetGraphicsContext();
    const wxPen& pen = dc.GetPen();
    double sx = 1, sy = 1, lx = 1, ly = 1;
    dc.GetUserScale(&sx, &sy);
    dc.GetLogicalScale(&lx, &ly);
    // The graph's own screen pens: solid, one pixel wide, at scale 1. Dashes,
    // wider or scaled pens and other ways of combining are left to the
    // toolkit.
    auto* cr = context && context->GetRenderer() == wxGraphicsRenderer::GetCairoRenderer()
                   ? static_cast<cairo_t*>(context->GetNativeContext())
                   : nullptr;
    if (!cr || !pen.IsOk() || pen.GetStyle() != wxPENSTYLE_SOLID || pen.GetWidth() != 1 ||
        sx != 1 || sy != 1 || lx != 1 || ly != 1 || dc.GetLogicalFunction() != wxCOPY) {
        DrawPiecesOneByOne(dc, points, starts);
        return;
    }
    if (starts.empty())
        return;
    // What the toolkit's stroke sets up: a line of odd width moved half a
    // pixel, so that it covers whole pixels; the pen's colour, width, ends
    // and joins; no dashes. The context's transformation maps the logical
    // coordinates, as for DrawLines(). Each line is a stroke of its own:
    // lines that come close ink pixels between them when stroked as one
    // path.
    cairo_save(cr);
    if (context->OffsetEnabled())
        cairo_translate(cr, 0.5, 0.5);
    const wxColour colour = pen.GetColour();
    cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CapOf(pen.GetCap()));
    cairo_set_line_join(cr, JoinOf(pen.GetJoin()));
    cairo_set_dash(cr, nullptr, 0, 0);
    bool anyPoint = false;
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t begin = starts[i];
        const size_t end = i + 1 < starts.size() ? starts[i + 1] : points.size();
        if (end - begin == 1)
            anyPoint = true;
        if (end - begin < 2)
            continue;
        cairo_new_path(cr);
        cairo_move_to(cr, points[begin].x, points[begin].y);
        for (size_t j = begin + 1; j < end; ++j)
            cairo_line_to(cr, points[j].x, points[j].y);
        cairo_stroke(cr);
    }
    if (anyPoint) {
        // The toolkit's point, a line across the pixel from corner to
        // corner, inks that pixel alone: the points are filled as whole
        // pixels, all at once.
        const double o = context->OffsetEnabled() ? 0.5 : 0;
        cairo_new_path(cr);
        for (size_t i = 0; i < starts.size(); ++i) {
            const size_t end = i + 1 < starts.size() ? starts[i + 1] : points.size();
            if (end - starts[i] == 1)
                cairo_rectangle(cr, points[starts[i]].x - o, points[starts[i]].y - o, 1, 1);
        }
        cairo_fill(cr);
    }
    cairo_restore(cr);
}
