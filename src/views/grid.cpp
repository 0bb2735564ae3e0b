#include "grid.h"

wxIMPLEMENT_DYNAMIC_CLASS(Grid, wxGrid);
