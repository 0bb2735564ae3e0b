#include "views/series_blocks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool IsNaN(double v)
{
    return std::isnan(v);
}

} // namespace

// Finds the first, smallest, largest and last number in one pass, then looks for NaN between them.
// For 3, 1, NaN, 5, 2 the points are indices 0, 1, 3 and 4, and gaps is 2: only bit 1 is set, for
// the NaN between indices 1 and 3.
BlockPoints SeriesBlocks::Scan(size_t begin, size_t end) const
{
    BlockPoints r;
    end = std::min(end, m_size);
    if (begin >= end)
        return r;
    r.samples = true;
    // The value `end` stands for "no number found yet", as it can't be an index in the range.
    size_t first = end, last = end, lo = end, hi = end;
    for (size_t i = begin; i < end; ++i) {
        const double v = m_values[i];
        if (IsNaN(v))
            continue;
        if (first == end) {
            first = lo = hi = i;
        } else {
            // Strict comparisons keep the earliest sample on a tie.
            if (v < m_values[lo])
                lo = i;
            if (v > m_values[hi])
                hi = i;
        }
        last = i;
    }
    if (first == end) {
        // All NaN: count stays 0 while `samples` is true, which lets Merge() tell this block from
        // an empty one.
        r.lead = r.trail = true;
        return r;
    }
    size_t picked[4] = {first, lo, hi, last};
    // Roles often share a sample, so duplicates are removed after sorting: a steadily rising block
    // keeps only its two ends, a single number just one point.
    std::sort(picked, picked + 4);
    const size_t n = size_t(std::unique(picked, picked + 4) - picked);
    auto nanIn = [this](size_t from, size_t to) { // open interval (from, to)
        for (size_t i = from + 1; i < to; ++i)
            if (IsNaN(m_values[i]))
                return true;
        return false;
    };
    r.count = uint8_t(n);
    // Indices are stored in 32 bits, so the series must have no more than 2^32 samples.
    for (size_t j = 0; j < n; ++j)
        r.index[j] = uint32_t(picked[j]);
    for (size_t j = 0; j + 1 < n; ++j)
        if (nanIn(picked[j], picked[j + 1]))
            r.gaps |= uint8_t(1u << j);
    for (size_t i = begin; i < first && !r.lead; ++i)
        r.lead = IsNaN(m_values[i]);
    r.trail = nanIn(last, end);
    return r;
}

// Works on the candidate points alone, at most four from each side. An empty side changes nothing,
// and a side of only NaN just marks a NaN before or after the other side's points.
BlockPoints SeriesBlocks::Merge(const BlockPoints& a, const BlockPoints& b) const
{
    if (!a.samples)
        return b;
    if (!b.samples)
        return a;
    if (a.count == 0) {
        BlockPoints r = b;
        r.lead = true;
        return r;
    }
    if (b.count == 0) {
        BlockPoints r = a;
        r.trail = true;
        return r;
    }
    // The joined sequence of candidate points, with a flag after each that
    // tells whether a NaN separates it from the next one.
    uint32_t seq[8];
    bool gapAfter[8] = {};
    size_t n = 0;
    for (size_t j = 0; j < a.count; ++j, ++n) {
        seq[n] = a.index[j];
        // After the last point of `a`, the gap is a NaN at the end of `a` or at the start of `b`.
        gapAfter[n] = j + 1 < a.count ? (a.gaps >> j) & 1 : (a.trail || b.lead);
    }
    for (size_t j = 0; j < b.count; ++j, ++n) {
        seq[n] = b.index[j];
        gapAfter[n] = j + 1 < b.count ? (b.gaps >> j) & 1 : false;
    }
    // Smallest and largest: the first occurrence wins a tie, as in Scan().
    size_t lo = 0, hi = 0;
    for (size_t k = 1; k < n; ++k) {
        if (m_values[seq[k]] < m_values[seq[lo]])
            lo = k;
        if (m_values[seq[k]] > m_values[seq[hi]])
            hi = k;
    }
    // These are positions in `seq`, which is in sample order, so sorting them also sorts the
    // sample indices.
    size_t keep[4] = {0, lo, hi, n - 1};
    std::sort(keep, keep + 4);
    const size_t m = size_t(std::unique(keep, keep + 4) - keep);

    BlockPoints r;
    r.samples = true;
    r.count = uint8_t(m);
    r.lead = a.lead;
    r.trail = b.trail;
    for (size_t j = 0; j < m; ++j) {
        r.index[j] = seq[keep[j]];
        if (j + 1 < m) {
            bool gap = false;
            // Points that were dropped pass on their gaps: if positions 0 and 3 are kept as
            // neighbours, a NaN after position 0, 1 or 2 marks the gap.
            for (size_t k = keep[j]; k < keep[j + 1]; ++k)
                gap = gap || gapAfter[k];
            if (gap)
                r.gaps |= uint8_t(1u << j);
        }
    }
    return r;
}

