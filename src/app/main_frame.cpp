/*
 * Builds the main window from its resource, docks its parts as panes and connects the menu
 * commands to them. The constructor works in stages: load the frame, add the panes, remember the
 * default layout, then lay the user's saved layout over it. The destructor stores the layout, the
 * size and the open detail pages for the next run. In between, the handlers keep the detail pane,
 * its notebook pages and the View menu's check marks in step, and changes to panes take effect on
 * screen with m_aui.Update().
 */
#include "app/main_frame.h"

#include "app/about_dlg.h"
#include "app/app_icons.h"
#include "app/core/config_keys.h"
#include "app/core/install_settings.h"
#include "app/detail_commands.h"
#include "app/document_download.h"
#include "app/file_drop_target.h"
#include "app/frame_commands.h"
#include "app/frame_geometry.h"
#include "app/options_dlg.h"
#include "app/resource_texts.h"
#include "comm/terminal_launch.h"
#include "docs/doc_tree_data.h"
#include "docs/dravdata_view.h"
#include "docs/main_list_ctrl.h"
#include "docs/main_window.h"
#include "logfile/translate.h"
#include "views/command_ids.h"
#include "views/detail_book.h"
#include "views/graph_fill.h"
#include "views/grid_fill.h"

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/translation.h>
#include <wx/treectrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

namespace {

// The pane captions, looked up in the user's language whenever they are set.
// The tool bar is called as the View menu item that shows it (without its
// mnemonic), the tree as its root entry, so each reads the same everywhere.
struct PaneCaption
{
    // Must equal the name given to the pane when it was added, since GetPane finds it by this
    // text.
    const char* pane;
    // wxTRANSLATE only marks the text for the message catalogue; the lookup happens in
    // ApplyPaneCaptions.
    const char* caption;
};
const PaneCaption kPaneCaptions[] = {
    {"tb", wxTRANSLATE("&Toolbar")},
    {"doctree", wxTRANSLATE("Log files")},
    {"detail", wxTRANSLATE("Data Set Details")},
};

} // namespace

MainFrame::MainFrame(wxDocManager* manager)
{
    // The resource creates the frame itself; the document manager is what
    // the base class's own creation would have remembered.
    m_docManager = manager;
    SetMainWindow(this);

    m_loaded = wxXmlResource::Get()->LoadFrame(this, nullptr, "frame_main");
    // m_book is still null at this point. With m_loaded false the destructor skips SaveSettings,
    // which would use it.
    if (!m_loaded)
        return;
    ExpandResourceTexts(this);
    SetIcons(AppIcons());

    m_aui.SetDockSizeConstraint(0.3, 0.6);
    m_aui.SetManagedWindow(this);
    AddPanes();

    m_book = new DetailBook(this);
    // The pane follows its pages: shown with them, hidden with the last.
    BindDetailCommands(*this, *m_book, [this](bool shown) {
        wxAuiPaneInfo& pane = m_aui.GetPane("detail");
        if (shown)
            pane.Show();
        else if (m_book->GetPageCount() == 0)
            pane.Hide();
        m_aui.Update();
    });
    ApplyDetailSettings();

    const long height = cfg::height.Read();
    const long width = cfg::width.Read();
    const wxSize size = InitialFrameSize(width, height, wxGetClientDisplayRect());
    // The detail pane asks for half the frame's height: 400 for a frame 800 high.
    m_aui.AddPane(m_book, wxAuiPaneInfo().Name("detail").Bottom().BestSize(size.x, size.y / 2));
    PlaceFrame(this, size);

    if (wxMenuBar* bar = GetMenuBar()) {
        // The history lists the recent files in the first menu of the bar.
        if (bar->GetMenuCount() > 0 && manager->GetFileHistory())
            manager->GetFileHistory()->UseMenu(bar->GetMenu(0));
    }

    ApplyPaneCaptions();
    m_aui.Update();
    // Taken before the saved layout is loaded, so it holds the built-in arrangement that
    // OnRestoreLayout goes back to.
    m_defaultLayout = m_aui.SavePerspective();
    // A layout stored under another version number is ignored, which leaves the default
    // arrangement in place.
    if (cfg::perspective_ver.Read() == cfg::LayoutVersion) {
        // A saved layout carries the captions of the language it was saved
        // in; the user's language of this run wins.
        m_aui.LoadPerspective(cfg::perspective.Read(), false);
        ApplyPaneCaptions();
        // LoadPerspective was told not to update, so the layout and its captions appear together
        // here.
        m_aui.Update();
    }

    // The window takes ownership of the drop target.
    SetDropTarget(new FileDropTarget(manager));

    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnCloseWindow, this);
    Bind(wxEVT_ACTIVATE, &MainFrame::OnActivate, this);
    Bind(wxEVT_TREE_SEL_CHANGED, &MainFrame::OnTreeSelChanged, this);
    Bind(wxEVT_AUI_PANE_CLOSE, &MainFrame::OnPaneClose, this);
    Bind(wxEVT_CHAR_HOOK, &MainFrame::OnCharHook, this);
    m_book->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSED, &MainFrame::OnPageClosed, this);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { AboutDlg::Show(this); }, wxID_ABOUT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ShowOptionsDlg(this, kOptionsResourcePage); },
        wxID_PREFERENCES);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ShowOptionsDlg(this, kOptionsSerialPage); },
        cmd::Id(cmd::OptionsSerial));
    Bind(
        wxEVT_MENU, [](wxCommandEvent&) { RunDocumentDownload(); }, wxID_DOWN);
    m_terminal = std::make_unique<TerminalLauncher>(*this);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_terminal->Launch(); }, cmd::Id(cmd::Terminal));
    // Both commands share one pair of handlers, which tell them apart by the event's id.
    for (const char* name : {cmd::ShowToolbar, cmd::ShowDocTree}) {
        Bind(wxEVT_MENU, &MainFrame::OnShowPane, this, cmd::Id(name));
        Bind(wxEVT_UPDATE_UI, &MainFrame::OnUpdateShowPane, this, cmd::Id(name));
    }
    Bind(wxEVT_MENU, &MainFrame::OnRestoreLayout, this, cmd::Id(cmd::RestoreLayout));
}

