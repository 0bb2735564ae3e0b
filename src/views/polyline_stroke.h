#pragma once

// Stroking long polylines with the context's pen, as dc.DrawLines() and
// dc.DrawPoint() draw them. Where the context draws through cairo, the
// toolkit first builds a path of its own for each (a context of its own
// with it) and copies it into the context, which costs about a third as
// much as the stroking of a long line, and more than a short one; here the
// points go straight into the context. Elsewhere, and for any pen or
// context this does not reproduce exactly, it is the toolkit's own
// drawing.

#include <cstddef>
#include <vector>

class wxDC;
class wxPoint;

/// Draws the pieces [starts[i], starts[i + 1]) of `points` (the last one
/// up to the end): a piece of one point as dc.DrawPoint(), longer ones as
/// dc.DrawLines(). `starts` ascends from 0.
void StrokePolylines(wxDC& dc, const std::vector<wxPoint>& points,
                     const std::vector<size_t>& starts);

/// The toolkit's own drawing of the same pieces, one call each.
void DrawPiecesOneByOne(wxDC& dc, const std::vector<wxPoint>& points,
                        const std::vector<size_t>& starts);
