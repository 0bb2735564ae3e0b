#pragma once

// Clipping of a line segment to a rectangle (Cohen-Sutherland). Keeps the
// coordinates handed to the drawing context small: a zoomed-in series can
// lie millions of pixels outside the window.

#include <wx/gdicmn.h>

/// A clip rectangle in drawing coordinates, its edges included.
struct ClipBox
{
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;

    /// The pixels of `rect` (right and bottom edges at x + width - 1 and
    /// y + height - 1), widened on every side by `slack`.
    static ClipBox Of(const wxRect& rect, double slack = 0);
    bool Contains(double x, double y) const
    {
        return x >= xmin && x <= xmax && y >= ymin && y <= ymax;
    }
};

/// Clips the segment (x0, y0)-(x1, y1) to `box`. Returns false when the
/// segment lies entirely outside; otherwise the end points are moved onto
/// the box where they were outside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, const ClipBox& box);
/// The same for the pixels of `rect`.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, const wxRect& rect);
