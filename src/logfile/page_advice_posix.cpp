#include "logfile/page_advice.h"

#include <cstdint>
#include <sys/mman.h>

// Large tables fill their memory page by page; large pages cut the number of
// faults by orders of magnitude.
void AdviseLargePages(void* data, size_t bytes)
{
    constexpr uintptr_t kLarge = uintptr_t(2) << 20;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kLarge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}
