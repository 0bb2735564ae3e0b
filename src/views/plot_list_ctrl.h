#pragma once

// The list of plotted series beside the graph: one row per series with a
// check box that shows or hides it.

#include <wx/listctrl.h>

#include <memory>
#include <vector>

class PlotLayer;

/// Created by the resources under the class name "PlotListCtrl".
class PlotListCtrl : public wxListCtrl
{
public:
    PlotListCtrl();
    PlotListCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize,
                 long style = wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
    ~PlotListCtrl() override;

    /// Images and columns, made once; run before rows are added.
    void Setup();
    void AddRow(int dataSetNo, const wxString& columnName, const std::shared_ptr<PlotLayer>& layer);
    bool IsChecked(long row) const;
    /// Sets the row's check box and its series' visibility.
    void SetChecked(long row, bool checked);
    std::shared_ptr<PlotLayer> LayerAt(long row) const;
    size_t LayerCount() const { return m_layers.size(); }

private:
    void BindMainWindow();
    void OnMainLeftDown(wxMouseEvent& event);
    void OnActivated(wxListEvent& event);
    void OnAllDeleted(wxListEvent& event);

    std::vector<std::shared_ptr<PlotLayer>> m_layers;
    bool m_mainBound = false;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(PlotListCtrl);
};
