#pragma once

// The heading line of a printed graph: what was printed and when, so that a
// page filed with a report still says where it came from.

#include <wx/string.h>

class wxDC;

struct PageHeading
{
    /// File, data set, channel, start and stop; left-aligned, in bold.
    wxString title;
    /// The date of printing; right-aligned on the same line when there is
    /// room, else on a line of its own.
    wxString printed;

    bool Empty() const { return title.empty() && printed.empty(); }
};

/// Draws `heading` at the logical origin of `dc` within `width` logical
/// units and returns the height it takes, a gap below it included; 0 for an
/// empty heading.
int DrawPageHeading(wxDC& dc, int width, const PageHeading& heading);
