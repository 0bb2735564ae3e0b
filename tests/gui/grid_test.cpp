// The parameter and measurement grids: table texts, the time column, copying,
// the selection rule, the context menu and the fills of a detail book.

#include "shell_fixture.h"

#include "app/core/install_settings.h"
#include "app/main_frame.h"
#include "log_capture.h"
#include "views/detail_book.h"
#include "views/grid.h"
#include "views/grid_fill.h"
#include "views/grid_table.h"
#include "views/param_grid_table.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcsvg.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <functional>
#include <string>

namespace {

// ---------------------------------------------------------------- fixtures

/// One column of a made-up table: its heading and one text per row; a text
/// that reads as a number is stored as the number, any other as a mark.
struct Col
{
    const char* heading;
    std::vector<const char*> cells;
};

std::shared_ptr<MeasurementData> Data(const wxDateTime& start, const wxDateTime& stop,
                                      double interval, const std::vector<Col>& cols)
{
    auto data = std::make_shared<MeasurementData>();
    auto marks = std::make_shared<MarkTable>();
    data->start = start;
    data->stop = stop;
    data->interval = interval;
    for (const Col& col : cols) {
        DataColumn column;
        column.marks = MarkColumn(marks);
        column.heading = col.heading;
        for (const char* cell : col.cells) {
            double v = 0;
            if (wxString(cell).ToCDouble(&v))
                column.AppendNumber(v);
            else
                column.AppendMark(marks->Add(cell).first);
        }
        data->rows = uint32_t(col.cells.size());
        data->columns.push_back(std::move(column));
    }
    return data;
}

wxDateTime At(int day, wxDateTime::Month month, int hour, int min, int sec, int year = 2024)
{
    return wxDateTime(wxDateTime::wxDateTime_t(day), month, year, wxDateTime::wxDateTime_t(hour),
                      wxDateTime::wxDateTime_t(min), wxDateTime::wxDateTime_t(sec));
}

/// Three rows at one second from 14:03:27 on one day.
std::shared_ptr<MeasurementData> SmallData()
{
    return Data(At(5, wxDateTime::Mar, 14, 3, 27), At(5, wxDateTime::Mar, 14, 3, 30), 1.0,
                {{"CH1:Flow[m3/h]", {"12.5", "---", "-0.25"}},
                 {"CH1:Velocity[m/s]", {"1e-07", "E05", ""}},
                 {"CH1:Sound", {"1480", "1481", "1482.5"}}});
}

std::shared_ptr<ParameterRec> Params()
{
    auto param = std::make_shared<ParameterRec>();
    param->channel = FieldValue("CH1");
    param->entries.emplace_back(FieldValue("OUTSIDE DIAMETER"), FieldValue("114.30"),
                                FieldValue("mm"));
    param->entries.emplace_back(FieldValue("FLUID"), FieldValue("Water"), FieldValue(""));
    return param;
}

ChanSetPtr Set(std::shared_ptr<const MeasurementData> data,
               std::shared_ptr<const ParameterRec> param = Params())
{
    auto set = std::make_shared<ChanSet>();
    set->header = std::make_shared<HeaderRec>();
    set->param = std::move(param);
    set->common = std::make_shared<CommonRec>();
    set->data = std::move(data);
    return set;
}

std::unique_ptr<GridTable> TableOn(const std::shared_ptr<const MeasurementData>& data)
{
    return std::make_unique<GridTable>(GridRecord::Of(data));
}

wxString ClipboardText()
{
    wxTextDataObject data;
    if (!wxTheClipboard->Open())
        return "<clipboard not open>";
    const bool got = wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    return got ? data.GetText() : "<no text>";
}

void PutOnClipboard(const wxString& text)
{
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

/// Runs `copy` and reads the clipboard back. The tests run side by side on
/// one display and share its clipboard, so a read that finds another text
/// is tried again, for as long as another program might hold it; a wrong
/// copy fails every time.
wxString CopyAndRead(const std::function<void()>& copy, const wxString& expected)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    wxString text;
    for (int attempt = 0; text != expected && std::chrono::steady_clock::now() < deadline;
         ++attempt) {
        if (attempt > 0)
            wxMilliSleep(50);
        PutOnClipboard("untouched");
        copy();
        text = ClipboardText();
    }
    // The text given up: a clipboard still holding it when the program ends
    // (it may have lost the selection to another test meanwhile) leaks it.
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
    return text;
}

/// Records the message boxes instead of showing them.
struct MessageBoxes : wxModalDialogHook
{
    MessageBoxes() { Register(); }
    ~MessageBoxes() override { Unregister(); }
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        shown.push_back(box ? box->GetCaption() + "|" + box->GetMessage() : dialog->GetTitle());
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
    std::vector<wxString> shown;
};

bool UpdateEnabled(wxWindow* window, int id)
{
    wxUpdateUIEvent event(id);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEventLocally(event);
    return event.GetSetEnabled() && event.GetEnabled();
}

void Pump()
{
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

// ------------------------------------------------------------- table texts

TEST(ParamGridTable, ListsNameAndValueWithUnit)
{
    ParamGridTable table(Params());
    ASSERT_EQ(table.GetNumberRows(), 2);
    ASSERT_EQ(table.GetNumberCols(), 2);
    EXPECT_EQ(table.GetColLabelValue(0), "Name");
    EXPECT_EQ(table.GetColLabelValue(1), "Value");
    EXPECT_EQ(table.GetValue(0, 0), "OUTSIDE DIAMETER");
    // Numbers are shown in the user's notation: significant digits as read.
    EXPECT_EQ(table.GetValue(0, 1), "114.3 mm");
    EXPECT_EQ(table.GetValue(1, 1), "Water ");
    EXPECT_EQ(table.GetTypeName(0, 1), wxGRID_VALUE_STRING);
    EXPECT_FALSE(table.IsEmptyCell(1, 1));
    EXPECT_EQ(table.GetRowLabelValue(1), "2");
}

TEST(GridTable, NumbersWithPercentGAndMarksAsLogged)
{
    const auto table = TableOn(SmallData());
    ASSERT_EQ(table->GetNumberRows(), 3);
    ASSERT_EQ(table->GetNumberCols(), 4);
    EXPECT_EQ(table->GetColLabelValue(0), "Time");
    EXPECT_EQ(table->GetColLabelValue(2), "CH1:Velocity[m/s]");

    struct Case
    {
        int row, col;
        const char* text;
        wxString type;
        bool empty;
    };
    const Case cases[] = {
        {0, 1, "12.5", wxGRID_VALUE_FLOAT, false},
        {2, 1, "-0.25", wxGRID_VALUE_FLOAT, false},
        {0, 2, "1e-07", wxGRID_VALUE_FLOAT, false}, // %g, not the six decimals of the renderer
        {2, 3, "1482.5", wxGRID_VALUE_FLOAT, false},
        {1, 1, "---", wxGRID_VALUE_STRING, false}, // a status mark is shown, as text
        {1, 2, "E05", wxGRID_VALUE_STRING, false}, // an instrument error code likewise
        {2, 2, "", wxGRID_VALUE_STRING, true},     // an empty field is an empty cell
        {0, 0, "14:03:27", wxGRID_VALUE_STRING, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col);
        EXPECT_EQ(table->GetValue(c.row, c.col), c.text);
        EXPECT_EQ(table->GetTypeName(c.row, c.col), c.type);
        EXPECT_EQ(table->IsEmptyCell(c.row, c.col), c.empty);
    }
    EXPECT_TRUE(table->CanGetValueAs(0, 1, wxGRID_VALUE_FLOAT));
    EXPECT_FALSE(table->CanGetValueAs(0, 0, wxGRID_VALUE_FLOAT));
    EXPECT_TRUE(table->CanGetValueAs(0, 0, wxGRID_VALUE_STRING));
    EXPECT_FALSE(table->CanGetValueAs(0, 1, wxGRID_VALUE_NUMBER));
    EXPECT_DOUBLE_EQ(table->GetValueAsDouble(0, 1), 12.5);
    EXPECT_TRUE(std::isnan(table->GetValueAsDouble(1, 1)));
}

TEST(GridTable, SharesTheColumnsOfTheDataSet)
{
    const auto data = SmallData();
    const long before = data.use_count();
    const auto table = TableOn(data);
    EXPECT_EQ(data.use_count(), before + 1);
    EXPECT_EQ(table->Record()->columns.get(), &data->columns);
}

TEST(GridTable, TimeColumn)
{
    // Dates as a user of the C locale reads them (month/day/year); the
    // program shows the notation of the user's language.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
#ifdef _WIN32
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr); // the system's C library has no C.UTF-8
#else
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
#endif

    using M = wxDateTime;
    struct Case
    {
        const char* why;
        wxDateTime start, stop;
        double interval;
        int row;
        const char* expected;
    };
    const wxDateTime t0 = At(5, M::Mar, 14, 3, 27);
    const Case cases[] = {
        {"whole seconds, one day", t0, At(5, M::Mar, 15, 0, 0), 1.0, 2, "14:03:29"},
        {"2 s has no fraction", t0, At(5, M::Mar, 15, 0, 0), 2.0, 1, "14:03:29"},
        {"half seconds get milliseconds", t0, At(5, M::Mar, 15, 0, 0), 0.5, 1, "14:03:27.500"},
        {"even on a whole second", t0, At(5, M::Mar, 15, 0, 0), 0.5, 2, "14:03:28.000"},
        {"quarter seconds", t0, At(5, M::Mar, 15, 0, 0), 0.25, 3, "14:03:27.750"},
        {"2.5 s is fractional too", t0, At(5, M::Mar, 15, 0, 0), 2.5, 1, "14:03:29.500"},
        {"0.1 s rounds half up to whole ms", t0, At(5, M::Mar, 15, 0, 0), 0.1, 3, "14:03:27.300"},
        // The date is shown exactly when start and stop fall on different
        // calendar days.
        {"a whole day from midnight to the last second: no date", At(5, M::Mar, 0, 0, 0),
         At(5, M::Mar, 23, 59, 59), 60.0, 1, "00:01:00"},
        {"3rd to 4th: with date", At(3, M::Mar, 23, 59, 58), At(4, M::Mar, 0, 0, 5), 1.0, 1,
         "03/03/24 23:59:59"},
        {"the date follows the row across midnight", At(3, M::Mar, 23, 59, 58),
         At(4, M::Mar, 0, 0, 5), 1.0, 3, "03/04/24 00:00:01"},
        {"stopping at the next midnight is another day", At(5, M::Mar, 0, 0, 0),
         At(6, M::Mar, 0, 0, 0), 60.0, 1, "03/05/24 00:01:00"},
        // A month of rows would repeat each time of day about 30 times.
        {"same day of the month in another month: with date", t0, At(5, M::Apr, 1, 0, 0), 60.0, 1,
         "03/05/24 14:04:27"},
        {"same day and month a year later: with date", t0, At(5, M::Mar, 14, 3, 30, 2025), 1.0, 1,
         "03/05/24 14:03:28"},
        {"across the new year", At(31, M::Dec, 23, 59, 59, 2023), At(1, M::Jan, 0, 0, 2), 1.0, 2,
         "01/01/24 00:00:01"},
    };
    for (const Case& c : cases) {
        const auto table =
            TableOn(Data(c.start, c.stop, c.interval, {{"Q", {"1", "2", "3", "4"}}}));
        EXPECT_EQ(table->GetValue(c.row, 0).utf8_string(), c.expected) << c.why;
    }
    // The date and the time are separated by exactly one blank.
    const auto dated = TableOn(Data(At(3, M::Mar, 1, 0, 0), At(4, M::Mar, 1, 0, 0), 1.0, {}));
    EXPECT_EQ(dated->TimeFormat(), "%x %H:%M:%S");
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(GridTable, ZeroRowsKeepTheHeadings)
{
    const auto table = TableOn(Data(At(5, wxDateTime::Mar, 14, 0, 0),
                                    At(5, wxDateTime::Mar, 14, 0, 0), 1.0, {{"A", {}}, {"B", {}}}));
    EXPECT_EQ(table->GetNumberRows(), 0);
    ASSERT_EQ(table->GetNumberCols(), 3);
    EXPECT_EQ(table->GetColLabelValue(1), "A");
    EXPECT_EQ(table->GetColLabelValue(2), "B");
}

// -------------------------------------------------------------- the grid

/// A grid whose context menu is recorded instead of shown, and whose cells
/// have the keyboard focus when the test says so.
class RecordingGrid : public Grid
{
public:
    using Grid::Grid;
    std::vector<std::pair<int, wxString>> menuItems;
    int menus = 0;
    bool focus = false;

protected:
    bool CellsHaveFocus() const override { return focus; }
    void PopupContextMenu(wxMenu& menu, const wxPoint&) override
    {
        ++menus;
        menuItems.clear();
        for (const wxMenuItem* item : menu.GetMenuItems())
            menuItems.emplace_back(item->GetId(), item->GetItemLabelText());
    }
};

/// A shown frame with a grid on a 5 × 3 table of known texts.
class GridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, wxSize(700, 400));
        m_grid = new RecordingGrid(m_frame, wxID_ANY);
        m_grid->EnableEditing(false);
        m_data = Data(At(5, wxDateTime::Mar, 14, 0, 0), At(5, wxDateTime::Mar, 14, 0, 4), 1.0,
                      {{"A", {"1", "2", "3", "4", "5"}}, {"B", {"10", "20", "---", "40", "50"}}});
        m_grid->SetTable(new GridTable(GridRecord::Of(m_data)), true, wxGrid::wxGridSelectCells);
        m_frame->Show();
        Pump();
        m_grid->ClearSelection();
    }
    void TearDown() override
    {
        EXPECT_TRUE(m_boxes.shown.empty()) << "unexpected message: " << m_boxes.shown.front();
        m_frame->Destroy();
        Pump();
    }

    /// The text a copy would put on the clipboard; "refused" for none.
    wxString Text() const
    {
        wxString text;
        return m_grid->SelectionText(text) ? text : wxString("refused");
    }

    /// Every selected block, in order.
    std::vector<wxGridBlockCoords> Blocks() const
    {
        std::vector<wxGridBlockCoords> blocks;
        for (const wxGridBlockCoords& b : m_grid->GetSelectedBlocks())
            blocks.push_back(b);
        return blocks;
    }

    // A message box the test does not expect is recorded rather than left
    // waiting for a click.
    MessageBoxes m_boxes;
    wxFrame* m_frame = nullptr;
    RecordingGrid* m_grid = nullptr;
    std::shared_ptr<MeasurementData> m_data;
};

