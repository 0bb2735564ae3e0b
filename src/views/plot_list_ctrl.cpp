/*
 * Shows the plotted series as rows with a check image and passes each change of that image on to
 * the series' visibility. Rows and m_layers run in parallel: AddRow() appends to both, and
 * OnAllDeleted() empties the layers when the rows go. A click on a check image is turned into an
 * item activation, so it takes the same path as activating the row, through OnActivated() to
 * SetChecked().
 */
#include "views/plot_list_ctrl.h"

#include "logfile/translate.h"
#include "views/check_images.h"
#include "views/plot_layer.h"

#include <wx/imaglist.h>

wxIMPLEMENT_DYNAMIC_CLASS(PlotListCtrl, wxListCtrl);

PlotListCtrl::PlotListCtrl()
{
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &PlotListCtrl::OnActivated, this);
    Bind(wxEVT_LIST_DELETE_ALL_ITEMS, &PlotListCtrl::OnAllDeleted, this);
}

PlotListCtrl::PlotListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style)
    : wxListCtrl(parent, id, pos, size, style)
{
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &PlotListCtrl::OnActivated, this);
    Bind(wxEVT_LIST_DELETE_ALL_ITEMS, &PlotListCtrl::OnAllDeleted, this);
    BindMainWindow();
}

// The toolkit's list empties itself after this destructor has run and would
// call the handlers on members that are gone.
PlotListCtrl::~PlotListCtrl()
{
    Unbind(wxEVT_LIST_ITEM_ACTIVATED, &PlotListCtrl::OnActivated, this);
    Unbind(wxEVT_LIST_DELETE_ALL_ITEMS, &PlotListCtrl::OnAllDeleted, this);
}

// Runs from the second constructor and again from Setup(), since a default-constructed control has
// no window handle yet. m_mainBound keeps the handler from being bound twice, which would toggle a
// row twice per click.
void PlotListCtrl::BindMainWindow()
{
    if (m_mainBound || !GetHandle())
        return;
#ifdef __WXMSW__
    // The system's own list control gets the clicks on its rows itself.
    wxWindow* rows = this;
#else
    // The toolkit's generic list keeps its rows in an inner window, which
    // gets the clicks.
    wxWindow* rows = nullptr;
    // The addresses are compared as plain pointers; if no child matches, the last one is taken.
    for (wxWindow* child : GetChildren())
        if (reinterpret_cast<const void*>(m_mainWin) == static_cast<const void*>(child))
            rows = child;
    if (!rows && !GetChildren().empty())
        rows = GetChildren().back();
    if (!rows)
        return;
#endif
    rows->Bind(wxEVT_LEFT_DOWN, &PlotListCtrl::OnMainLeftDown, this);
    m_mainBound = true;
}

void PlotListCtrl::Setup()
{
    BindMainWindow();
    if (!GetImageList(wxIMAGE_LIST_SMALL)) {
        // The order matters: image 0 is unchecked and image 1 checked, and IsChecked() reads the
        // state back from that index.
        auto* images = new wxImageList(16, 16, true);
        images->Add(CheckBoxBitmap(false));
        images->Add(CheckBoxBitmap(true));
        AssignImageList(images, wxIMAGE_LIST_SMALL);
    }
    if (GetColumnCount() == 0) {
        SetFont(GetFont());
        InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, wxLIST_AUTOSIZE);
        SetColumnWidth(0, GetColumnWidth(0) + 16);
        InsertColumn(1, Tr("Data Set"), wxLIST_FORMAT_CENTRE, wxLIST_AUTOSIZE_USEHEADER);
        InsertColumn(2, Tr("Measurement"), wxLIST_FORMAT_LEFT, 18 * GetCharWidth());
    }
}

void PlotListCtrl::AddRow(int dataSetNo, const wxString& columnName,
                          const std::shared_ptr<PlotLayer>& layer)
{
    // The new row's index equals the index of the layer pushed below. A null layer still takes a
    // slot, so later rows stay aligned.
    const long row = InsertItem(GetItemCount(), wxString(), layer && layer->IsVisible() ? 1 : 0);
    SetItem(row, 1, wxString::Format("%d", dataSetNo));
    SetItem(row, 2, columnName);
    m_layers.push_back(layer);
}

bool PlotListCtrl::IsChecked(long row) const
{
    // The image is the only record of the check state; a row that cannot be read counts as
    // unchecked.
    wxListItem item;
    item.SetId(row);
    item.SetColumn(0);
    item.SetMask(wxLIST_MASK_IMAGE);
    return GetItem(item) && item.GetImage() == 1;
}

void PlotListCtrl::SetChecked(long row, bool checked)
{
    if (row < 0 || row >= GetItemCount())
        return;
    SetItemImage(row, checked ? 1 : 0);
    if (size_t(row) < m_layers.size() && m_layers[size_t(row)])
        m_layers[size_t(row)]->SetVisible(checked);
}

std::shared_ptr<PlotLayer> PlotListCtrl::LayerAt(long row) const
{
    return row >= 0 && size_t(row) < m_layers.size() ? m_layers[size_t(row)] : nullptr;
}

void PlotListCtrl::OnMainLeftDown(wxMouseEvent& event)
{
    int flags = 0;
    const long row = HitTest(event.GetPosition(), flags);
    // Only a hit on the image toggles; a click elsewhere in the row is left to the list.
    if (row != wxNOT_FOUND && (flags & wxLIST_HITTEST_ONITEMICON)) {
        wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, GetId());
        activated.SetEventObject(this);
        activated.SetIndex(row);
        GetEventHandler()->ProcessEvent(activated);
    }
    // Without Skip() the list would not get the click for its own selection handling.
    event.Skip();
}

void PlotListCtrl::OnActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    if (row >= 0 && row < GetItemCount())
        SetChecked(row, !IsChecked(row));
    event.Skip();
}

void PlotListCtrl::OnAllDeleted(wxListEvent& event)
{
    // Releases the layers, so the next AddRow() starts again at index 0 in both lists.
    m_layers.clear();
    event.Skip();
}
