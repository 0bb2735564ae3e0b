#include "shell_fixture.h"

#include "app/core/config_keys.h"
#include "app/core/user_settings.h"
#include "app/main_frame.h"
#include "docs/main_list_ctrl.h"
#include "logfile/log_loader.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include <functional>
#include <set>

#ifdef _WIN32
#include <commctrl.h>
#include <windows.h>
#endif

namespace {

/// The fields of a made-up channel set that the list shows or sorts by.
struct Made
{
    int number;
    const char* channel;
    uint32_t rows;
    // Text, so that a case can also pass something that is no number, such as "---".
    const char* diameter = "100";
    const char* identifier = "";
};

// Gives the set all four of its parts. The common record is there but has none of its fields
// filled in. The data set number is not part of the result: it belongs to the pair that MakeList
// builds around it.
ChanSetPtr MakeSet(const Made& m)
{
    auto header = std::make_shared<HeaderRec>();
    header->identifier = m.identifier;
    auto param = std::make_shared<ParameterRec>();
    param->channel = FieldValue(m.channel);
    param->outsideDiameter =
        ParamEntry(FieldValue("OUTSIDE DIAMETER"), FieldValue(m.diameter), FieldValue("mm"));
    auto data = std::make_shared<MeasurementData>();
    data->rows = m.rows;
    auto set = std::make_shared<ChanSet>();
    set->header = header;
    set->param = param;
    set->common = std::make_shared<CommonRec>();
    set->data = data;
    return set;
}

// Keeps the order given and allows a number to occur more than once, as it does for the channels
// of one data set.
ChanSetList MakeList(std::initializer_list<Made> sets)
{
    ChanSetList list;
    for (const Made& m : sets)
        list.emplace_back(m.number, MakeSet(m));
    return list;
}

class MainListTest : public ShellTest
{
protected:
    // Looks the control up by its resource name at each call. A test that stops and restarts the
    // program thus gets the new window, not a pointer to the old one.
    MainListCtrl* List() const { return XRCCTRL(*App().Frame(), "list_main", MainListCtrl); }

    // Sends the event the control itself would send. ProcessEvent returns only after the handlers
    // ran, so the new order can be checked on the next line without pumping.
    void ClickHeader(int column) const
    {
        wxListEvent click(wxEVT_LIST_COL_CLICK, List()->GetId());
        click.SetEventObject(List());
        click.SetColumn(column);
        List()->GetEventHandler()->ProcessEvent(click);
    }

    /// The header image of every column (-1 for none).
    /// The image each column's header shows, -1 for none.
    std::vector<int> HeaderImages() const
    {
        std::vector<int> images;
        for (int column = 0; column < List()->GetColumnCount(); ++column) {
#ifdef _WIN32
            // The system's list keeps the image number of a column whose
            // image was taken away, and the toolkit reports that number;
            // the column's format tells whether it shows the image. (The
            // header control cannot be asked instead: Wine's list hands a
            // column's image to its header only for LVCFMT_COL_HAS_IMAGES,
            // not for the LVCFMT_IMAGE that Windows and the toolkit use.)
            LVCOLUMNW native{};
            native.mask = LVCF_FMT | LVCF_IMAGE;
            ListView_GetColumn(HWND(List()->GetHWND()), column, &native);
            images.push_back(native.fmt & LVCFMT_IMAGE ? native.iImage : -1);
#else
            wxListItem item;
            item.SetMask(wxLIST_MASK_IMAGE);
            List()->GetColumn(column, item);
            images.push_back(item.GetImage());
#endif
        }
        return images;
    }

