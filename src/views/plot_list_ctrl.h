#pragma once

#include <wx/listctrl.h>

/// The list of plotted series beside the graph, created by the resources
/// under the class name "PlotListCtrl".
class PlotListCtrl : public wxListCtrl
{
public:
    PlotListCtrl() = default;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(PlotListCtrl);
};
