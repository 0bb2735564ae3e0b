/*
 * Draws each piece with one call on the context: a single point as a point, longer pieces as
 * connected lines, an empty piece not at all.
 */
#include "views/polyline_stroke.h"

#include <wx/dc.h>

void DrawPiecesOneByOne(wxDC& dc, const std::vector<wxPoint>& points,
                        const std::vector<size_t>& starts)
{
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t begin = starts[i];
        const size_t end = i + 1 < starts.size() ? starts[i + 1] : points.size();
        if (end - begin == 1)
            dc.DrawPoint(points[begin]);
        else if (end > begin)
            dc.DrawLines(int(end - begin), points.data() + begin);
    }
}
