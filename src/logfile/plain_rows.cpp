#include "logfile/plain_rows.h"

#include "logfile/ascii_text.h"
#include "logfile/number_scan.h"
#include "logfile/text_codec.h"

#include <algorithm>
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
    // Digits, signs, points and commas all lie above the blank: one
    // comparison tells most bytes apart.
    return static_cast<unsigned char>(c) <= ' ' &&
           (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f');
}

// One row at `p` (the start of a line) into values[c * stride] and ids[c]
// (kNumberCell for a number, else the mark's id). Returns the start of the
// next line, or nullptr when the line is not a plain row.
const char* ScanRow(const char* p, const char* limit, const AsciiMarkIndex& marks, size_t columns,
                    double* values, size_t stride, uint32_t* ids, bool& hasMark)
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
            values[c * stride] = v;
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
            values[c * stride] = kNoValue;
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

// A cell of a mark in a chunk of rows.
struct ChunkMark
{
    uint32_t row;
    uint32_t column;
    uint32_t id;
};

// The rows are gathered column by column in chunks, so that each column
// takes a chunk's cells with one append and one pass for its extremes.
// Up to 256 rows, and no more cells than a wide table's 256 rows would make
// a burden of memory.
constexpr size_t kChunkRows = 256;
constexpr size_t kChunkCells = size_t(16) << 10;

// The rule of DataColumn::AppendNumber over cells in their order (NaN, a
// mark, changes nothing), so that the result is that of one cell at a time.
void Extremes(const double* values, size_t n, double& min, double& max)
{
    double lo = min;
    double hi = max;
    for (size_t r = 0; r < n; ++r) {
        const double v = values[r];
        if (std::isnan(v))
            continue;
        if (!(v >= lo))
            lo = v;
        if (!(v <= hi))
            hi = v;
    }
    min = lo;
    max = hi;
}

struct ColumnSink
{
    std::vector<DataColumn>& columns;

    void Chunk(uint32_t, const double* values, size_t stride, size_t rows,
               const std::vector<ChunkMark>& marks)
    {
        for (size_t c = 0; c < columns.size(); ++c) {
            DataColumn& column = columns[c];
            const double* cells = values + c * stride;
            column.values.insert(column.values.end(), cells, cells + rows);
            Extremes(cells, rows, column.min, column.max);
            uint32_t done = 0;
            for (const ChunkMark& mark : marks) {
                if (mark.column != c)
                    continue;
                column.marks.PushEmpty(mark.row - done);
                column.marks.PushMark(mark.id);
                done = mark.row + 1;
            }
            column.marks.PushEmpty(rows - done);
        }
    }
};

struct BatchSink
{
    RowBatch& batch;

    void Chunk(uint32_t first, const double* values, size_t stride, size_t rows,
               const std::vector<ChunkMark>& marks)
    {
        for (size_t c = 0; c < batch.values.size(); ++c) {
            const double* cells = values + c * stride;
            batch.values[c].insert(batch.values[c].end(), cells, cells + rows);
            Extremes(cells, rows, batch.min[c], batch.max[c]);
        }
        for (const ChunkMark& mark : marks)
            batch.marks[mark.column].push_back({first + mark.row, mark.id});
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
    const size_t chunkRows = std::max<size_t>(1, std::min(kChunkRows, kChunkCells / columns));
    std::vector<double> chunk(columns * chunkRows);
    std::vector<uint32_t> ids(columns);
    std::vector<ChunkMark> chunkMarks;
    uint32_t first = 0; // the row the chunk starts with
    size_t n = 0;
    while (result.rows < maxRows && p < limit) {
        bool hasMark = false;
        const char* next =
            ScanRow(p, limit, marks, columns, chunk.data() + n, chunkRows, ids.data(), hasMark);
        if (!next)
            break;
        if (hasMark) {
            for (size_t c = 0; c < columns; ++c)
                if (ids[c] != kNumberCell && ids[c] != 0)
                    chunkMarks.push_back({uint32_t(n), uint32_t(c), ids[c]});
        }
        result.lastLine = p;
        p = next;
        result.end = p;
        ++result.rows;
        if (++n == chunkRows) {
            sink.Chunk(first, chunk.data(), chunkRows, n, chunkMarks);
            first += uint32_t(n);
            n = 0;
            chunkMarks.clear();
        }
    }
    if (n > 0)
        sink.Chunk(first, chunk.data(), chunkRows, n, chunkMarks);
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
