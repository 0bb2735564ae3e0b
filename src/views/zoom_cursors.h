#pragma once

// The three zoom cursors of the graph, drawn by the program: 32 x 32 pixels
// in black, white and transparent, hot spot at (6, 6).

#include <wx/cursor.h>
#include <wx/image.h>

enum class ZoomCursor
{
    Cross,
    Both,
    TimeOnly,
    ValuesOnly
};

/// The picture of a zoom cursor (mask colour marks transparency).
wxImage ZoomCursorImage(ZoomCursor kind);

struct ZoomCursors
{
    ZoomCursors();
    wxCursor both;
    wxCursor timeOnly;
    wxCursor valuesOnly;
};