TEST_F(GridTest, NumbersAreDrawnWithSixDecimalsAndMarksAsText)
{
    const auto drawn = [this](int row, int col) {
        const wxString path = wxFileName::CreateTempFileName("gridcell");
        {
            wxSVGFileDC dc(path, 200, 30);
            wxGridCellRendererPtr renderer(m_grid->GetCellRenderer(row, col));
            wxGridCellAttrPtr attr = m_grid->GetOrCreateCellAttrPtr(row, col);
            renderer->Draw(*m_grid, *attr, dc, wxRect(0, 0, 200, 30), row, col, false);
        }
        wxString svg;
        wxFFile(path).ReadAll(&svg);
        wxRemoveFile(path);
        return svg;
    };
    wxGridCellRendererPtr number(m_grid->GetCellRenderer(0, 1));
    auto* floats = dynamic_cast<wxGridCellFloatRenderer*>(number.get());
    ASSERT_NE(floats, nullptr);
    EXPECT_EQ(floats->GetWidth(), -1);
    EXPECT_EQ(floats->GetPrecision(), -1);
    EXPECT_NE(drawn(1, 2).Find(">20.000000<"), wxNOT_FOUND);
    EXPECT_NE(drawn(2, 2).Find(">---<"), wxNOT_FOUND);
    EXPECT_EQ(dynamic_cast<wxGridCellFloatRenderer*>(
                  wxGridCellRendererPtr(m_grid->GetCellRenderer(2, 2)).get()),
              nullptr);

    // What is drawn as 12.500000 is copied as 12.5.
    m_data->columns[0].values[0] = 12.5;
    EXPECT_NE(drawn(0, 1).Find(">12.500000<"), wxNOT_FOUND);
    m_grid->SelectBlock(0, 1, 0, 1);
    EXPECT_EQ(CopyAndRead([this] { m_grid->Copy(); }, "12.5"), "12.5");
}

