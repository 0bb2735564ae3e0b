#include "docs/main_list_ctrl.h"

#include "app/core/config_keys.h"
#include "logfile/translate.h"

#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/translation.h>

#include <algorithm>
#include <cmath>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(MainListCtrl, wxListCtrl);

namespace {

MainListCtrl* g_instance = nullptr;

struct ColumnSpec
{
    const char* title;
    wxListColumnFormat align;
    const IntKey& width;
};

const ColumnSpec& Spec(int column)
{
    static const ColumnSpec specs[MainListCtrl::ColumnCount] = {
        {wxTRANSLATE("Data Set"), wxLIST_FORMAT_RIGHT, cfg::colDataSetNo},
        {wxTRANSLATE("Identifier"), wxLIST_FORMAT_LEFT, cfg::colIdentifier},
        {wxTRANSLATE("Tag No."), wxLIST_FORMAT_LEFT, cfg::colTagNo},
        {wxTRANSLATE("Date Time"), wxLIST_FORMAT_LEFT, cfg::colDateTime},
        {wxTRANSLATE("Channel"), wxLIST_FORMAT_LEFT, cfg::colChannel},
        {wxTRANSLATE("Units"), wxLIST_FORMAT_LEFT, cfg::colUnits},
        {wxTRANSLATE("Rows"), wxLIST_FORMAT_RIGHT, cfg::colNumMeasure},
        {wxTRANSLATE("Interval"), wxLIST_FORMAT_RIGHT, cfg::colInterval},
        {wxTRANSLATE("Outside Diameter"), wxLIST_FORMAT_RIGHT, cfg::colOutsideDiam},
        {wxTRANSLATE("Medium"), wxLIST_FORMAT_LEFT, cfg::colMedium},
    };
    return specs[column];
}

/// A 16 x 16 filled triangle, black on transparent.
wxBitmap Triangle(bool pointingDown)
{
    constexpr int size = 16;
    wxImage image(size, size);
    image.InitAlpha();
    unsigned char* alpha = image.GetAlpha();
    std::fill(alpha, alpha + size * size, 0);
    image.SetRGB(wxRect(0, 0, size, size), 0, 0, 0);
    // Five rows, 10 pixels wide at the base and 2 at the tip.
    for (int step = 0; step < 5; ++step) {
        const int y = pointingDown ? 6 + step : 10 - step;
        for (int x = 3 + step; x <= 12 - step; ++x)
            alpha[y * size + x] = 255;
    }
    return wxBitmap(image);
}

template <typename T> int Sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareNumbers(double a, double b)
{
    // Not-a-number compares equal to everything.
    if (std::isnan(a) || std::isnan(b))
        return 0;
    return Sign(a, b);
}

int CompareTexts(const wxString& a, const wxString& b)
{
    return Sign(a.compare(b), 0);
}

// The records of a made-up or damaged channel set may lack a part; such a
// part shows and compares as empty.
const HeaderRec& Header(const ChanSet& set)
{
    static const HeaderRec none;
    return set.header ? *set.header : none;
}

const ParameterRec& Param(const ChanSet& set)
{
    static const ParameterRec none;
    return set.param ? *set.param : none;
}

const CommonRec& Common(const ChanSet& set)
{
    static const CommonRec none;
    return set.common ? *set.common : none;
}

const MeasurementData& Data(const ChanSet& set)
{
    static const MeasurementData none;
    return set.data ? *set.data : none;
}

int CompareTimes(const wxDateTime& a, const wxDateTime& b)
{
    // An unread time stamp has no place in the order, like not-a-number.
    if (!a.IsValid() || !b.IsValid())
        return 0;
    return Sign(a.GetValue(), b.GetValue());
}

} // namespace

MainListCtrl::MainListCtrl()
{
    Init();
}

MainListCtrl::MainListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style, const wxValidator& validator, const wxString& name)
{
    Init();
    Create(parent, id, pos, size, style | wxLC_VIRTUAL, validator, name);
    SetUpColumns();
}

