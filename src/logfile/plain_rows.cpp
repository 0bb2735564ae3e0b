#include "logfile/plain_rows.h"

#include "logfile/ascii_text.h"
#include "logfile/number_scan.h"
#include "logfile/text_codec.h"

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

constexpr uint32_t kNumberCell = std::numeric_limits<uint32_t>::max();
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The blanks the reader trims from a field, short of the line end, which
// no cell of a row may pass.
bool IsCellBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// One row at `p` (the start of a line) into `values` and `ids` (kNumberCell
// for a number, else the mark's id). Returns the start of the next line, or
// nullptr when the line is not a plain row.
const char* ScanRow(const char* p, const char* limit, const AsciiMarkIndex& marks, size_t columns,
                    double* values, uint32_t* ids, bool& hasMark)
{
    for (size_t c = 0;; ++c) {
        while (IsCellBlank(*p))
            ++p;
        double v;
        const char* q = number_scan::Scan<false>(p, nullptr, v);
        if (q) {
            while (IsCellBlank(*q))
                ++q;
        }
        if (q && (*q == ',' || *q == '\n')) {
            values[c] = v;
            ids[c] = kNumberCell;
            p = q;
        } else {
            // A block line, a STOP line or a text the table has not had yet is
            // left to the reader, which knows what each of them means.
            if (c == 0 && *p == '#')
                return nullptr;
            const char* e = p;
            while (e < limit && *e != ',' && *e != '\n')
                ++e;
            if (e >= limit)
                return nullptr;
            const char* textEnd = e;
            while (textEnd > p && IsCellBlank(textEnd[-1]))
                --textEnd;
            const std::string_view text(p, size_t(textEnd - p));
            if (c == 0 && EqualsNoCaseAscii(text, "STOP"))
                return nullptr;
            uint32_t id = 0; // the empty text is always the table's first mark
            if (!text.empty()) {
                if (!IsAscii(text))
                    return nullptr;
                const auto found = marks.find(text);
                if (found == marks.end())
                    return nullptr;
                id = found->second;
            }
            values[c] = kNoValue;
            ids[c] = id;
            hasMark = true;
            p = e;
        }
        if (c + 1 == columns)
            return *p == '\n' && p < limit ? p + 1 : nullptr;
        if (*p != ',')
            return nullptr;
        ++p;
    }
}

struct ColumnSink
{
    std::vector<DataColumn>& columns;

    void Row(uint32_t, const double* values, const uint32_t* ids)
    {
        const size_t n = columns.size();
        if (!ids) {
            for (size_t c = 0; c < n; ++c)
                columns[c].AppendNumber(values[c]);
            return;
        }
        for (size_t c = 0; c < n; ++c) {
            if (ids[c] == kNumberCell)
                columns[c].AppendNumber(values[c]);
            else
                columns[c].AppendMark(ids[c]);
        }
    }
};

struct BatchSink
{
    RowBatch& batch;

    void Row(uint32_t row, const double* values, const uint32_t* ids)
    {
        const size_t n = batch.values.size();
        for (size_t c = 0; c < n; ++c) {
            if (ids && ids[c] != kNumberCell) {
                batch.values[c].push_back(kNoValue);
                if (ids[c] != 0)
                    batch.marks[c].push_back({row, ids[c]});
                continue;
            }
            const double v = values[c];
            batch.values[c].push_back(v);
            // The rule of DataColumn::AppendNumber, so that a merge gives its result.
            if (std::isnan(v))
                continue;
            if (!(v >= batch.min[c]))
                batch.min[c] = v;
            if (!(v <= batch.max[c]))
                batch.max[c] = v;
        }
    }
};

template <typename Sink>
PlainRowsEnd ScanRows(const char* p, const char* limit, const AsciiMarkIndex& marks,
                      uint32_t maxRows, size_t columns, Sink& sink)
{
    PlainRowsEnd result;
    result.end = p;
    if (columns == 0)
        return result;
    // The usual table has a handful of columns: its row lives on the stack.
    constexpr size_t kStackColumns = 32;
    std::array<double, kStackColumns> stackValues;
    std::array<uint32_t, kStackColumns> stackIds;
    std::vector<double> heapValues;
    std::vector<uint32_t> heapIds;
    double* values = stackValues.data();
    uint32_t* ids = stackIds.data();
    if (columns > kStackColumns) {
        heapValues.resize(columns);
        heapIds.resize(columns);
        values = heapValues.data();
        ids = heapIds.data();
    }
    while (result.rows < maxRows && p < limit) {
        bool hasMark = false;
        const char* next = ScanRow(p, limit, marks, columns, values, ids, hasMark);
        if (!next)
            break;
        sink.Row(result.rows, values, hasMark ? ids : nullptr);
        result.lastLine = p;
        p = next;
        result.end = p;
        ++result.rows;
    }
    return result;
}

} // namespace

void RowBatch::Reset(size_t columns)
{
    values.resize(columns);
    marks.resize(columns);
    for (auto& v : values)
        v.clear();
    for (auto& m : marks)
        m.clear();
    min.assign(columns, kNoValue);
    max.assign(columns, kNoValue);
    scan = PlainRowsEnd();
}

PlainRowsEnd ScanPlainRows(const char* p, const char* limit, const AsciiMarkIndex& marks,
                           uint32_t maxRows, std::vector<DataColumn>& columns)
{
    ColumnSink sink{columns};
    return ScanRows(p, limit, marks, maxRows, columns.size(), sink);
}

void ScanPlainRows(const char* p, const char* limit, const AsciiMarkIndex& marks, uint32_t maxRows,
                   size_t columnCount, RowBatch& batch)
{
    batch.Reset(columnCount);
    BatchSink sink{batch};
    batch.scan = ScanRows(p, limit, marks, maxRows, columnCount, sink);
}

void AppendBatch(const RowBatch& batch, std::vector<DataColumn>& columns)
{
    const uint32_t rows = batch.scan.rows;
    for (size_t c = 0; c < columns.size() && c < batch.values.size(); ++c) {
        DataColumn& column = columns[c];
        const std::vector<double>& values = batch.values[c];
        column.values.insert(column.values.end(), values.begin(), values.end());
        // The batch's extremes are those of its first cells that hold them,
        // so the column's rule applied to them gives what the rows one by one
        // would have given.
        if (!std::isnan(batch.min[c]) && !(batch.min[c] >= column.min))
            column.min = batch.min[c];
        if (!std::isnan(batch.max[c]) && !(batch.max[c] <= column.max))
            column.max = batch.max[c];
        uint32_t done = 0;
        for (const RowBatch::Mark& mark : batch.marks[c]) {
            column.marks.PushEmpty(mark.row - done);
            column.marks.PushMark(mark.id);
            done = mark.row + 1;
        }
        column.marks.PushEmpty(rows - done);
    }
}
