#pragma once

// Summaries of a long series for the graph, kept in pyramids of aligned
// blocks so that their cost follows pixels, not samples.
//
// SeriesBlocks: a block of samples stands for its first, smallest, largest
// and last valid values in sample order, so a one-sample spike is never
// skipped; the read-out's hit test walks these points.
//
// SeriesExtents: the smallest and largest value of any range of samples and
// whether a NaN lies in it; drawing reduces each pixel column to them.

#include <cstddef>
#include <cstdint>
#include <vector>

/// The points that represent one block of samples.
struct BlockPoints
{
    uint32_t index[4] = {0, 0, 0, 0}; ///< distinct sample indices, ascending
    uint8_t count = 0;                ///< 0: no valid sample in the block
    uint8_t gaps = 0;                 ///< bit j: a NaN lies between index[j] and index[j + 1]
    bool lead = false;                ///< a NaN lies before index[0] (or the block is all NaN)
    bool trail = false;               ///< a NaN lies after index[count - 1] (or all NaN)
    bool samples = false;             ///< the block holds at least one sample
};

class SeriesBlocks
{
public:
    /// `values` must outlive this object (the layer holds the data).
    SeriesBlocks(const double* values, size_t size) : m_values(values), m_size(size) {}

    /// The points of samples [begin, end). Power-of-two blocks aligned to
    /// their size are looked up; anything else is assembled from them.
    BlockPoints Block(size_t begin, size_t end) const;

    /// The summary of [begin, end) by looking at every sample; the
    /// reference that Block() must agree with.
    BlockPoints Scan(size_t begin, size_t end) const;

    /// Joins the summaries of two adjacent ranges, `a` before `b`.
    BlockPoints Merge(const BlockPoints& a, const BlockPoints& b) const;

    /// Builds the pyramid now rather than at the first large block.
    void Prepare() const
    {
        if (!m_built)
            BuildPyramid();
    }

    size_t Size() const { return m_size; }
    /// Bytes held by the pyramid (0 until a large block was asked for).
    size_t PyramidBytes() const;

    static constexpr unsigned kFirstLevelShift = 5; // 32 samples

private:
    void BuildPyramid() const;

    const double* m_values;
    size_t m_size;
    // levels[k] summarises blocks of 2^(kFirstLevelShift + k) samples.
    mutable std::vector<std::vector<BlockPoints>> m_levels;
    mutable bool m_built = false;
};

/// The smallest and largest valid value of a range of samples, and whether a
/// NaN lies in it.
struct RangeExtent
{
    double lo = 0, hi = 0;
    bool valid = false; ///< at least one sample is a number (else lo, hi mean nothing)
    bool nan = false;   ///< at least one sample is NaN
};

/// Per-block minimum and maximum of a series in a pyramid of aligned blocks
/// of 32, 64, 128, ... samples, built once on first use: the extent of any
/// range costs two partial blocks looked at sample by sample and a few
/// look-ups, so drawing a pixel column costs the same at every zoom.
class SeriesExtents
{
public:
    /// `values` must outlive this object (the layer holds the data).
    SeriesExtents(const double* values, size_t size) : m_values(values), m_size(size) {}

    /// The extent of samples [begin, end).
    RangeExtent Extent(size_t begin, size_t end) const;
    /// The extent by looking at every sample; the reference for Extent().
    RangeExtent Scan(size_t begin, size_t end) const;

    /// Calls `fn(first, last, lo, hi)` for each run of valid samples in
    /// [begin, end), in order: its first and last sample and its smallest
    /// and largest value. Blocks without a NaN count as a whole, blocks of
    /// NaN are skipped, so the cost follows the NaN in the range.
    template <typename Fn> void ForEachRun(size_t begin, size_t end, Fn&& fn) const;