void SeriesBlocks::BuildPyramid() const
{
    // Set even when the series is too short for a pyramid, so that the attempt is not repeated;
    // empty levels then send Block() to Scan().
    m_built = true;
    const size_t first = size_t(1) << kFirstLevelShift;
    if (m_size < 2 * first)
        return;
    // Rounded up, so the last block may be short: 100 samples give 4 blocks, the last holding 4
    // samples, and then levels of 2 and 1.
    std::vector<BlockPoints> level((m_size + first - 1) / first);
    for (size_t k = 0; k < level.size(); ++k)
        level[k] = Scan(k * first, std::min(m_size, (k + 1) * first));
    m_levels.push_back(std::move(level));
    while (m_levels.back().size() > 1) {
        const std::vector<BlockPoints>& below = m_levels.back();
        std::vector<BlockPoints> up((below.size() + 1) / 2);
        // An odd block at the end has no partner and moves up unchanged. `below` refers into
        // m_levels and must not be used after the push_back(), which may move the levels.
        for (size_t k = 0; k < up.size(); ++k)
            up[k] = 2 * k + 1 < below.size() ? Merge(below[2 * k], below[2 * k + 1]) : below[2 * k];
        m_levels.push_back(std::move(up));
    }
}

size_t SeriesBlocks::PyramidBytes() const
{
    size_t bytes = 0;
    for (const auto& level : m_levels)
        bytes += level.size() * sizeof(BlockPoints);
    return bytes;
}

// In a series of 256 samples, Block(40, 256) scans 40 to 63, then looks up 64 to 127 and 128 to
// 255. A range shorter than 32 samples is scanned without building anything.
BlockPoints SeriesBlocks::Block(size_t begin, size_t end) const
{
    end = std::min(end, m_size);
    const size_t unit = size_t(1) << kFirstLevelShift;
    if (begin >= end)
        return BlockPoints();
    if (end - begin < unit)
        return Scan(begin, end);
    if (!m_built)
        BuildPyramid();
    if (m_levels.empty())
        return Scan(begin, end);

    // Starts without samples, which Merge() treats as neutral.
    BlockPoints r;
    size_t p = begin;
    // Unaligned head: up to one small block looked at sample by sample.
    if (p % unit != 0) {
        const size_t to = std::min(end, (p / unit + 1) * unit);
        r = Scan(p, to);
        p = to;
    }
    while (p < end) {
        // The largest aligned block that starts at p and ends by `end`; the
        // pyramid's last block of a level may be cut short by the series'
        // end, which counts as ending by `end` when `end` is that end.
        size_t level = 0;
        while (level + 1 < m_levels.size()) {
            const size_t size = unit << (level + 1);
            if (p % size != 0 || (p + size > end && !(end == m_size && p + size >= m_size)))
                break;
            ++level;
        }
        const size_t size = unit << level;
        if (p + size > end && !(end == m_size)) {
            r = Merge(r, Scan(p, end)); // tail shorter than one small block
            break;
        }
        // At the series' end the stored block is short and holds just the remaining samples; p
        // then steps past `end`, which finishes the loop.
        r = Merge(r, m_levels[level][p / size]);
        p += size;
    }
    return r;
}

