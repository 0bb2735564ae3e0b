#pragma once

// The notebook of a data set's pages: parameter record, measurements and
// graph. The main frame docks one; every data-set window owns one. Pages are
// panels from the resources, found again by the name of their key window.

#include "views/status_text_sink.h"

#include <wx/aui/auibook.h>

class Grid;
class PlotCtrl;
class PlotListCtrl;

/// The translated page captions, computed once; they are also the pages'
/// identifiers.
struct DetailCaptions
{
    wxString parameters;
    wxString measurements;
    wxString graph;
};
const DetailCaptions& Captions();

class DetailBook : public wxAuiNotebook
{
public:
    explicit DetailBook(wxWindow* parent);
    ~DetailBook() override;

    void ShowParameterPage(bool show);
    void ShowMeasurementPage(bool show);
    void ShowGraphPage(bool show);
    void ShowAllPages();
    bool AllPagesShown() const;
    bool DeleteAllPages() override;

    void CreatePageByCaption(const wxString& caption);
    void SelectPageByCaption(const wxString& caption);
    wxWindow* KeyWindowByCaption(const wxString& caption) const;
    wxWindow* CurrentKeyWindow() const;

    Grid* ParameterGrid() const;
    Grid* MeasurementGrid() const;
    PlotCtrl* Graph() const;
    PlotListCtrl* GraphList() const;

    void SetShowGrid(bool show);
    bool GetShowGrid();
    void SetStatusTextSink(StatusTextSink sink) { m_statusText = std::move(sink); }

    wxString GetHelpTextAtPoint(const wxPoint& point, wxHelpEvent::Origin origin) const override;

private:
    enum class Page
    {
        Parameters,
        Measurements,
        Graph
    };

    wxWindow* KeyWindow(Page page) const;
    wxWindow* CreatePage(Page page);
    void ShowPage(Page page, bool show);
    wxWindow* PanelOf(wxWindow* keyWindow) const;
    void OnPageClose(wxAuiNotebookEvent& event);

    StatusTextSink m_statusText;
    bool m_showGrid = false;
};