MainFrame::~MainFrame()
{
    m_terminal.reset(); // lets running terminals go while the frame is whole
    if (m_loaded) {
        // Comes before UnInit, while the manager still knows its panes. UnInit then detaches the
        // manager's event handler from the frame, which must happen before the frame itself is
        // destroyed.
        SaveSettings();
        m_aui.UnInit();
    }
    // Clears the entry only if it is still this frame, so that another registered window is kept.
    if (MainWindow() == this)
        SetMainWindow(nullptr);
}

// A window the resource lacks is skipped, and its pane does not exist then. GetPane answers such a
// name with an entry whose IsOk is false, which ApplyPaneCaptions and OnUpdateShowPane test for.
void MainFrame::AddPanes()
{
    if (auto* toolBar = XRCCTRL(*this, "toolbar_main", wxToolBar)) {
        // The docking manager places the tool bar, not the frame.
        if (GetToolBar() == toolBar)
            SetToolBar(nullptr);
        // The tool bar may dock at the top and the bottom but not at the sides.
        m_aui.AddPane(
            toolBar,
            wxAuiPaneInfo().Name("tb").ToolbarPane().Top().LeftDockable(false).RightDockable(
                false));
    }
    if (wxWindow* tree = FindWindow("tree_docs")) {
        m_aui.AddPane(tree, wxAuiPaneInfo().Name("doctree").Left().BestSize(
                                tree->ConvertDialogToPixels(wxSize(100, 120))));
    }
    // The centre pane gets the space that the docked panes leave.
    if (wxWindow* list = FindWindow("list_main"))
        m_aui.AddPane(list, wxAuiPaneInfo().Name("datasets").CenterPane());
}

void MainFrame::ApplyPaneCaptions()
{
    for (const PaneCaption& entry : kPaneCaptions) {
        wxAuiPaneInfo& pane = m_aui.GetPane(entry.pane);
        // The stripping turns "&Toolbar" into "Toolbar", because a caption would show the
        // ampersand.
        if (pane.IsOk())
            pane.Caption(wxStripMenuCodes(Tr(entry.caption)));
    }
}

// Reopens the detail pages that SaveSettings found open. A key that is false opens nothing here;
// it does not close a page.
void MainFrame::ApplyDetailSettings()
{
    m_book->SetShowGrid(cfg::plot_grid.Read());
    if (cfg::preview_param.Read())
        m_book->ShowParameterPage(true);
    if (cfg::preview_table.Read())
        m_book->ShowMeasurementPage(true);
    if (cfg::preview_graph.Read())
        m_book->ShowGraphPage(true);
}

void MainFrame::SaveSettings()
{
    const DetailCaptions& captions = Captions();
    // The version is stored with the layout, so the constructor accepts the layout in the next
    // run.
    cfg::perspective_ver.Write(cfg::LayoutVersion);
    cfg::perspective.Write(m_aui.SavePerspective());
    // A page counts as open when the notebook has a window under its caption; there is no separate
    // flag to keep in step.
    cfg::preview_param.Write(m_book->KeyWindowByCaption(captions.parameters) != nullptr);
    cfg::preview_table.Write(m_book->KeyWindowByCaption(captions.measurements) != nullptr);
    cfg::preview_graph.Write(m_book->KeyWindowByCaption(captions.graph) != nullptr);
    const wxSize size = GetSize();
    cfg::width.Write(size.x);
    cfg::height.Write(size.y);
    cfg::plot_grid.Write(m_book->GetShowGrid());
}