RangeExtent SeriesExtents::Scan(size_t begin, size_t end) const
{
    // Written without branches on the values: a NaN fails both comparisons
    // and leaves the bounds alone, and the loop vectorises.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    bool nan = false;
    end = std::min(end, m_size);
    for (size_t i = begin; i < end; ++i) {
        const double v = m_values[i];
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
        nan |= v != v;
    }
    RangeExtent r;
    // The bounds start as +infinity and -infinity, so they are in order only once a number was
    // seen; an empty or all-NaN range stays invalid.
    r.valid = lo <= hi;
    r.nan = nan;
    if (r.valid) {
        r.lo = lo;
        r.hi = hi;
    }
    return r;
}

void SeriesExtents::Build() const
{
    m_built = true;
    const size_t unit = size_t(1) << kFirstLevelShift;
    if (m_size < 2 * unit)
        return;
    const size_t blocks = (m_size + unit - 1) / unit;
    std::vector<Node> level(blocks);
    for (size_t k = 0; k < blocks; ++k) {
        const RangeExtent e = Scan(k * unit, std::min(m_size, (k + 1) * unit));
        // NaN bounds mark a block without numbers; such a block carries both flags.
        level[k] = e.valid ? Node{e.lo, e.hi, 0} : Node{NAN, NAN, 0};
        level[k].flags = uint8_t((e.nan ? kHasNaN : 0) | (e.valid ? 0 : kAllNaN));
    }
    m_levels.push_back(std::move(level));
    while (m_levels.back().size() > 1) {
        const std::vector<Node>& below = m_levels.back();
        std::vector<Node> up((below.size() + 1) / 2);
        for (size_t k = 0; k < up.size(); ++k) {
            const Node& a = below[2 * k];
            if (2 * k + 1 >= below.size()) {
                up[k] = a;
                continue;
            }
            const Node& b = below[2 * k + 1];
            // A NaN bound means "no number in this half".
            up[k] = IsNaN(a.lo)   ? b
                    : IsNaN(b.lo) ? a
                                  : Node{std::min(a.lo, b.lo), std::max(a.hi, b.hi), 0};
            // A NaN in either half is enough for kHasNaN, but kAllNaN needs both halves. An
            // all-NaN half (3) beside a half without NaN (0) gives 1.
            up[k].flags = uint8_t(((a.flags | b.flags) & kHasNaN) | (a.flags & b.flags & kAllNaN));
        }
        m_levels.push_back(std::move(up));
    }
}

size_t SeriesExtents::PyramidBytes() const
{
    size_t bytes = 0;
    for (const auto& level : m_levels)
        bytes += level.size() * sizeof(Node);
    return bytes;
}

