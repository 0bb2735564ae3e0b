/*
 * Works out a frame's size and position from the display's client area and applies them.
 */
#include "app/frame_geometry.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>

wxSize InitialFrameSize(long storedWidth, long storedHeight, const wxRect& clientArea)
{
    // Both must be 0: a 1600 by 1000 area then gives 1200 by 750.
    if (storedWidth == 0 && storedHeight == 0)
        return wxSize(clientArea.width * 3 / 4, clientArea.height * 3 / 4);
    return wxSize(int(storedWidth), int(storedHeight));
}

wxPoint KeepOnDisplay(const wxPoint& position, const wxSize& size, const wxRect& clientArea)
{
    // With an area from 0 to 1920, a frame 800 wide gets x 1119 at most.
    return wxPoint(std::min(position.x, clientArea.x + clientArea.width - size.x - 1),
                   std::min(position.y, clientArea.y + clientArea.height - size.y - 1));
}

void PlaceFrame(wxTopLevelWindow* frame, const wxSize& size)
{
    frame->SetMinSize(wxSize(320, 240));
    frame->SetSize(size);
    frame->Move(KeepOnDisplay(frame->GetPosition(), size, wxGetClientDisplayRect()));
}
