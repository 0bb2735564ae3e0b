/*
 * Rebuilds the graph page from a list of data sets. Each matching column becomes one layer, which
 * the plot draws and the series list refers to through the same shared object, and columns with
 * the same unit share a value axis. Plot and list are frozen while they are refilled, so any
 * return after a Freeze needs the matching Thaw.
 */
#include "views/graph_fill.h"

#include "logfile/translate.h"
#include "views/detail_book.h"
#include "views/plot_ctrl.h"
#include "views/plot_layer.h"
#include "views/plot_list_ctrl.h"
#include "views/plot_scale.h"
#include "views/time_scale.h"

#include <map>

bool CompatibleDataSets(const ChanSet& a, const ChanSet& b)
{
    // A set lacking one of these records is compatible with nothing, not even itself, so FillGraph
    // adds no series for it.
    if (!a.header || !b.header || !a.param || !b.param || !a.common || !b.common)
        return false;
    return a.header->identifier == b.header->identifier && a.header->tagNo == b.header->tagNo &&
           a.param->outsideDiameter == b.param->outsideDiameter &&
           a.param->fluid == b.param->fluid && a.param->units == b.param->units &&
           a.common->interval == b.common->interval;
}

double EpochMs(const wxDateTime& when)
{
    return when.IsValid() ? when.GetValue().ToDouble() : 0.0;
}

void FillGraph(DetailBook* book, const ChanSetList* sets, int number, const ChanSetPtr& current)
{
    (void)number; // the current data set is recognised by identity
    PlotCtrl* graph = book ? book->Graph() : nullptr;
    PlotListCtrl* list = book ? book->GraphList() : nullptr;
    if (!graph || !list)
        return;
    graph->Freeze();
    graph->ClearPlot();
    if (!current || !current->data) {
        list->DeleteAllItems();
        list->Refresh();
        graph->Thaw();
        return;
    }
    list->Freeze();
    list->DeleteAllItems();
    list->Setup();

    graph->SetTimeScale(std::make_shared<TimeScale>(Tr("Time"), EpochMs(current->data->start)));
    std::map<wxString, PlotScalePtr> axes;
    // Stands in when no list is given, so the current set goes through the same loop and checks.
    const ChanSetList own{{number, current}};
    for (const ChanSetPair& pair : sets ? *sets : own) {
        const ChanSetPtr& set = pair.second;
        if (!set || !set->data || !set->param || !CompatibleDataSets(*set, *current))
            continue;
        const std::vector<DataColumn>& columns = set->data->columns;
        for (size_t c = 0; c < columns.size(); ++c) {
            const DataColumn& column = columns[c];
            // The table may hold other channels too; only columns of the channel named by this
            // set's own record are plotted.
            if (column.channel.Text() != set->param->channel.Text())
                continue;
            const wxString unit = column.unit.Display(true, true);
            // An unseen unit yields a null pointer here, and its first column then creates the
            // axis; later columns extend it.
            PlotScalePtr& axis = axes[unit];
            if (axis) {
                axis->ExtendRange(column.min, column.max);
            } else {
                axis = std::make_shared<PlotScale>(column);
                graph->AddScale(axis);
            }
            // The last argument compares pointers, so an equal copy of the current set would not
            // count as current.
            auto layer =
                std::make_shared<PlotLayer>(set->data, c, pair.first, axis, set == current);
            graph->AddLayer(layer);
            list->AddRow(pair.first, column.heading, layer);
        }
    }
    graph->Fit();
    list->Thaw();
    graph->Thaw();
}