RangeExtent SeriesExtents::Extent(size_t begin, size_t end) const
{
    end = std::min(end, m_size);
    if (begin >= end)
        return RangeExtent();
    if (!m_built)
        Build();
    const size_t unit = size_t(1) << kFirstLevelShift;
    // Whole first-level blocks [b0, b1); partial blocks at both ends.
    const size_t b0 = (begin + unit - 1) / unit;
    const size_t b1 = end / unit;
    if (m_levels.empty() || b1 <= b0)
        return Scan(begin, end);

    RangeExtent r;
    auto join = [&r](double lo, double hi) {
        if (IsNaN(lo))
            return;
        if (!r.valid) {
            r.valid = true;
            r.lo = lo;
            r.hi = hi;
        } else {
            r.lo = std::min(r.lo, lo);
            r.hi = std::max(r.hi, hi);
        }
    };
    auto scan = [&](size_t from, size_t to) {
        const RangeExtent e = Scan(from, to);
        r.nan = r.nan || e.nan;
        if (e.valid)
            join(e.lo, e.hi);
    };
    ForEachAlignedBlock(b0, b1, [&](const Node& node) {
        join(node.lo, node.hi);
        r.nan = r.nan || (node.flags & kHasNaN);
    });
    // The partial blocks at both ends are looked at sample by sample only
    // when their block as a whole could widen the extent or holds a NaN:
    // mostly it cannot, and the samples stay in memory untouched.
    auto partial = [&](size_t block, size_t from, size_t to) {
        if (from >= to)
            return;
        const Node& node = m_levels[0][block];
        if (!(node.flags & kHasNaN) && r.valid && node.lo >= r.lo && node.hi <= r.hi)
            return;
        scan(from, to);
    };
    partial(b0 - 1, begin, b0 * unit);
    partial(b1, b1 * unit, end);
    return r;
}

void SeriesExtents::Prefetch(size_t begin, size_t end) const
{
#if defined(__GNUC__)
    end = std::min(end, m_size);
    if (begin >= end || m_levels.empty())
        return;
    __builtin_prefetch(m_values + begin);
    __builtin_prefetch(m_values + end - 1);
    const size_t unit = size_t(1) << kFirstLevelShift;
    const size_t b0 = (begin + unit - 1) / unit;
    const size_t b1 = end / unit;
    if (b1 <= b0)
        return;
    // The partial blocks at both ends: their node, and their samples, which
    // are read whenever the block could widen the extent.
    auto partial = [this](size_t block, size_t from, size_t to) {
        if (from >= to)
            return;
        __builtin_prefetch(&m_levels[0][block]);
        for (size_t i = from; i < to; i += 8)
            __builtin_prefetch(m_values + i);
        __builtin_prefetch(m_values + to - 1);
    };
    partial(b0 - 1, begin, b0 * unit);
    partial(b1, b1 * unit, end);
    // The same walk as Extent(), touching each node it will read.
    ForEachAlignedBlock(b0, b1, [](const Node& node) { __builtin_prefetch(&node); });
    // A range with a NaN is drawn run by run, from the samples of its
    // blocks that hold a NaN. Their nodes come in order, and are mostly in
    // the cache already.
    if (m_levels.back()[0].flags & kHasNaN)
        for (size_t block = b0; block < b1; ++block)
            if ((m_levels[0][block].flags & (kHasNaN | kAllNaN)) == kHasNaN)
                for (size_t i = block * unit; i < (block + 1) * unit; i += 8)
                    __builtin_prefetch(m_values + i);
#else
    (void)begin;
    (void)end;
#endif
}

size_t SeriesExtents::FirstValid(size_t begin, size_t end) const
{
    end = std::min(end, m_size);
    const size_t unit = size_t(1) << kFirstLevelShift;
    for (size_t i = begin; i < end;) {
        // Does not build the pyramid: without one, each sample is tested. A skip may pass `end`,
        // and the result is then still `end`.
        if (i % unit == 0 && !m_levels.empty() && (m_levels[0][i / unit].flags & kAllNaN)) {
            i += unit;
            continue;
        }
        if (!IsNaN(m_values[i]))
            return i;
        ++i;
    }
    return end;
}

// Here i is one past the sample to test next. When nothing is found the result is `end` cut to the
// series' size, so compare with that, not with a larger argument.
size_t SeriesExtents::LastValid(size_t begin, size_t end) const
{
    end = std::min(end, m_size);
    const size_t unit = size_t(1) << kFirstLevelShift;
    for (size_t i = end; i > begin;) {
        if (i % unit == 0 && i - unit >= begin && !m_levels.empty() &&
            (m_levels[0][i / unit - 1].flags & kAllNaN)) {
            i -= unit;
            continue;
        }
        --i;
        if (!IsNaN(m_values[i]))
            return i;
    }
    return end;
}
