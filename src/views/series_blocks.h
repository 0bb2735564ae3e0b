#pragma once

// Decimation of a long series for drawing. A block of samples is drawn by
// its first, smallest, largest and last valid values in sample order, so a
// one-sample spike stays visible at every zoom. Summaries of aligned blocks
// of 32, 64, 128, ... samples are kept in a pyramid, so a block of any
// power-of-two size costs a look-up and drawing costs follow pixels, not
// samples.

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