TEST_F(GridTest, CopyTextOfEachSelectionKind)
{
    struct Case
    {
        const char* why;
        std::function<void(Grid&)> select;
        const char* text;
    };
    const Case cases[] = {
        {"one cell: its value, no newline", [](Grid& g) { g.SelectBlock(2, 2, 2, 2); }, "---"},
        {"a block, row by row", [](Grid& g) { g.SelectBlock(1, 1, 2, 2); }, "2\t20\n3\t---\n"},
        {"rows in the order selected, every column",
         [](Grid& g) {
             g.SelectRow(3);
             g.SelectRow(0, true);
         },
         "14:00:03\t4\t40\n14:00:00\t1\t10\n"},
        {"columns in the order selected, every row",
         [](Grid& g) {
             g.SelectCol(2);
             g.SelectCol(1, true);
         },
         "10\t1\n20\t2\n---\t3\n40\t4\n50\t5\n"},
        {"nothing selected: the current cell, no newline", [](Grid& g) { g.SetGridCursor(4, 0); },
         "14:00:04"},
    };
    for (const Case& c : cases) {
        m_grid->ClearSelection();
        c.select(*m_grid);
        EXPECT_EQ(Text(), c.text) << c.why;
    }
    // The copy puts exactly that text on the clipboard.
    m_grid->SelectBlock(1, 1, 2, 2);
    EXPECT_EQ(CopyAndRead([this] { m_grid->Copy(); }, "2\t20\n3\t---\n"), "2\t20\n3\t---\n");
}

