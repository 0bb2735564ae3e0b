#include "dravdata_app.h"

wxIMPLEMENT_APP(DravDataApp);
