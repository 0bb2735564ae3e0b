#include "plot_ctrl.h"

wxIMPLEMENT_DYNAMIC_CLASS(PlotCtrl, wxScrolledWindow);

// Nothing is plotted yet, so there is nothing to print.
bool PlotCtrl::IsPrintable() const
{
    return false;
}

void PlotCtrl::PrintTo(wxDC&, bool)
{
}