TEST_F(GridTest, MixedSelectionIsRefusedWithAMessage)
{
    // A selection the rule has not collapsed yet, as while the mouse is
    // still down: the later handler swallows the notification.
    m_grid->Bind(wxEVT_GRID_RANGE_SELECTED, [](wxGridRangeSelectEvent&) {});
    m_grid->SelectBlock(0, 1, 1, 1);
    m_grid->SelectRow(3, true);
    ASSERT_EQ(m_grid->Selection().Total(), 2u);

    EXPECT_EQ(Text(), "refused");
    m_grid->Copy();
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0], AppTitle() + "|Copy cannot be used on multiple selections.");

    // Two rows are no mixture.
    m_grid->SelectRow(3);
    m_grid->SelectRow(1, true);
    EXPECT_EQ(Text(), "14:00:03\t4\t40\n14:00:01\t2\t20\n");
    EXPECT_EQ(m_boxes.shown.size(), 1u);
    m_boxes.shown.clear();
}

TEST_F(GridTest, SelectionCollapsesToTheLatestRange)
{
    // Two blocks: the second stays.
    m_grid->SelectBlock(0, 1, 1, 2);
    m_grid->SelectBlock(3, 1, 4, 2, true);
    ASSERT_EQ(Blocks().size(), 1u);
    EXPECT_EQ(Blocks()[0], wxGridBlockCoords(3, 1, 4, 2));

    // A cell, then a whole column dragged from the first row to the last:
    // the column, selected as a column.
    m_grid->SelectBlock(2, 2, 2, 2);
    m_grid->SelectBlock(0, 1, 4, 1, true);
    const wxArrayInt cols = m_grid->GetSelectedCols();
    EXPECT_EQ(std::vector<int>(cols.begin(), cols.end()), std::vector<int>{1});
    EXPECT_EQ(Blocks().size(), 1u);
    EXPECT_FALSE(m_grid->IsInSelection(2, 2));

    // A block, then a whole row: the row.
    m_grid->SelectBlock(0, 1, 1, 2);
    m_grid->SelectBlock(2, 0, 2, 2, true);
    EXPECT_EQ(Blocks().size(), 1u);
    EXPECT_EQ(m_grid->Selection().rowRuns, (std::vector<std::pair<int, int>>{{2, 2}}));

    // Whole rows add up, in the order selected; so do whole columns.
    m_grid->SelectRow(4);
    m_grid->SelectRow(1, true);
    m_grid->SelectRow(2, true);
    EXPECT_EQ(m_grid->Selection().RowCount(), 3u);
    EXPECT_EQ(Text(), "14:00:04\t5\t50\n14:00:01\t2\t20\n14:00:02\t3\t---\n");
    m_grid->SelectCol(2);
    m_grid->SelectCol(0, true);
    EXPECT_EQ(m_grid->Selection().ColCount(), 2u);

    // A row added to columns is a mixture: only the row is kept.
    m_grid->SelectRow(3, true);
    EXPECT_EQ(m_grid->Selection().Total(), 1u);
    EXPECT_TRUE(m_grid->Selection().HasRow(3));
}

