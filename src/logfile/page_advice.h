#pragma once

// Hints to the system's memory manager. POSIX form in page_advice_posix.cpp,
// Windows form in page_advice_win.cpp.

#include <cstddef>

/// Asks for large pages for the whole 2 MiB pages inside the block, where
/// the system offers them on request. Only a hint: nothing changes when the
/// system declines.
void AdviseLargePages(void* data, size_t bytes);