void MainFrame::OnCloseWindow(wxCloseEvent& event)
{
    // When the close cannot be vetoed, Clear is told to force it and the documents cannot stop it.
    // Otherwise one document that refuses, for example because the user cancels saving, keeps the
    // frame open.
    if (m_docManager && !m_docManager->Clear(!event.CanVeto())) {
        event.Veto();
        return;
    }
    // Lets the default handling go on and destroy the frame.
    event.Skip();
}

void MainFrame::OnActivate(wxActivateEvent& event)
{
    // Passes the activation on to the view of the selected tree entry. Without a selection, or
    // with an entry that has no view, nothing changes.
    if (event.GetActive()) {
        if (auto* tree = XRCCTRL(*this, "tree_docs", wxTreeCtrl)) {
            const wxTreeItemId selected = tree->GetSelection();
            auto* data = selected.IsOk()
                             ? dynamic_cast<DocTreeDataBase*>(tree->GetItemData(selected))
                             : nullptr;
            if (data && data->View())
                data->View()->Activate(true);
        }
    }
    event.Skip();
}

void MainFrame::OnTreeSelChanged(wxTreeEvent& event)
{
    // Reaches the frame only when no view took it: the newly selected entry
    // still decides what the list, the detail pages and the title show.
    auto* tree = dynamic_cast<wxTreeCtrl*>(event.GetEventObject());
    // Selection events travel up from child windows, so another tree's event could arrive here as
    // well; only the document tree counts.
    if (tree && tree == FindWindow("tree_docs")) {
        const wxTreeItemId item = event.GetItem();
        auto* data =
            item.IsOk() ? dynamic_cast<DocTreeDataBase*>(tree->GetItemData(item)) : nullptr;
        if (data && data->View()) {
            data->View()->ActivateLogFile(true);
        } else {
            // No view stands behind the entry, so the list is cleared, the fill functions get null
            // data and the title falls back to the program's own.
            if (auto* list = XRCCTRL(*this, "list_main", MainListCtrl))
                list->Clear();
            FillParameterGrid(m_book, nullptr);
            FillMeasurementGrid(m_book, nullptr);
            FillGraph(m_book, nullptr, 0, nullptr);
            SetTitle(AppTitle());
        }
    }
    event.Skip();
}

void MainFrame::OnPaneClose(wxAuiManagerEvent& event)
{
    // The counterpart of OnPageClosed: closing the pane deletes its pages, and closing the last
    // page hides the pane.
    if (event.GetPane() && event.GetPane()->name == "detail")
        m_book->DeleteAllPages();
    event.Skip();
}

void MainFrame::OnPageClosed(wxEvent& event)
{
    // The event is sent after the page has gone, so the count no longer includes it.
    if (m_book->GetPageCount() == 0) {
        m_aui.GetPane("detail").Hide();
        m_aui.Update();
    }
    event.Skip();
}

void MainFrame::OnShowPane(wxCommandEvent& event)
{
    // Any id but ShowToolbar means the tree. This holds as long as the constructor binds just
    // these two commands here; a third pane needs its own case, and likewise in OnUpdateShowPane.
    const char* pane = event.GetId() == cmd::Id(cmd::ShowToolbar) ? "tb" : "doctree";
    m_aui.GetPane(pane).Show(event.IsChecked());
    m_aui.Update();
}

void MainFrame::OnUpdateShowPane(wxUpdateUIEvent& event)
{
    const char* pane = event.GetId() == cmd::Id(cmd::ShowToolbar) ? "tb" : "doctree";
    const wxAuiPaneInfo& info = m_aui.GetPane(pane);
    // Reads the pane's real state, so the menu's check mark also follows a pane closed with its
    // own button.
    event.Check(info.IsOk() && info.IsShown());
}

void MainFrame::OnRestoreLayout(wxCommandEvent&)
{
    m_aui.LoadPerspective(m_defaultLayout, true);
    // The layout string covers the arrangement of the panes, not the notebook's pages, so these
    // are brought back separately.
    m_book->ShowAllPages();
    m_aui.GetPane("detail").Show();
    m_aui.Update();
}

void MainFrame::OnCharHook(wxKeyEvent& event)
{
    HandleHelpKey(this, event);
}
