#pragma once

#include <wx/gdicmn.h>

/// A stored size, or three quarters of the display's client area in each
/// direction when both stored values are 0.
wxSize InitialFrameSize(long storedWidth, long storedHeight, const wxRect& clientArea);

/// Moves a frame up or left so that it ends one pixel inside the client
/// area's right and bottom edges; it is never moved down or right.
wxPoint KeepOnDisplay(const wxPoint& position, const wxSize& size, const wxRect& clientArea);

/// Sets the minimum size, the size and the kept-on-display position.
class wxTopLevelWindow;
void PlaceFrame(wxTopLevelWindow* frame, const wxSize& size);
