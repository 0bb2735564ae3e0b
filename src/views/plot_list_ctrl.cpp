#include "plot_list_ctrl.h"

wxIMPLEMENT_DYNAMIC_CLASS(PlotListCtrl, wxListCtrl);
