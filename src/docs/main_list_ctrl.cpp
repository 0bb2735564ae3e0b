#include "main_list_ctrl.h"

wxIMPLEMENT_DYNAMIC_CLASS(MainListCtrl, wxListCtrl);
