#include "docs/dravdata_view.h"

#include "docs/doc_manager.h"
#include "docs/printer.h"
#include "logfile/translate.h"
#include "views/detail_book.h"
#include "views/plot_ctrl.h"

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

/// What the printed page says it shows: the file, the data set and its
/// channel with the time it covers, and when it was printed.
PageHeading HeadingOf(const DravDataView& view)
{
    PageHeading heading;
    const wxString file =
        view.GetDocument() ? view.GetDocument()->GetUserReadableName() : wxString();
    const ChanSetPtr& set = view.Current();
    if (set && set->param && set->data) {
        const MeasurementData& data = *set->data;
        // A file cut short may lack its stop time; its last row has one.
        const wxDateTime stop =
            data.stop.IsValid() || data.rows == 0 ? data.stop : RowTime(data, data.rows - 1);
        const auto when = [](const wxDateTime& t) {
            return t.IsValid() ? t.Format("%x %H:%M:%S") : wxString("?");
        };
        heading.title = wxString::Format(
            Tr("%s, data set %d, channel %s, %s to %s"), file, view.CurrentNumber(),
            set->param->channel.Display(true, true), when(data.start), when(stop));
    } else {
        heading.title = file;
    }
    heading.printed = wxString::Format(Tr("Printed %s"), wxDateTime::Now().Format("%x %H:%M"));
    return heading;
}

} // namespace

void DravDataView::BindPrintCommands()
{
    for (const int id : {int(wxID_PRINT), int(wxID_PREVIEW)})
        Bind(
            wxEVT_UPDATE_UI,
            [this](wxUpdateUIEvent& e) { e.Enable(PrintableGraph(Book()) != nullptr); }, id);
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
    graph->PrintTo(*dc, PrintInColour(*dc), HeadingOf(*this));
}