    /// One column's texts, in row order.
    std::vector<wxString> Column(int column) const
    {
        std::vector<wxString> texts;
        for (long row = 0; row < List()->GetItemCount(); ++row)
            texts.push_back(List()->GetItemText(row, column));
        return texts;
    }
};

// The expected counterpart of HeaderImages: -1 everywhere but at one column. Comparing against it
// proves both that the indicator is on that column and that it has left the one before. The column
// must be a valid index, since it is not checked here.
std::vector<int> ImageOn(int column, int image)
{
    std::vector<int> images(MainListCtrl::ColumnCount, -1);
    images[column] = image;
    return images;
}

using Texts = std::vector<wxString>;

// Takes 100 pixels at a character width of 7: 100 * 4 / 7 is 57.1, stored as 58, and 58 * 7 / 4 is
// 101.5, restored as 101. For 14 pixels at width 6, 9.3 becomes 10, which gives back 15.
TEST(MainListWidths, StoredInQuarterCharactersRoundedUp)
{
    struct Case
    {
        int charWidth, pixels;
        long stored;
        int restored;
    };
    const Case cases[] = {
        {7, 100, 58, 101}, // rounding up to whole quarters gains a pixel
        {8, 100, 50, 100}, // exact
        {7, 0, 0, 0},
        {6, 14, 10, 15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MainListCtrl::PixelsToStored(c.pixels, c.charWidth), c.stored) << c.pixels;
        EXPECT_EQ(MainListCtrl::StoredToPixels(c.stored, c.charWidth), c.restored) << c.pixels;
    }
    // The stored value is the smallest that gives back at least the width.
    for (int charWidth = 5; charWidth <= 12; ++charWidth) {
        // Starts at 1, because a width of 0 is stored as 0 and leaves no smaller value to try
        // below.
        for (int pixels = 1; pixels <= 300; ++pixels) {
            const long stored = MainListCtrl::PixelsToStored(pixels, charWidth);
            ASSERT_GE(MainListCtrl::StoredToPixels(stored, charWidth), pixels)
                << charWidth << " " << pixels;
            // One quarter less has to fall short. For 100 pixels at width 7, 58 gives back 101 but
            // 57 only 99.
            ASSERT_LT(MainListCtrl::StoredToPixels(stored - 1, charWidth), pixels)
                << charWidth << " " << pixels;
        }
    }
}

// Calls Compare on pairs whose fields disagree about the order, so that a column which looked at
// the wrong field would give the wrong sign.
TEST(MainListCompare, EachColumnComparesItsOwnField)
{
    // Makes sets that differ only in identifier, tag and start time, the fields the first group of
    // checks is about.
    auto header = [](const char* identifier, const char* tag, const wxDateTime& start) {
        ChanSet set;
        auto h = std::make_shared<HeaderRec>();
        h->identifier = identifier;
        h->tagNo = tag;
        auto d = std::make_shared<MeasurementData>();
        d->start = start;
        set.header = h;
        set.data = d;
        set.param = std::make_shared<ParameterRec>();
        set.common = std::make_shared<CommonRec>();
        return std::make_shared<ChanSet>(set);
    };
    const wxDateTime early(1, wxDateTime::Mar, 2009, 10, 0, 0);
    // A single second later, so the comparison has to go down to the seconds.
    const wxDateTime late(1, wxDateTime::Mar, 2009, 10, 0, 1);
    // Identifiers compare by character codes: "B" before "a".
    const ChanSetPair a(2, header("B", "T10", early)), b(1, header("a", "T9", late));
    // Here the number puts a after b, while identifier, tag and time all put it before. "T10"
    // comes before "T9" because the character 1 sorts before 9.
    EXPECT_GT(MainListCtrl::Compare(a, b, MainListCtrl::ColNumber), 0);
    EXPECT_LT(MainListCtrl::Compare(a, b, MainListCtrl::ColIdentifier), 0);
    EXPECT_LT(MainListCtrl::Compare(a, b, MainListCtrl::ColTagNo), 0); // text, not number
    EXPECT_LT(MainListCtrl::Compare(a, b, MainListCtrl::ColDateTime), 0);
    EXPECT_GT(MainListCtrl::Compare(b, a, MainListCtrl::ColDateTime), 0);
    // A column outside the valid range, on either side, makes any two rows equal.
    EXPECT_EQ(MainListCtrl::Compare(a, b, MainListCtrl::ColumnCount), 0);
    EXPECT_EQ(MainListCtrl::Compare(a, b, -1), 0);

    // Diameters compare as numbers (60.3 before 114.3); not-a-number is
    // equal to everything. Rows are unsigned.
    const ChanSetPair small(1, MakeSet({1, "CH1", 4000000000u, "60.3"}));
    const ChanSetPair big(1, MakeSet({1, "CH2", 1, "114.3"}));
    const ChanSetPair none(1, MakeSet({1, "CH1", 1, "---"}));
    const ChanSetPair empty(1, MakeSet({1, "CH1", 1, ""}));
    EXPECT_LT(MainListCtrl::Compare(small, big, MainListCtrl::ColOutsideDiam), 0);
    // Asked both ways round, since a comparison that is equal in one direction only would
    // contradict itself.
    for (const ChanSetPair* other : {&small, &big, &empty}) {
        EXPECT_EQ(MainListCtrl::Compare(none, *other, MainListCtrl::ColOutsideDiam), 0);
        EXPECT_EQ(MainListCtrl::Compare(*other, none, MainListCtrl::ColOutsideDiam), 0);
    }
    // Read as a signed 32-bit number, 4000000000 would be negative and come before 1.
    EXPECT_GT(MainListCtrl::Compare(small, big, MainListCtrl::ColRows), 0);
    EXPECT_LT(MainListCtrl::Compare(small, big, MainListCtrl::ColChannel), 0);
}

TEST_F(MainListTest, ColumnsAndRowTextsOfTheSample)
{
    ASSERT_TRUE(Start());
    ChanSetListPtr sample;
    ASSERT_TRUE(LoadLogFile(SampleLogFile(), sample));
    List()->Fill(*sample);

    ASSERT_EQ(List()->GetColumnCount(), MainListCtrl::ColumnCount);
    const Texts titles = {"Data Set", "Identifier", "Tag No.",  "Date Time",        "Channel",
                          "Units",    "Rows",       "Interval", "Outside Diameter", "Medium"};
    const std::set<int> right = {0, 6, 7, 8};
    for (int column = 0; column < MainListCtrl::ColumnCount; ++column) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT);
        List()->GetColumn(column, item);
        EXPECT_EQ(item.GetText(), titles[column]);
        EXPECT_EQ(item.GetAlign(), right.count(column) ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT)
            << column;
    }

    ASSERT_EQ(List()->GetItemCount(), 3);
    EXPECT_EQ(Column(0), (Texts{"1", "1", "2"}));
    // Channels of one data set keep no particular order among themselves.
    const long ch1 = List()->GetItemText(0, 4) == "CH1" ? 0 : 1;
    Texts row;
    for (int column = 0; column < MainListCtrl::ColumnCount; ++column)
        row.push_back(List()->GetItemText(ch1, column));
    // 5 March 2009 as the user's locale writes a date (the C locale on
    // Linux: 03/05/09).
    const wxString start =
        wxDateTime(5, wxDateTime::Mar, 2009, 14, 20, 0).Format("%x") + " 14:20:00";
    EXPECT_EQ(row, (Texts{"1", "Site 7", "T01", start, "CH1", "m3/h", "60", "10 s", "114.3 mm",
                          "Water"}));
    EXPECT_EQ(List()->GetItemText(2, 7), "0.5 s");
    EXPECT_EQ(List()->GetItemText(2, 9), "Glycol");
}

