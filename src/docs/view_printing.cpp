#include "dravdata_view.h"

#include "detail_book.h"
#include "doc_manager.h"
#include "plot_ctrl.h"
#include "printer.h"

// Printing of the graph page's graph.

namespace {

PlotCtrl* PrintableGraph(const DetailBook* book)
{
    PlotCtrl* graph = book ? book->Graph() : nullptr;
    return graph && graph->IsPrintable() ? graph : nullptr;
}

bool PrintInColour(wxDC& dc)
{
    if (const std::optional<bool> colour = PrinterDcColour(dc))
        return *colour;
    // A preview draws on a memory context; it shows what the shared print
    // settings would print.
    DocManager* manager = DocManager::Get();
    return manager ? manager->PrintDialogData().GetPrintData().GetColour() : true;
}

} // namespace

void DravDataView::BindPrintCommands()
{
    for (const int id : {int(wxID_PRINT), int(wxID_PREVIEW)})
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(PrintableGraph(Book()) != nullptr); }, id);
}

wxPrintout* DravDataView::OnCreatePrintout()
{
    // The document printout draws one page through OnDraw, its context
    // scaled by printer over screen resolution, reduced further for the
    // smaller bitmap of a preview.
    return new wxDocPrintout(this, wxString());
}

void DravDataView::OnDraw(wxDC* dc)
{
    PlotCtrl* graph = Book() ? Book()->Graph() : nullptr;
    if (!dc || !graph)
        return;
    graph->PrintTo(*dc, PrintInColour(*dc));
}
