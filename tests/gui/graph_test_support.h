#pragma once

// Data sets built in memory and a top-level window holding a graph, for the
// graph's tests. The graph tests need only windows, not the whole program.

#include "logfile/records.h"
#include "views/plot_ctrl.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <memory>
#include <vector>

/// A header, a parameter record of channel "CH1" and a common record whose
/// fields decide compatibility.
struct SetTraits
{
    wxString identifier = "Site 7";
    wxString tagNo = "T01";
    wxString diameter = "114.3";
    wxString fluid = "Water";
    wxString units = "m3/h";
    wxString interval = "10";
};

/// One column per entry of `columns` (channel "CH1", the given unit), at
/// `interval` seconds from `start`.
ChanSetPtr MakeSet(const std::vector<std::vector<double>>& columns, double interval,
                   const wxDateTime& start, const SetTraits& traits = SetTraits(),
                   const std::vector<wxString>& units = {});

/// A frame of a fixed size holding one graph that fills it.
class GraphWindow
{
public:
    explicit GraphWindow(const wxSize& size = wxSize(800, 600));
    ~GraphWindow();
    GraphWindow(const GraphWindow&) = delete;
    GraphWindow& operator=(const GraphWindow&) = delete;

    PlotCtrl* Graph() const { return m_graph; }
    wxFrame* Frame() const { return m_frame; }

    /// Puts the series of `set` (all shown) on the graph and fits it.
    std::vector<PlotLayerPtr> Show(const ChanSetPtr& set, int number = 1);
    /// The graph drawn as the window draws it (background, then layers).
    wxImage Render() const;

private:
    wxFrame* m_frame = nullptr;
    PlotCtrl* m_graph = nullptr;
};

/// Lets pending events and idle processing run.
void PumpEvents();
/// Pumps events until `window`'s client size has stayed the same over a few
/// rounds with nothing pending (at most a few seconds): a scrollbar that
/// appeared resizes the window only once the toolkit has laid it out, which
/// a loaded machine may not have done within PumpEvents().
void SettleLayout(wxWindow& window);

/// Local time is UTC from here on, for the figures written in UTC.
void UseUtcAsLocalTime();

/// Loads the page panels from the source tree once, for tests that build a
/// detail book without starting the program.
bool LoadPanels();