MainListCtrl::~MainListCtrl()
{
    // The base class deletes the rows after this part of the object is
    // gone; its notifications must not reach these handlers then.
    Unbind(wxEVT_CREATE, &MainListCtrl::OnCreate, this);
    Unbind(wxEVT_LIST_COL_CLICK, &MainListCtrl::OnColumnClick, this);
    Unbind(wxEVT_LIST_COL_END_DRAG, &MainListCtrl::OnColumnEndDrag, this);
    Unbind(wxEVT_LIST_DELETE_ITEM, &MainListCtrl::OnDeleteItem, this);
    Unbind(wxEVT_LIST_DELETE_ALL_ITEMS, &MainListCtrl::OnDeleteAllItems, this);
    Unbind(wxEVT_LIST_ITEM_RIGHT_CLICK, &MainListCtrl::OnRightClick, this);
    Unbind(wxEVT_RIGHT_UP, &MainListCtrl::OnRightUp, this);
    if (g_instance == this)
        g_instance = nullptr;
}

void MainListCtrl::Init()
{
    g_instance = this;
    // Created with the window, the resource loader's Create() not being
    // virtual; the public operations also set the columns up when needed.
    Bind(wxEVT_CREATE, &MainListCtrl::OnCreate, this);
    Bind(wxEVT_LIST_COL_CLICK, &MainListCtrl::OnColumnClick, this);
    Bind(wxEVT_LIST_COL_END_DRAG, &MainListCtrl::OnColumnEndDrag, this);
    Bind(wxEVT_LIST_DELETE_ITEM, &MainListCtrl::OnDeleteItem, this);
    Bind(wxEVT_LIST_DELETE_ALL_ITEMS, &MainListCtrl::OnDeleteAllItems, this);
    // The list reports a right click on the press; the menu it opens would
    // take the mouse before a right-button drag could start.
    Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &MainListCtrl::OnRightClick, this);
    Bind(wxEVT_RIGHT_UP, &MainListCtrl::OnRightUp, this);
    Bind(wxEVT_LIST_BEGIN_RDRAG, [this](wxListEvent& e) {
        m_heldRightClick.reset();
        e.Skip();
    });
}

void MainListCtrl::OnRightClick(wxListEvent& event)
{
    if (m_releasingRightClick) {
        event.Skip();
        return;
    }
    m_heldRightClick.reset(event.Clone());
}

void MainListCtrl::OnRightUp(wxMouseEvent& event)
{
    event.Skip();
    if (!m_heldRightClick)
        return;
    const std::unique_ptr<wxEvent> click = std::move(m_heldRightClick);
    m_releasingRightClick = true;
    GetEventHandler()->ProcessEvent(*click);
    m_releasingRightClick = false;
}

MainListCtrl* MainListCtrl::Instance()
{
    return g_instance;
}

int MainListCtrl::StoredToPixels(long stored, int charWidth)
{
    return static_cast<int>((charWidth * stored) / 4);
}

long MainListCtrl::PixelsToStored(int pixels, int charWidth)
{
    if (charWidth <= 0)
        return 0;
    return (charWidth + 4L * pixels - 1) / charWidth;
}

void MainListCtrl::SetUpColumns()
{
    if (!GetHandle() || !InReportView() || GetColumnCount() > 0)
        return;
    if (!GetImageList(wxIMAGE_LIST_SMALL)) {
        auto* images = new wxImageList(16, 16, true, 2);
        images->Add(Triangle(true));
        images->Add(Triangle(false));
        AssignImageList(images, wxIMAGE_LIST_SMALL);
    }
    for (int column = 0; column < ColumnCount; ++column)
        InsertColumn(column, Tr(Spec(column).title), Spec(column).align);
    ShowSortIndicator(cfg::sortColumn.Read(), cfg::sortDirection.Read());
    const int charWidth = GetCharWidth();
    for (int column = 0; column < ColumnCount; ++column)
        SetColumnWidth(column, StoredToPixels(Spec(column).width.Read(), charWidth));
}

void MainListCtrl::SetWindowStyleFlag(long style)
{
    wxListCtrl::SetWindowStyleFlag(style);
    // The toolkit also changes the style while the control is still being
    // created, before it can take columns.
    if (style & wxLC_REPORT)
        CallAfter([this] { SetUpColumns(); });
}

void MainListCtrl::ShowSortIndicator(long sortColumn, long direction)
{
    // Every column is set: the list on Windows reports an image number even
    // for a column that shows none (the first image's, that of ascending),
    // so the columns cannot tell which of them shows the triangle.
    for (int column = 0; column < GetColumnCount(); ++column) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_IMAGE);
        item.SetImage(column == sortColumn ? (direction > 0 ? ImageAscending : ImageDescending)
                                           : -1);
        SetColumn(column, item);
    }
    const bool changed =
        sortColumn != m_indicatorColumn || (direction > 0) != (m_indicatorDirection > 0);
    m_indicatorColumn = sortColumn;
    m_indicatorDirection = direction;
    // The list's own header window only learns of a changed column image
    // when something else repaints it; until then the old column keeps its
    // triangle, and two columns show one.
    if (changed) {
        for (wxWindow* child : GetChildren())
            child->Refresh();
    }
}

