/*
 * Strokes polylines by handing all arguments unchanged to DrawPiecesOneByOne().
 */
#include "views/polyline_stroke.h"

#include <wx/dc.h>

void StrokePolylines(wxDC& dc, const std::vector<wxPoint>& points,
                     const std::vector<size_t>& starts)
{
    DrawPiecesOneByOne(dc, points, starts);
}