TEST_F(MainListTest, SortsByNumberFirstThenByClickedHeaders)
{
    ASSERT_TRUE(Start());
    List()->Fill(MakeList({{3, "CH2", 5}, {1, "CH3", 50}, {2, "CH1", 7}}));
    EXPECT_EQ(Column(0), (Texts{"1", "2", "3"}));
    EXPECT_EQ(HeaderImages(), ImageOn(MainListCtrl::ColNumber, MainListCtrl::ImageAscending));

    // The selected and focused row stays so through the sorts.
    List()->SetItemState(1, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    const ChanSetPair chosen = List()->PairAt(1);

    ClickHeader(MainListCtrl::ColRows);
    EXPECT_EQ(Column(MainListCtrl::ColRows), (Texts{"5", "7", "50"})); // numbers, not texts
    EXPECT_EQ(HeaderImages(), ImageOn(MainListCtrl::ColRows, MainListCtrl::ImageAscending));
    EXPECT_EQ(cfg::sortColumn.Read(), MainListCtrl::ColRows);
    EXPECT_EQ(cfg::sortDirection.Read(), 1);

    ClickHeader(MainListCtrl::ColRows);
    EXPECT_EQ(Column(MainListCtrl::ColRows), (Texts{"50", "7", "5"}));
    EXPECT_EQ(HeaderImages(), ImageOn(MainListCtrl::ColRows, MainListCtrl::ImageDescending));
    EXPECT_EQ(cfg::sortDirection.Read(), -1);

    ClickHeader(MainListCtrl::ColChannel);
    EXPECT_EQ(Column(MainListCtrl::ColChannel), (Texts{"CH1", "CH2", "CH3"}));
    EXPECT_EQ(HeaderImages(), ImageOn(MainListCtrl::ColChannel, MainListCtrl::ImageAscending));
    EXPECT_EQ(cfg::sortColumn.Read(), MainListCtrl::ColChannel);
    EXPECT_EQ(cfg::sortDirection.Read(), 1);

    const long selected = List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    EXPECT_EQ(List()->PairAt(selected), chosen);
    EXPECT_EQ(List()->GetNextItem(selected, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), -1);
    EXPECT_EQ(List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), selected);

    // Every row still shows its own pair.
    for (long row = 0; row < List()->GetItemCount(); ++row)
        EXPECT_EQ(List()->PairAt(row).second->param->channel.Text(), List()->GetItemText(row, 4));
}

