#include "dravdata_view.h"

// Printing of the graph; the commands stay off until the graph can draw.

void DravDataView::BindPrintCommands()
{
}

wxPrintout* DravDataView::OnCreatePrintout()
{
    return nullptr;
}

void DravDataView::OnDraw(wxDC*)
{
}