TEST_F(GridTest, DraggingDownAWholeColumnSelectsTheColumn)
{
    // The mouse goes straight to the cell window: a display shared with
    // other tests may put another window under a real pointer.
    wxWindow* cells = m_grid->GetGridWindow();
    const auto mouse = [cells](wxEventType type, const wxPoint& pos, bool down) {
        wxMouseEvent event(type);
        event.SetPosition(pos);
        event.m_leftDown = down;
        event.SetControlDown(true);
        event.SetEventObject(cells);
        cells->GetEventHandler()->ProcessEvent(event);
    };
    const auto centre = [this](int row, int col) {
        const wxRect r = m_grid->CellToRect(row, col);
        return m_grid->CalcScrolledPosition(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
    };
    m_grid->SelectBlock(0, 2, 1, 2);
    mouse(wxEVT_LEFT_DOWN, centre(0, 1), true);
    for (int row = 0; row <= 4; ++row)
        mouse(wxEVT_MOTION, centre(row, 1) + wxPoint(0, 3), true);
    mouse(wxEVT_LEFT_UP, centre(4, 1), false);
    Pump();
    EXPECT_EQ(m_grid->Selection().colRuns, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(m_grid->Selection().Total(), 1u);
    EXPECT_EQ(Text(), "1\n2\n3\n4\n5\n");
}

TEST_F(GridTest, CopyAndSelectAllCommands)
{
    wxCommandEvent copy(wxEVT_MENU, wxID_COPY);
    const auto copyCommand = [this, &copy] {
        m_grid->GetEventHandler()->ProcessEventLocally(copy);
    };

    m_grid->SetGridCursor(1, 1);
    m_grid->focus = false;
    EXPECT_FALSE(UpdateEnabled(m_grid, wxID_COPY)) << "a current cell, the focus elsewhere";
    EXPECT_TRUE(UpdateEnabled(m_grid, wxID_SELECTALL));
    m_grid->focus = true;
    EXPECT_TRUE(UpdateEnabled(m_grid, wxID_COPY)) << "a current cell with the focus";
    EXPECT_EQ(CopyAndRead(copyCommand, "2"), "2");

    m_grid->focus = false;
    m_grid->SelectBlock(0, 0, 0, 0);
    EXPECT_TRUE(UpdateEnabled(m_grid, wxID_COPY)) << "a selection, the focus elsewhere";

    wxCommandEvent selectAll(wxEVT_MENU, wxID_SELECTALL);
    m_grid->GetEventHandler()->ProcessEventLocally(selectAll);
    EXPECT_EQ(m_grid->Selection().RowCount(), 5u);
    const wxString all = "14:00:00\t1\t10\n14:00:01\t2\t20\n14:00:02\t3\t---\n"
                         "14:00:03\t4\t40\n14:00:04\t5\t50\n";
    EXPECT_EQ(CopyAndRead(copyCommand, all), all);

    // An empty table: nothing to select, no current cell to copy.
    m_grid->SetTable(
        new GridTable(GridRecord::Of(Data(At(1, wxDateTime::Jan, 0, 0, 0),
                                          At(1, wxDateTime::Jan, 0, 0, 0), 1.0, {{"A", {}}}))),
        true);
    m_grid->focus = true;
    EXPECT_FALSE(UpdateEnabled(m_grid, wxID_SELECTALL));
    EXPECT_FALSE(UpdateEnabled(m_grid, wxID_COPY));
}

TEST_F(GridTest, ContextMenuSelectsWhatWasClickedUnlessAlreadySelected)
{
    const auto rightClick = [this](wxEventType type, int row, int col) {
        wxGridEvent event(m_grid->GetId(), type, m_grid, row, col, 10, 10);
        m_grid->GetEventHandler()->ProcessEvent(event);
    };

    rightClick(wxEVT_GRID_CELL_RIGHT_CLICK, 3, 2);
    EXPECT_EQ(Blocks(), std::vector<wxGridBlockCoords>{wxGridBlockCoords(3, 2, 3, 2)});
    EXPECT_EQ(m_grid->GetGridCursorCoords(), wxGridCellCoords(3, 2));
    ASSERT_EQ(m_grid->menuItems.size(), 1u);
    EXPECT_EQ(m_grid->menuItems[0].first, wxID_COPY);
    EXPECT_EQ(m_grid->menuItems[0].second, wxGetStockLabel(wxID_COPY, wxSTOCK_NOFLAGS));

    // Inside the selection the selection stays, so the menu copies it.
    m_grid->SelectBlock(0, 0, 2, 1);
    rightClick(wxEVT_GRID_CELL_RIGHT_CLICK, 1, 1);
    EXPECT_EQ(Blocks(), std::vector<wxGridBlockCoords>{wxGridBlockCoords(0, 0, 2, 1)});

    // Row label: that row alone, unless it is one of the selected rows.
    rightClick(wxEVT_GRID_LABEL_RIGHT_CLICK, 4, -1);
    EXPECT_EQ(m_grid->Selection().rowRuns, (std::vector<std::pair<int, int>>{{4, 4}}));
    m_grid->SelectRow(1, true);
    rightClick(wxEVT_GRID_LABEL_RIGHT_CLICK, 1, -1);
    EXPECT_EQ(m_grid->Selection().RowCount(), 2u);

    // Column label likewise.
    rightClick(wxEVT_GRID_LABEL_RIGHT_CLICK, -1, 2);
    EXPECT_EQ(m_grid->Selection().colRuns, (std::vector<std::pair<int, int>>{{2, 2}}));

    // The corner: everything.
    rightClick(wxEVT_GRID_LABEL_RIGHT_CLICK, -1, -1);
    EXPECT_EQ(Blocks(), std::vector<wxGridBlockCoords>{wxGridBlockCoords(0, 0, 4, 2)});
    EXPECT_EQ(m_grid->menus, 6);
}

// Under Wine on the test display, input the toolkit's UI simulator sends
// (SendInput) never reaches the program's windows, even with the frame in
// the foreground; these real-input cases run where the display takes it.
#ifndef _WIN32
TEST_F(GridTest, CopyKeysCopyWholeRowsAndColumnsPosix)
{
    // Typed on the keyboard as the user types them: the toolkit's grid has a
    // Ctrl+C of its own that refuses more than one selected block, and
    // several whole rows or columns are several blocks to it.
    LogCapture log;
    wxUIActionSimulator keyboard;
    const auto press = [&](int key) {
        // Under Xvfb without a window manager the keys go to the window
        // under the pointer.
        m_grid->GetGridWindow()->SetFocus();
        keyboard.MouseMove(m_grid->GetGridWindow()->GetScreenRect().GetPosition() +
                           wxPoint(20, 20));
        Pump();
        keyboard.Char(key, wxMOD_CONTROL);
        Pump();
    };
    const struct
    {
        const char* why;
        std::function<void(Grid&)> select;
        int key;
        const char* text;
    } cases[] = {
        {"rows with Ctrl+C",
         [](Grid& g) {
             g.SelectRow(3);
             g.SelectRow(0, true);
         },
         'c', "14:00:03\t4\t40\n14:00:00\t1\t10\n"},
        {"columns with Ctrl+Insert",
         [](Grid& g) {
             g.SelectCol(2);
             g.SelectCol(1, true);
         },
         WXK_INSERT, "10\t1\n20\t2\n---\t3\n40\t4\n50\t5\n"},
        {"one block with Ctrl+C", [](Grid& g) { g.SelectBlock(1, 1, 2, 2); }, 'c',
         "2\t20\n3\t---\n"},
    };
    for (const auto& c : cases) {
        m_grid->ClearSelection();
        c.select(*m_grid);
        EXPECT_EQ(CopyAndRead([&] { press(c.key); }, c.text), wxString(c.text)) << c.why;
    }
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}
#endif

// ------------------------------------------------- fills of a detail book

class GridFillTest : public ShellTest
{
protected:
    DetailBook* Book() const { return App().Frame()->Book(); }
};

TEST_F(GridFillTest, ParameterGridShowsTheRecordAndEmptiesWithoutOne)
{
    ASSERT_TRUE(Start());
    Grid* grid = Book()->ParameterGrid();
    ASSERT_NE(grid, nullptr);
    FillParameterGrid(Book(), Set(SmallData()));
    ASSERT_EQ(grid->GetNumberRows(), 2);
    EXPECT_EQ(grid->GetColLabelValue(1), "Value");
    EXPECT_EQ(grid->GetCellValue(0, 1), "114.3 mm");
    // The name column fits its longest name.
    const wxFont font = grid->GetDefaultCellFont();
    int w = 0, h = 0;
    grid->GetTextExtent("OUTSIDE DIAMETER", &w, &h, nullptr, nullptr, &font);
    EXPECT_GE(grid->GetColSize(0), w);

    FillParameterGrid(Book(), nullptr);
    EXPECT_EQ(grid->GetTable(), nullptr);
    EXPECT_EQ(grid->GetNumberRows(), 0);
    EXPECT_EQ(grid->GetNumberCols(), 0);
    Pump();
    // Filled again after being emptied.
    FillParameterGrid(Book(), Set(SmallData()));
    EXPECT_EQ(grid->GetNumberRows(), 2);
}

TEST_F(GridFillTest, MeasurementGridSizesFromLabelsAndTheFirstRowOnly)
{
    ASSERT_TRUE(Start());
    Grid* grid = Book()->MeasurementGrid();
    ASSERT_NE(grid, nullptr);
    // A long series: its values are wide, its headings short, and it
    // crosses midnight, so the time column carries the date.
    const wxDateTime start = At(3, wxDateTime::Mar, 23, 0, 0);
    std::vector<const char*> wide(5000, "123456.789");
    auto data = Data(start, start + wxTimeSpan::Hours(2), 0.5,
                     {{"Q", wide}, {"A much longer heading", wide}});
    const ChanSetPtr set = Set(data);
    FillMeasurementGrid(Book(), set);

    ASSERT_EQ(grid->GetNumberRows(), 5000);
    ASSERT_EQ(grid->GetNumberCols(), 3);
    auto* table = dynamic_cast<GridTable*>(grid->GetTable());
    ASSERT_NE(table, nullptr);
    // The table reads the data set's own columns; only the row count is its own.
    EXPECT_EQ(table->Record()->columns.get(), &data->columns);
    EXPECT_EQ(table->Record()->rows, 5000u);

    const wxFont labelFont = grid->GetLabelFont(), cellFont = grid->GetDefaultCellFont();
    const auto width = [grid](const wxString& text, const wxFont& font) {
        int w = 0, h = 0;
        grid->GetTextExtent(text, &w, &h, nullptr, nullptr, &font);
        return w;
    };
    EXPECT_EQ(grid->GetColSize(1), width("Q", labelFont) + 10);
    EXPECT_EQ(grid->GetColSize(2), width("A much longer heading", labelFont) + 10);
    EXPECT_LT(grid->GetColSize(1), width("123456.789000", cellFont));
    EXPECT_GE(grid->GetColSize(0), width(grid->GetCellValue(0, 0), cellFont));

    // Zero rows: the header alone.
    FillMeasurementGrid(Book(), Set(Data(start, start, 1.0, {{"Q", {}}, {"R", {}}})));
    EXPECT_EQ(grid->GetNumberRows(), 0);
    ASSERT_EQ(grid->GetNumberCols(), 3);
    EXPECT_EQ(grid->GetColLabelValue(0), "Time");
    EXPECT_EQ(grid->GetColLabelValue(2), "R");
    Pump();

    // No data set: nothing left.
    const long holders = data.use_count();
    FillMeasurementGrid(Book(), set);
    EXPECT_EQ(data.use_count(), holders + 1);
    FillMeasurementGrid(Book(), nullptr);
    EXPECT_EQ(grid->GetNumberCols(), 0);
    EXPECT_EQ(data.use_count(), holders);
    Pump();

    // Without the page or the book nothing happens.
    Book()->ShowMeasurementPage(false);
    FillMeasurementGrid(Book(), set);
    FillParameterGrid(nullptr, set);
    EXPECT_EQ(data.use_count(), holders);
}

TEST_F(GridFillTest, FrameCommandsReachTheGridOfTheSelectedPage)
{
    MessageBoxes boxes;
    ASSERT_TRUE(Start());
    MainFrame* frame = App().Frame();
    FillMeasurementGrid(Book(), Set(SmallData()));
    Book()->ShowMeasurementPage(true);
    Grid* grid = Book()->MeasurementGrid();
    ASSERT_EQ(Book()->CurrentKeyWindow(), grid);

    grid->SelectBlock(0, 1, 1, 1);
    wxUpdateUIEvent update(wxID_COPY);
    frame->GetEventHandler()->ProcessEvent(update);
    EXPECT_TRUE(update.GetEnabled());

    wxCommandEvent copy(wxEVT_MENU, wxID_COPY);
    EXPECT_EQ(CopyAndRead([&] { frame->GetEventHandler()->ProcessEvent(copy); }, "12.5\n---\n"),
              "12.5\n---\n");

    // The message box of a mixed selection carries the program's title.
    grid->Bind(wxEVT_GRID_RANGE_SELECTED, [](wxGridRangeSelectEvent&) {});
    grid->SelectRow(2, true);
    ASSERT_TRUE(boxes.shown.empty());
    frame->GetEventHandler()->ProcessEvent(copy);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_FALSE(AppTitle().empty());
    EXPECT_TRUE(boxes.shown[0].StartsWith(AppTitle() + "|"));

    // Without a table there is nothing to copy or select.
    FillMeasurementGrid(Book(), nullptr);
    wxUpdateUIEvent selectAll(wxID_SELECTALL), copyUpdate(wxID_COPY);
    frame->GetEventHandler()->ProcessEvent(selectAll);
    frame->GetEventHandler()->ProcessEvent(copyUpdate);
    EXPECT_FALSE(selectAll.GetEnabled());
    EXPECT_FALSE(copyUpdate.GetEnabled());
}

} // namespace