// The header is a window of the toolkit's own on GTK only; on Windows it
// belongs to the system's list.
#ifndef _WIN32
TEST_F(MainListTest, HeaderIsRepaintedWhenTheSortIndicatorMovesPosix)
{
    ASSERT_TRUE(Start());
    List()->Fill(MakeList({{3, "CH2", 5}, {1, "CH3", 50}, {2, "CH1", 7}}));
    // The header is the list's child above the rows.
    wxWindow* header = nullptr;
    for (wxWindow* child : List()->GetChildren()) {
        if (!header || child->GetPosition().y < header->GetPosition().y)
            header = child;
    }
    ASSERT_NE(header, nullptr);
    int paints = 0;
    header->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    // Whatever the first showing paints is done with.
    Pump();

    // The toolkit paints when the display server asks: wait for a
    // condition up to a deadline far beyond any real delay.
    auto waitFor = [](const std::function<bool()>& condition, int milliseconds) {
        const wxLongLong deadline = wxGetLocalTimeMillis() + milliseconds;
        while (!condition() && wxGetLocalTimeMillis() < deadline) {
            Pump();
            wxMilliSleep(10);
        }
        return condition();
    };

    // Clicked as the user clicks: the header's own handling of the press
    // comes first and must not leave the old picture. A click the display
    // takes for the second half of a double click is tried again.
    wxUIActionSimulator mouse;
    const struct
    {
        int column;
        long direction;
    } clicks[] = {{MainListCtrl::ColChannel, 1},
                  {MainListCtrl::ColChannel, -1},
                  {MainListCtrl::ColIdentifier, 1}};
    for (const auto& click : clicks) {
        int left = 0;
        for (int before = 0; before < click.column; ++before)
            left += List()->GetColumnWidth(before);
        const wxPoint at = header->ClientToScreen(
            wxPoint(left + List()->GetColumnWidth(click.column) / 2, header->GetSize().y / 2));
        auto sorted = [&] {
            return cfg::sortColumn.Read() == click.column &&
                   cfg::sortDirection.Read() == click.direction;
        };
        for (int attempt = 0; attempt < 3 && !sorted(); ++attempt) {
            ASSERT_TRUE(mouse.MouseMove(at));
            Pump();
            paints = 0;
            ASSERT_TRUE(mouse.MouseClick());
            waitFor(sorted, 20000);
        }
        ASSERT_TRUE(sorted()) << "the click on column " << click.column << " never arrived";
        EXPECT_TRUE(waitFor([&] { return paints > 0; }, 10000))
            << "after a click on column " << click.column;
    }
}
#endif

