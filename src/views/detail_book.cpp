/*
 * Keeps up to three resource-built pages in a notebook, creating them on demand and destroying
 * them when they are hidden or closed. No page pointers are stored: a page counts as present when
 * its key window is found by name, and its tab caption leads back to the same key window. The
 * grid-line setting and the status text sink must outlast a graph page, so they sit in members and
 * are passed to the next graph created.
 */
#include "views/detail_book.h"

#include "logfile/translate.h"
#include "views/frame_events.h"
#include "views/grid.h"
#include "views/plot_ctrl.h"
#include "views/plot_list_ctrl.h"

#include <wx/log.h>
#include <wx/splitter.h>
#include <wx/xrc/xmlres.h>

namespace {

struct PageKind
{
    const char* panel;
    const char* keyWindow;
};

// Indexed by the numeric value of Page, so the order must match that enum.
constexpr PageKind kPages[] = {
    {"panel_parameters", "grid_parameters"},
    {"panel_measurements", "grid_measurements"},
    {"panel_graph", "plot_graph"},
};

} // namespace

const DetailCaptions& Captions()
{
    // Translated at the first call and then fixed, so the catalogues must be in place before
    // anything asks for a caption.
    static const DetailCaptions captions{Tr("Parameter Record"), Tr("Measurements"), Tr("Graph")};
    return captions;
}

DetailBook::DetailBook(wxWindow* parent)
    : wxAuiNotebook(parent, DetailBookId(), wxDefaultPosition, wxDefaultSize,
                    wxAUI_NB_DEFAULT_STYLE)
{
    // A single page shows no tabs; the strip comes back with the second page.
    SetTabCtrlHeight(0);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &DetailBook::OnPageClose, this);
}

DetailBook::~DetailBook() = default;

wxWindow* DetailBook::KeyWindow(Page page) const
{
    return FindWindow(kPages[static_cast<int>(page)].keyWindow);
}

// Climbs to the direct child of the notebook, because GetPageIndex knows the pages and not the
// controls inside them. Gives null for a null window or one outside this book.
wxWindow* DetailBook::PanelOf(wxWindow* keyWindow) const
{
    wxWindow* window = keyWindow;
    while (window && window->GetParent() != this)
        window = window->GetParent();
    return window;
}

// Can be called repeatedly: a page that already exists is returned as it is. A new page is added
// without being selected, which is left to the callers that want it in front.
wxWindow* DetailBook::CreatePage(Page page)
{
    if (wxWindow* existing = KeyWindow(page))
        return existing;

    const PageKind& kind = kPages[static_cast<int>(page)];
    wxPanel* panel = nullptr;
    {
        // A page the resources do not provide is simply absent.
        wxLogNull quiet;
        panel = wxXmlResource::Get()->LoadPanel(this, kind.panel);
    }
    if (!panel)
        return nullptr;
    wxWindow* key = panel->FindWindow(kind.keyWindow);
    // Without its key window the page could not be found again, so the panel is destroyed instead
    // of being added.
    if (!key) {
        panel->Destroy();
        return nullptr;
    }

    if (auto* grid = dynamic_cast<wxGrid*>(key)) {
        grid->EnableEditing(false);
        grid->SetRowMinimalAcceptableHeight(grid->GetDefaultRowSize());
    }
    // Tested before AddPage, so a count of 1 means the second page is about to arrive; -1 gives
    // the strip its automatic height back.
    if (GetPageCount() == 1)
        SetTabCtrlHeight(-1);

    const DetailCaptions& captions = Captions();
    const wxString& caption = page == Page::Parameters     ? captions.parameters
                              : page == Page::Measurements ? captions.measurements
                                                           : captions.graph;
    AddPage(panel, caption, false);

    if (page == Page::Graph) {
        if (auto* graph = dynamic_cast<PlotCtrl*>(key)) {
            graph->SetStatusTextSink(m_statusText);
            graph->SetShowGrid(m_showGrid);
        }
        if (wxWindow* list = panel->FindWindow("list_graph")) {
            list->SetFont(list->GetFont());
            // The list's width follows its font: with an average character width of 7 pixels the
            // sash lands at 224.
            if (auto* split = dynamic_cast<wxSplitterWindow*>(panel->FindWindow("split_graph")))
                split->SetSashPosition(32 * list->GetCharWidth(), true);
        }
    }
    return key;
}

// Showing creates the page if needed and brings it to the front; hiding destroys it, so its
// contents must be filled again after the next show.
void DetailBook::ShowPage(Page page, bool show)
{
    if (show) {
        if (wxWindow* key = CreatePage(page)) {
            const int index = GetPageIndex(PanelOf(key));
            if (index != wxNOT_FOUND)
                SetSelection(index);
        }
        return;
    }
    if (wxWindow* key = KeyWindow(page)) {
        // The live graph holds the current setting, so it is read before the page and its control
        // are gone.
        if (page == Page::Graph)
            m_showGrid = static_cast<PlotCtrl*>(key)->GetShowGrid();
        const int index = GetPageIndex(PanelOf(key));
        if (index != wxNOT_FOUND)
            DeletePage(index);
    }
}

