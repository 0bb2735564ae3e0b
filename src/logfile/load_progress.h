#pragma once

// Watching a log file load from the file's side: how many of its bytes have
// been read so far. The count is taken where blocks come off the disk, so a
// compressed file counts its compressed bytes and ends at its size on disk.

#include <cstdint>
#include <functional>

/// Told the bytes read from the file so far and its size (0 when the size is
/// unknown, as for a pipe); returning false cancels the load. Called once per
/// block read from the file (64 KiB) and once at its end, never per line, so
/// it may look at a clock without slowing the load.
using LoadObserver = std::function<bool(uint64_t bytesRead, uint64_t fileSize)>;

/// How a watched load ended.
enum class LoadResult
{
    Loaded,    ///< read, with or without reported errors
    Failed,    ///< did not open, or a read error occurred; nothing reported
    Cancelled, ///< the observer stopped it; nothing reported, nothing kept
};
