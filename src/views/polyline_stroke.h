#pragma once

// Stroking a long polyline with the context's pen, as dc.DrawLines() does.
// Where the context draws through cairo, the toolkit first builds a path
// of its own from the points and copies it into the context, which costs
// about a third as much as the stroking; here the points go straight into
// the context. Elsewhere, and for any pen or context this does not
// reproduce exactly, it is dc.DrawLines().

#include <cstddef>

class wxDC;
class wxPoint;

void StrokePolyline(wxDC& dc, const wxPoint* points, size_t count);