    /// Calls `fn(lo, hi)` for each first-level block inside [begin, end)
    /// that holds no NaN (none before the pyramid is built).
    template <typename Fn> void ForEachWholeBlock(size_t begin, size_t end, Fn&& fn) const
    {
        const size_t unit = size_t(1) << kFirstLevelShift;
        if (m_levels.empty())
            return;
        end = end < m_size ? end : m_size;
        for (size_t k = (begin + unit - 1) / unit; (k + 1) * unit <= end; ++k) {
            const Node& node = m_levels[0][k];
            if (!(node.flags & kHasNaN))
                fn(node.lo, node.hi);
        }
    }
    /// The first sample in [begin, end) that is a number, or `end`.
    size_t FirstValid(size_t begin, size_t end) const;
    /// The last sample in [begin, end) that is a number, or `end`.
    size_t LastValid(size_t begin, size_t end) const;

    size_t Size() const { return m_size; }
    /// Bytes held by the pyramid (0 until an extent was asked for).
    size_t PyramidBytes() const;

    static constexpr unsigned kFirstLevelShift = 5; // 32 samples

    /// Asks the processor to fetch what Extent(begin, end) and the drawing
    /// of that range read: the pyramid's nodes, the blocks at both ends
    /// and the first and last sample. Drawing calls it a few pixel columns
    /// ahead, so that the reads of one column wait for memory while the
    /// columns before it are drawn.
    void Prefetch(size_t begin, size_t end) const;

private:
    struct Node
    {
        double lo, hi; // NaN when the block holds no number
        uint8_t flags;
    };
    enum : uint8_t
    {
        kHasNaN = 1,
        kAllNaN = 2
    };
    void Build() const;
    /// Covers the first-level blocks [b0, b1) with the fewest aligned
    /// blocks, calling fn(node) on each: each step takes the largest block
    /// that starts at the current one and ends by b1.
    template <typename Fn> void ForEachAlignedBlock(size_t b0, size_t b1, Fn&& fn) const
    {
        size_t k = b0;
        while (k < b1) {
            size_t level = 0;
            while (level + 1 < m_levels.size() && k % (size_t(2) << level) == 0 &&
                   k + (size_t(2) << level) <= b1)
                ++level;
            fn(m_levels[level][k >> level]);
            k += size_t(1) << level;
        }
    }

    const double* m_values;
    size_t m_size;
    // m_levels[k] describes blocks of 2^(kFirstLevelShift + k) samples.
    mutable std::vector<std::vector<Node>> m_levels;
    mutable bool m_built = false;
};

template <typename Fn> void SeriesExtents::ForEachRun(size_t begin, size_t end, Fn&& fn) const
{
    end = end < m_size ? end : m_size;
    if (begin >= end)
        return;
    if (!m_built)
        Build();
    const size_t unit = size_t(1) << kFirstLevelShift;
    bool open = false;
    size_t first = 0, last = 0;
    double lo = 0, hi = 0;
    auto close = [&] {
        if (open)
            fn(first, last, lo, hi);
        open = false;
    };
    auto add = [&](size_t from, size_t to, double blockLo, double blockHi) {
        if (!open) {
            open = true;
            first = from;
            lo = blockLo;
            hi = blockHi;
        } else {
            if (blockLo < lo)
                lo = blockLo;
            if (blockHi > hi)
                hi = blockHi;
        }
        last = to - 1;
    };
    size_t p = begin;
    while (p < end) {
        const size_t block = p >> kFirstLevelShift;
        const size_t blockEnd = (block + 1) * unit;
        if (!m_levels.empty() && p % unit == 0 && blockEnd <= end) {
            const Node& node = m_levels[0][block];
            const uint8_t flags = node.flags;
            if (flags & kAllNaN) {
                close();
                p = blockEnd;
                continue;
            }
            if (!(flags & kHasNaN)) {
                add(p, blockEnd, node.lo, node.hi);
                p = blockEnd;
                continue;
            }
        }
        const size_t to = blockEnd < end ? blockEnd : end;
        for (; p < to; ++p) {
            const double v = m_values[p];
            if (v != v)
                close();
            else
                add(p, p + 1, v, v);
        }
    }
    close();
}
