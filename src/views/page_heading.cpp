#include "views/page_heading.h"

#include <wx/control.h>
#include <wx/dc.h>

#include <algorithm>

int DrawPageHeading(wxDC& dc, int width, const PageHeading& heading)
{
    if (heading.Empty() || width <= 0)
        return 0;
    // The series legends' font, so the heading matches the page.
    const wxFont normal = *wxNORMAL_FONT;
    const wxFont bold = normal.Bold();
    dc.SetTextForeground(*wxBLACK);

    // A title wider than the page loses its middle rather than running off
    // the paper.
    dc.SetFont(bold);
    const wxString title = wxControl::Ellipsize(heading.title, dc, wxELLIPSIZE_MIDDLE, width);
    wxCoord titleW = 0, titleH = 0;
    if (!title.empty())
        dc.GetTextExtent(title, &titleW, &titleH);
    dc.SetFont(normal);
    const wxString printed = wxControl::Ellipsize(heading.printed, dc, wxELLIPSIZE_END, width);
    wxCoord printedW = 0, printedH = 0;
    if (!printed.empty())
        dc.GetTextExtent(printed, &printedW, &printedH);

    const int line = std::max(titleH, printedH);
    const int space = line; // between title and date on a shared line
    int y = 0;
    if (!title.empty()) {
        dc.SetFont(bold);
        dc.DrawText(title, 0, 0);
        if (printed.empty() || titleW + space + printedW > width)
            y = line;
    }
    if (!printed.empty()) {
        dc.SetFont(normal);
        dc.DrawText(printed, width - printedW, y);
    }
    // Half a line between the heading and the top of the graph.
    return y + line + line / 2;
}