void DetailBook::ShowParameterPage(bool show)
{
    ShowPage(Page::Parameters, show);
}
void DetailBook::ShowMeasurementPage(bool show)
{
    ShowPage(Page::Measurements, show);
}
void DetailBook::ShowGraphPage(bool show)
{
    ShowPage(Page::Graph, show);
}

void DetailBook::ShowAllPages()
{
    CreatePage(Page::Parameters);
    CreatePage(Page::Measurements);
    CreatePage(Page::Graph);
}

bool DetailBook::AllPagesShown() const
{
    return KeyWindow(Page::Parameters) && KeyWindow(Page::Measurements) && KeyWindow(Page::Graph);
}

bool DetailBook::DeleteAllPages()
{
    if (PlotCtrl* graph = Graph())
        m_showGrid = graph->GetShowGrid();
    // The later pages move down after each deletion, so index 0 is the next one until the book is
    // empty.
    while (GetPageCount() > 0)
        DeletePage(0);
    return true;
}

void DetailBook::CreatePageByCaption(const wxString& caption)
{
    const DetailCaptions& captions = Captions();
    if (caption == captions.parameters)
        CreatePage(Page::Parameters);
    else if (caption == captions.measurements)
        CreatePage(Page::Measurements);
    else if (caption == captions.graph)
        CreatePage(Page::Graph);
}

void DetailBook::SelectPageByCaption(const wxString& caption)
{
    CreatePageByCaption(caption);
    // Null for an unknown caption or a page the resources lack; the selection then stays as it
    // was.
    if (wxWindow* key = KeyWindowByCaption(caption)) {
        const int index = GetPageIndex(PanelOf(key));
        if (index != wxNOT_FOUND)
            SetSelection(index);
    }
}

wxWindow* DetailBook::KeyWindowByCaption(const wxString& caption) const
{
    const DetailCaptions& captions = Captions();
    if (caption == captions.parameters)
        return KeyWindow(Page::Parameters);
    if (caption == captions.measurements)
        return KeyWindow(Page::Measurements);
    if (caption == captions.graph)
        return KeyWindow(Page::Graph);
    return nullptr;
}

// Identifies the page by its tab text, so a tab renamed to anything but one of the captions would
// give null here.
wxWindow* DetailBook::CurrentKeyWindow() const
{
    const int selected = GetSelection();
    return selected == wxNOT_FOUND ? nullptr : KeyWindowByCaption(GetPageText(selected));
}

Grid* DetailBook::ParameterGrid() const
{
    return dynamic_cast<Grid*>(KeyWindow(Page::Parameters));
}
Grid* DetailBook::MeasurementGrid() const
{
    return dynamic_cast<Grid*>(KeyWindow(Page::Measurements));
}
PlotCtrl* DetailBook::Graph() const
{
    return dynamic_cast<PlotCtrl*>(KeyWindow(Page::Graph));
}

PlotListCtrl* DetailBook::GraphList() const
{
    return KeyWindow(Page::Graph) ? dynamic_cast<PlotListCtrl*>(FindWindow("list_graph")) : nullptr;
}

void DetailBook::SetShowGrid(bool show)
{
    m_showGrid = show;
    if (PlotCtrl* graph = Graph())
        graph->SetShowGrid(show);
}

// Asks the graph first and stores the answer, so the member is brought up to date while a graph
// exists and serves as the fallback when none does.
bool DetailBook::GetShowGrid()
{
    if (PlotCtrl* graph = Graph())
        m_showGrid = graph->GetShowGrid();
    return m_showGrid;
}

wxString DetailBook::GetHelpTextAtPoint(const wxPoint&, wxHelpEvent::Origin) const
{
    const int selected = GetSelection();
    return selected == wxNOT_FOUND ? wxString() : GetPage(selected)->GetHelpText();
}

// Runs before the notebook removes the page, so the graph can still be asked for its setting.
void DetailBook::OnPageClose(wxAuiNotebookEvent& event)
{
    const int index = event.GetSelection();
    if (index != wxNOT_FOUND && GetPageText(index) == Captions().graph) {
        if (PlotCtrl* graph = Graph())
            m_showGrid = graph->GetShowGrid();
    }
    // The closing page is still counted: 2 means one page will remain, and a single page shows no
    // strip.
    if (GetPageCount() == 2)
        SetTabCtrlHeight(0);
    event.Skip();
}