void MainListCtrl::Fill(const ChanSetList& list)
{
    SetUpColumns();
    Clear();
    m_rows.reserve(list.size());
    long key = 0;
    for (const ChanSetPair& pair : list)
        m_rows.push_back({key++, pair});
    SortRows();
    SetItemCount(static_cast<long>(m_rows.size()));
    Refresh();
}

void MainListCtrl::AddRow(long key, int number, const ChanSetPtr& set)
{
    SetUpColumns();
    m_rows.push_back({key, ChanSetPair(number, set)});
    SetItemCount(static_cast<long>(m_rows.size()));
    RefreshItem(static_cast<long>(m_rows.size()) - 1);
}

wxString MainListCtrl::OnGetItemText(long item, long column) const
{
    if (item < 0 || size_t(item) >= m_rows.size())
        return wxString();
    const ChanSetPair& pair = m_rows[size_t(item)].pair;
    if (column == ColNumber)
        return wxString::Format("%d", pair.first);
    if (!pair.second)
        return wxString();
    const ChanSet& set = *pair.second;
    switch (column) {
    case ColIdentifier:
        return Header(set).identifier;
    case ColTagNo:
        return Header(set).tagNo;
    case ColDateTime:
        return Data(set).start.IsValid() ? Data(set).start.Format("%x %H:%M:%S") : wxString();
    case ColChannel:
        return Param(set).channel.Display(true, true);
    case ColUnits:
        return Param(set).units.value.Display(true, true);
    case ColRows:
        return wxString::Format("%u", static_cast<unsigned>(Data(set).rows));
    case ColInterval:
        return Common(set).interval.DisplayText();
    case ColOutsideDiam:
        return Param(set).outsideDiameter.DisplayText();
    case ColMedium:
        return Param(set).fluid.value.Display(true, true);
    default:
        return wxString();
    }
}

int MainListCtrl::OnGetItemImage(long) const
{
    return -1;
}

int MainListCtrl::OnGetItemColumnImage(long, long) const
{
    return -1;
}

ChanSetPair MainListCtrl::PairAt(long row) const
{
    if (row < 0 || size_t(row) >= m_rows.size() || row >= GetItemCount())
        return ChanSetPair(0, nullptr);
    return m_rows[size_t(row)].pair;
}

long MainListCtrl::KeyAt(long row) const
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return -1;
    return m_rows[size_t(row)].key;
}

void MainListCtrl::Clear()
{
    SetUpColumns();
    DeleteAllItems();
    m_rows.clear();
}

std::vector<long> MainListCtrl::SelectedRows() const
{
    std::vector<long> rows;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}

std::vector<ChanSetPtr> MainListCtrl::DeleteSelectedRows()
{
    const std::vector<long> selected = SelectedRows();
    std::vector<ChanSetPtr> sets;
    if (selected.empty())
        return sets;
    // The rows go in one pass: deleting a hundred thousand selected rows
    // one by one would move the rest of the list each time.
    std::vector<Row> kept;
    kept.reserve(m_rows.size() - selected.size());
    size_t next = 0;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (next < selected.size() && size_t(selected[next]) == row) {
            sets.push_back(m_rows[row].pair.second);
            ++next;
        } else {
            kept.push_back(std::move(m_rows[row]));
        }
    }
    SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_rows.swap(kept);
    SetItemCount(static_cast<long>(m_rows.size()));
    Refresh();
    return sets;
}

