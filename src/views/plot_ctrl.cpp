#include "plot_ctrl.h"

wxIMPLEMENT_DYNAMIC_CLASS(PlotCtrl, wxScrolledWindow);
