#include "views/polyline_stroke.h"

#include <wx/dc.h>

void StrokePolyline(wxDC& dc, const wxPoint* points, size_t count)
{
    dc.DrawLines(int(count), points);
}