int MainListCtrl::Compare(const ChanSetPair& a, const ChanSetPair& b, long column)
{
    if (!a.second || !b.second)
        return column == ColNumber ? Sign(a.first, b.first) : 0;
    const ChanSet& x = *a.second;
    const ChanSet& y = *b.second;
    switch (column) {
    case ColNumber:
        return Sign(a.first, b.first);
    case ColIdentifier:
        return CompareTexts(Header(x).identifier, Header(y).identifier);
    case ColTagNo:
        return CompareTexts(Header(x).tagNo, Header(y).tagNo);
    case ColDateTime:
        return CompareTimes(Data(x).start, Data(y).start);
    case ColChannel:
        return CompareTexts(Param(x).channel.Display(true, true),
                            Param(y).channel.Display(true, true));
    case ColUnits:
        return CompareTexts(Param(x).units.value.Display(true, true),
                            Param(y).units.value.Display(true, true));
    case ColRows:
        return Sign(Data(x).rows, Data(y).rows);
    case ColInterval:
        return CompareNumbers(Data(x).interval, Data(y).interval);
    case ColOutsideDiam: {
        const FieldValue& u = Param(x).outsideDiameter.value;
        const FieldValue& v = Param(y).outsideDiameter.value;
        const double nan = std::nan("");
        return CompareNumbers(u.IsNumber() ? u.Number() : nan, v.IsNumber() ? v.Number() : nan);
    }
    case ColMedium:
        return CompareTexts(Param(x).fluid.value.Display(true, true),
                            Param(y).fluid.value.Display(true, true));
    default:
        return 0;
    }
}

void MainListCtrl::SortRows()
{
    SetUpColumns();
    // Read at every sort: the settings are the only record of the order.
    const long column = cfg::sortColumn.Read();
    const long direction = cfg::sortDirection.Read();
    ShowSortIndicator(column, direction);

    // Selection and focus stay with their pairs, not with the row numbers:
    // the view's current data set stays what it was.
    const std::vector<long> selectedRows = SelectedRows();
    std::vector<long> selected;
    selected.reserve(selectedRows.size());
    for (long row : selectedRows)
        selected.push_back(KeyAt(row));
    const long focused = KeyAt(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));

    // The comparison is not a strict weak order (not-a-number equals
    // everything), which a quicksort may not be given; a merge sort copes
    // with any comparison.
    const auto before = [&](const Row& a, const Row& b) {
        return Compare(a.pair, b.pair, column) * direction < 0;
    };
    // A list filled in the order of its numbers is sorted by them already;
    // rows in order two by two are in order throughout only where no value
    // compares equal to everything.
    const bool ordered = column != ColDateTime && column != ColInterval &&
                         column != ColOutsideDiam &&
                         std::is_sorted(m_rows.begin(), m_rows.end(), before);
    if (!ordered)
        std::stable_sort(m_rows.begin(), m_rows.end(), before);

    if (selected.empty() && focused == -1) {
        Refresh();
        return;
    }
    std::vector<long> rowOfKey;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        const long key = m_rows[row].key;
        if (key >= 0) {
            if (size_t(key) >= rowOfKey.size())
                rowOfKey.resize(size_t(key) + 1, -1);
            rowOfKey[size_t(key)] = long(row);
        }
    }
    const auto rowOf = [&](long key) {
        return key >= 0 && size_t(key) < rowOfKey.size() ? rowOfKey[size_t(key)] : -1;
    };
    if (!selected.empty())
        SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    const long focusedRow = rowOf(focused);
    if (focusedRow != -1)
        SetItemState(focusedRow, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    for (long key : selected) {
        const long row = rowOf(key);
        if (row != -1)
            SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    Refresh();
}

void MainListCtrl::OnCreate(wxWindowCreateEvent& event)
{
    // Children's creation events travel up to here as well.
    SetUpColumns();
    event.Skip();
}

void MainListCtrl::OnColumnClick(wxListEvent& event)
{
    const int column = event.GetColumn();
    if (column < 0 || column >= GetColumnCount()) {
        event.Skip();
        return;
    }
    if (column == cfg::sortColumn.Read()) {
        cfg::sortDirection.Write(-cfg::sortDirection.Read());
    } else {
        cfg::sortDirection.Write(1);
        cfg::sortColumn.Write(column);
    }
    SortRows();
}

void MainListCtrl::OnColumnEndDrag(wxListEvent& event)
{
    const int column = event.GetColumn();
    if (column >= 0 && column < ColumnCount && column < GetColumnCount())
        Spec(column).width.Write(PixelsToStored(GetColumnWidth(column), GetCharWidth()));
    event.Skip();
}

void MainListCtrl::OnDeleteItem(wxListEvent& event)
{
    // A row deleted on its own takes its pair along; the list tells before
    // it counts one row less.
    const long row = event.GetIndex();
    if (row >= 0 && size_t(row) < m_rows.size())
        m_rows.erase(m_rows.begin() + row);
    event.Skip();
}

void MainListCtrl::OnDeleteAllItems(wxListEvent& event)
{
    m_rows.clear();
    event.Skip();
}
