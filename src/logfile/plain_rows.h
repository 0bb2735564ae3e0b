#pragma once

// The measurement rows of a table read straight from the reader's buffer,
// many at a time: a row of exactly one cell per column, each cell a number,
// empty or a mark the load knows already. Anything else (a new mark, a short
// or long row, a STOP or block line, a line the buffer does not hold whole)
// ends a run, and the reader takes that line the usual way.

#include "logfile/records.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

/// Mark texts of plain ASCII the load has met, with their ids.
using AsciiMarkIndex = std::map<std::string, uint32_t, std::less<>>;

/// Where a run of rows stopped.
struct PlainRowsEnd
{
    const char* end = nullptr;      ///< just past the last row taken (the start when none)
    const char* lastLine = nullptr; ///< the start of the last row taken
    uint32_t rows = 0;
};

/// Rows scanned apart from the table, to be appended to it later.
struct RowBatch
{
    struct Mark
    {
        uint32_t row;
        uint32_t id;
    };
    std::vector<std::vector<double>> values; ///< one per column
    std::vector<std::vector<Mark>> marks;    ///< one per column, in row order
    std::vector<double> min;                 ///< of the numbers; NaN before the first
    std::vector<double> max;
    PlainRowsEnd scan;

    /// Empties the batch for `columns` columns, keeping its memory.
    void Reset(size_t columns);
};

/// Reads the rows from `p` on, up to `limit`, at most `maxRows`, and
/// appends their cells to `columns` as the row loop would. `p` is the start
/// of a line; the byte at `limit` must be readable and cannot continue a
/// number (the reader puts a NUL there), and a row that reaches `limit`
/// without its line end is not taken.
PlainRowsEnd ScanPlainRows(const char* p, const char* limit, const AsciiMarkIndex& marks,
                           uint32_t maxRows, std::vector<DataColumn>& columns);
/// The same into a batch of `columnCount` columns (reset first).
void ScanPlainRows(const char* p, const char* limit, const AsciiMarkIndex& marks, uint32_t maxRows,
                   size_t columnCount, RowBatch& batch);
/// Appends the batch's rows to the columns, as if they had been read into them.
void AppendBatch(const RowBatch& batch, std::vector<DataColumn>& columns);
