#pragma once

#include <wx/cursor.h>
#include <wx/image.h>

/// The picture of the cursor while data sets are dragged: the arrow pointer
/// at the top left, below it one sheet of paper (one data set) or two
/// stacked sheets (several). 32 x 32, transparent, hot spot top left.
wxImage DragCursorImage(bool several);
wxCursor DragCursor(bool several);