// Sets a descending sort and a column width that is not the default, restarts the program and
// expects both again.
TEST_F(MainListTest, SortOrderAndWidthsSurviveARestart)
{
    ASSERT_TRUE(Start());
    const int charWidth = List()->GetCharWidth();
    EXPECT_EQ(List()->GetColumnWidth(MainListCtrl::ColDateTime),
              MainListCtrl::StoredToPixels(cfg::colDateTime.Default(), charWidth));

    // Both clicks come before any Fill, so the order has to be kept in the settings and not just
    // in the rows.
    ClickHeader(MainListCtrl::ColRows);
    ClickHeader(MainListCtrl::ColRows);
    // A new fill sorts by the stored order, not by the list's order.
    List()->Fill(MakeList({{1, "CH1", 5}, {2, "CH1", 50}, {3, "CH1", 7}}));
    EXPECT_EQ(Column(MainListCtrl::ColRows), (Texts{"50", "7", "5"}));

    // A finished resize is stored at once, and the event goes on.
    int passedOn = 0;
    auto seen = [&](wxListEvent& event) {
        ++passedOn;
        event.Skip();
    };
    // The event climbs from the list to the frame only if the list's handler skips it. The lambda
    // has a name because Unbind needs the very object that was bound.
    App().Frame()->Bind(wxEVT_LIST_COL_END_DRAG, seen);
    List()->SetColumnWidth(MainListCtrl::ColDateTime, 100);
    // Read back instead of taken as 100, so the checks compare with the width the control really
    // has.
    const int width = List()->GetColumnWidth(MainListCtrl::ColDateTime);
    wxListEvent dragged(wxEVT_LIST_COL_END_DRAG, List()->GetId());
    dragged.SetEventObject(List());
    dragged.SetColumn(MainListCtrl::ColDateTime);
    List()->GetEventHandler()->ProcessEvent(dragged);
    App().Frame()->Unbind(wxEVT_LIST_COL_END_DRAG, seen);
    EXPECT_EQ(passedOn, 1);
    const long stored = cfg::colDateTime.Read();
    EXPECT_EQ(stored, MainListCtrl::PixelsToStored(width, charWidth));
    // Without a difference from the default, the check after the restart would pass even if
    // nothing had been saved.
    EXPECT_NE(stored, cfg::colDateTime.Default());

    // From here on List() is a window of the second run. Besides the settings, only the local
    // values stored and charWidth are carried over.
    Stop();
    CloseUserSettings();
    ASSERT_TRUE(Start());
    EXPECT_EQ(HeaderImages(), ImageOn(MainListCtrl::ColRows, MainListCtrl::ImageDescending));
    EXPECT_EQ(List()->GetColumnWidth(MainListCtrl::ColDateTime),
              MainListCtrl::StoredToPixels(stored, charWidth));
    List()->Fill(MakeList({{1, "CH1", 5}, {2, "CH1", 50}, {3, "CH1", 7}}));
    EXPECT_EQ(Column(MainListCtrl::ColRows), (Texts{"50", "7", "5"}));
}

