#pragma once

// Clipping of a line segment to a rectangle (Cohen-Sutherland). Keeps the
// coordinates handed to the drawing context small: a zoomed-in series can
// lie millions of pixels outside the window.

#include <wx/gdicmn.h>

/// Clips the segment (x0, y0)-(x1, y1) to the pixels of `rect` (right and
/// bottom edges at x + width - 1 and y + height - 1). Returns false when
/// the segment lies entirely outside; otherwise the end points are moved
/// onto the rectangle where they were outside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, const wxRect& rect);
