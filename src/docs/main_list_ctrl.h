#pragma once

#include <wx/listctrl.h>

/// The list of the selected log file's data sets ("list_main"), created by
/// the resources under the class name "MainListCtrl".
class MainListCtrl : public wxListCtrl
{
public:
    MainListCtrl() = default;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(MainListCtrl);
};
