/*
 * Builds measurement sets in memory and shows them in a real window, so graph tests can inspect
 * layers or rendered pixels without a log file. A set from MakeSet goes to GraphWindow::Show,
 * which turns its columns into scales and layers on the window's graph; Render then draws those
 * layers into an image. Window changes take effect through the event loop, so the helpers pump it
 * themselves.
 */
#include "graph_test_support.h"

#include "views/graph_fill.h"
#include "views/plot_layer.h"
#include "views/plot_scale.h"
#include "views/time_scale.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>

ChanSetPtr MakeSet(const std::vector<std::vector<double>>& columns, double interval,
                   const wxDateTime& start, const SetTraits& traits,
                   const std::vector<wxString>& units)
{
    auto data = std::make_shared<MeasurementData>();
    data->start = start;
    data->interval = interval;
    for (size_t c = 0; c < columns.size(); ++c) {
        DataColumn column;
        // Columns beyond the end of `units` fall back to m3/h; `traits.units` goes only into the
        // parameter record.
        const wxString unit = c < units.size() ? units[c] : wxString("m3/h");
        column.unit = FieldValue(unit);
        column.channel = FieldValue("CH1");
        column.heading = wxString::Format("CH1:Q%zu[%s]", c + 1, unit);
        for (double v : columns[c])
            column.AppendNumber(v);
        // Each pass overwrites the count, so the last column's length stands: pass columns of
        // equal length.
        data->rows = uint32_t(columns[c].size());
        data->columns.push_back(std::move(column));
    }
    auto header = std::make_shared<HeaderRec>();
    header->identifier = traits.identifier;
    header->tagNo = traits.tagNo;
    auto param = std::make_shared<ParameterRec>();
    param->channel = FieldValue("CH1");
    param->outsideDiameter =
        ParamEntry(FieldValue("OUTSIDE DIAMETER"), FieldValue(traits.diameter), FieldValue("mm"));
    param->fluid = ParamEntry(FieldValue("FLUID"), FieldValue(traits.fluid), FieldValue());
    param->units = ParamEntry(FieldValue("UNITS"), FieldValue(traits.units), FieldValue());
    auto common = std::make_shared<CommonRec>();
    common->interval =
        ParamEntry(FieldValue("INTERVAL"), FieldValue(traits.interval), FieldValue("s"));
    auto set = std::make_shared<ChanSet>();
    set->header = header;
    set->param = param;
    set->common = common;
    set->data = data;
    return set;
}

void PumpEvents()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        // With true, a nested call returns quietly instead of asserting when a yield is already
        // running.
        wxTheApp->Yield(true);
    }
}

void SettleLayout(wxWindow& window)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    wxSize last = window.GetClientSize();
    for (int steady = 0; steady < 3 && std::chrono::steady_clock::now() < deadline;) {
        PumpEvents();
        wxTheApp->ProcessIdle();
        const wxSize now = window.GetClientSize();
        // A resize or a pending event restarts the count: widths 800, 785, 785, 785, 785 after a
        // start at 800 count 1, 0, 1, 2, 3. Reaching the deadline ends the loop without reporting
        // failure.
        steady = now == last && !wxTheApp->Pending() ? steady + 1 : 0;
        last = now;
    }
}

GraphWindow::GraphWindow(const wxSize& size)
{
    m_frame = new wxFrame(nullptr, wxID_ANY, "graph", wxDefaultPosition, size);
    m_graph = new PlotCtrl(m_frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_graph, 1, wxEXPAND);
    m_frame->SetSizer(sizer);
    m_frame->Show();
    m_frame->Layout();
    PumpEvents();
}

GraphWindow::~GraphWindow()
{
    // Destroy() only queues a top-level window for deletion, hence the pumping afterwards; the
    // graph goes with its parent frame.
    m_frame->Destroy();
    PumpEvents();
}

std::vector<PlotLayerPtr> GraphWindow::Show(const ChanSetPtr& set, int number)
{
    std::vector<PlotLayerPtr> layers;
    m_graph->ClearPlot();
    m_graph->SetTimeScale(std::make_shared<TimeScale>("Time", EpochMs(set->data->start)));
    std::map<wxString, PlotScalePtr> axes;
    for (size_t c = 0; c < set->data->columns.size(); ++c) {
        const DataColumn& column = set->data->columns[c];
        // A new unit inserts a null pointer, and the reference stores the new scale in the map.
        // Units m3/h, m/s, m3/h give two scales, the third column widening the first.
        PlotScalePtr& axis = axes[column.unit.Text()];
        if (axis) {
            axis->ExtendRange(column.min, column.max);
        } else {
            axis = std::make_shared<PlotScale>(column);
            m_graph->AddScale(axis);
        }
        layers.push_back(std::make_shared<PlotLayer>(set->data, c, number, axis, true));
        m_graph->AddLayer(layers.back());
    }
    m_graph->Fit();
    PumpEvents();
    return layers;
}

wxImage GraphWindow::Render() const
{
    const wxSize size = m_graph->GetClientSize();
    m_graph->SetScr(size.x, size.y);
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner block releases the bitmap from the DC before it is converted.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        m_graph->DrawLayers(dc);
    }
    return bitmap.ConvertToImage();
}

bool LoadPanels()
{
    // Initialised by the first call only, so a failed load is remembered, not retried.
    static const bool loaded = [] {
        wxXmlResource::Get()->InitAllHandlers();
        return wxXmlResource::Get()->Load(wxString(DRAV_SOURCE_DIR) + "/resources/xrc/panels.xrc");
    }();
    return loaded;
}

void UseUtcAsLocalTime()
{
#ifdef _WIN32
    _putenv_s("TZ", "UTC");
    _tzset();
#else
    setenv("TZ", "UTC", 1);
    tzset();
#endif
}