TEST_F(MainListTest, DiametersThatAreNoNumbersKeepEveryRow)
{
    ASSERT_TRUE(Start());
    // Enough rows for the sort to leave its simple insertion sort, with
    // numbers and non-numbers mixed.
    ChanSetList list;
    for (int i = 0; i < 60; ++i) {
        // Every third row is "---", 20 of the 60. The others get scattered, distinct numbers: 37,
        // 74, then 47 for i = 4, as 148 % 101 is 47.
        const std::string diameter = i % 3 == 0 ? "---" : std::to_string((i * 37) % 101);
        list.emplace_back(i + 1, MakeSet({i + 1, "CH1", 1, diameter.c_str()}));
    }
    List()->Fill(list);
    ClickHeader(MainListCtrl::ColOutsideDiam);
    ClickHeader(MainListCtrl::ColOutsideDiam);
    ASSERT_EQ(List()->GetItemCount(), 60);
    // Each row was made with its own set, so a pair lost or shown twice would leave fewer than 60
    // different pointers.
    std::set<const ChanSet*> shown;
    for (long row = 0; row < 60; ++row)
        shown.insert(List()->PairAt(row).second.get());
    EXPECT_EQ(shown.size(), 60u);
}

TEST_F(MainListTest, PairsFollowTheirRows)
{
    ASSERT_TRUE(Start());
    const ChanSetList list = MakeList({{2, "CH1", 1}, {1, "CH1", 2}, {1, "CH2", 3}});
    List()->Fill(list);
    for (long row = 0; row < List()->GetItemCount(); ++row) {
        // The key is the pair's index in the list given to Fill, and sorting does not change it.
        // Here rows 0 and 1 have keys 1 and 2 in either order, and row 2 has key 0.
        const long key = List()->KeyAt(row);
        ASSERT_GE(key, 0);
        ASSERT_LT(key, 3);
        EXPECT_EQ(List()->PairAt(row), list[key]) << row;
    }
    EXPECT_EQ(List()->PairAt(-1), ChanSetPair(0, nullptr));
    EXPECT_EQ(List()->PairAt(3), ChanSetPair(0, nullptr));

    // A row added later goes at the end, unsorted.
    const ChanSetPtr extra = MakeSet({0, "CH9", 9});
    // Key 7, data set number 0. By number it would sort to the top, so finding it in row 3 shows
    // that nothing was sorted.
    List()->AddRow(7, 0, extra);
    EXPECT_EQ(List()->PairAt(3), ChanSetPair(0, extra));
    EXPECT_EQ(List()->KeyAt(3), 7);
    EXPECT_EQ(List()->GetItemText(3, MainListCtrl::ColChannel), "CH9");

    // Deleted rows let go of their pairs; the others keep theirs.
    const ChanSetPair first = List()->PairAt(0);
    const ChanSetPair second = List()->PairAt(1);
    // Selected bottom row first, yet the deleted sets are expected from top to bottom.
    List()->SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(List()->DeleteSelectedRows(), (std::vector<ChanSetPtr>{first.second, extra}));
    // Only the test's own pointer is left: the returned vector was a temporary and is gone, so the
    // list must have dropped its reference too.
    EXPECT_EQ(extra.use_count(), 1);
    ASSERT_EQ(List()->GetItemCount(), 2);
    EXPECT_EQ(List()->PairAt(0), second);
    EXPECT_EQ(List()->GetSelectedItemCount(), 0);
    EXPECT_TRUE(List()->DeleteSelectedRows().empty());

    // Removes the rows but leaves the columns, unlike ClearAll.
    List()->Clear();
    EXPECT_EQ(List()->GetItemCount(), 0);
    EXPECT_EQ(List()->PairAt(0), ChanSetPair(0, nullptr));
    EXPECT_EQ(List()->GetColumnCount(), MainListCtrl::ColumnCount);
}

// Sends each row event to the list and records what reaches the frame. The final comparison fails
// if one is swallowed, comes twice or comes out of turn.
TEST_F(MainListTest, RowEventsGoOnToTheFrame)
{
    ASSERT_TRUE(Start());
    List()->Fill(MakeList({{1, "CH1", 1}}));
    std::vector<wxEventType> passed;
    auto record = [&](wxListEvent& event) {
        passed.push_back(event.GetEventType());
        event.Skip();
    };
    const std::vector<wxEventTypeTag<wxListEvent>> types = {
        wxEVT_LIST_ITEM_SELECTED,    wxEVT_LIST_ITEM_FOCUSED, wxEVT_LIST_ITEM_ACTIVATED,
        wxEVT_LIST_ITEM_RIGHT_CLICK, wxEVT_LIST_BEGIN_DRAG,   wxEVT_LIST_BEGIN_RDRAG,
        wxEVT_LIST_ITEM_DESELECTED};
    std::vector<wxEventType> expected;
    for (const auto& type : types) {
        App().Frame()->Bind(type, record);
        expected.push_back(type);
    }
    for (wxEventType type : expected) {
        wxListEvent event(type, List()->GetId());
        event.SetEventObject(List());
        event.m_itemIndex = 0;
        List()->GetEventHandler()->ProcessEvent(event);
        if (type == wxEVT_LIST_ITEM_RIGHT_CLICK) {
            // Held back until the button is released: the press may start a drag.
            EXPECT_TRUE(passed.empty() || passed.back() != type);
            // The release lets the held click through before the next type is sent, so the
            // recorded order still matches.
            wxMouseEvent release(wxEVT_RIGHT_UP);
            List()->GetEventHandler()->ProcessEvent(release);
        }
    }
    for (const auto& type : types)
        App().Frame()->Unbind(type, record);
    EXPECT_EQ(passed, expected);
}

// Starts from a control without any columns, so those found at the end must have been made anew by
// the switch to report mode.
TEST_F(MainListTest, ColumnsComeBackWhenSwitchedToReportMode)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(MainListCtrl::Instance(), List());
    List()->ClearAll(); // rows and columns
    List()->SetSingleStyle(wxLC_LIST);
    List()->SetSingleStyle(wxLC_REPORT);
    Pump();
    EXPECT_EQ(List()->GetColumnCount(), MainListCtrl::ColumnCount);
    EXPECT_EQ(HeaderImages(), ImageOn(MainListCtrl::ColNumber, MainListCtrl::ImageAscending));
}

TEST_F(MainListTest, SortImagesAreTrianglesPointingDownAndUp)
{
    ASSERT_TRUE(Start());
    List()->Clear();
    wxImageList* images = List()->GetImageList(wxIMAGE_LIST_SMALL);
    ASSERT_NE(images, nullptr);
    ASSERT_EQ(images->GetImageCount(), 2);
    // Drawn as the header draws it, on white: count the black pixels of
    // the triangle's top and bottom rows; the rest stays white.
    auto opaqueInRow = [&](int index, int y) {
        wxBitmap canvas(16, 16);
        {
            wxMemoryDC dc(canvas);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            EXPECT_TRUE(images->Draw(index, dc, 0, 0, wxIMAGELIST_DRAW_TRANSPARENT));
        }
        const wxImage image = canvas.ConvertToImage();
        int count = 0;
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int sum = image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y);
            EXPECT_TRUE(sum < 60 || sum == 3 * 255) << x << "," << y << ": " << sum;
            count += sum < 60;
        }
        return count;
    };
    EXPECT_EQ(images->GetSize(), wxSize(16, 16));
    EXPECT_EQ(opaqueInRow(MainListCtrl::ImageAscending, 0), 0);
    EXPECT_GT(opaqueInRow(MainListCtrl::ImageAscending, 6),
              opaqueInRow(MainListCtrl::ImageAscending, 10));
    EXPECT_LT(opaqueInRow(MainListCtrl::ImageDescending, 6),
              opaqueInRow(MainListCtrl::ImageDescending, 10));
    EXPECT_GT(opaqueInRow(MainListCtrl::ImageDescending, 6), 0);
}

} // namespace
