/*
 * Advises the kernel to back the aligned inner part of a block with huge pages.
 */
#include "base/largePages.hpp"

#include <cstdint>
#include <sys/mman.h>

namespace {

// Large pages of the x86-64 and most arm64 kernels.
constexpr std::size_t largePageBytes = std::size_t(1) << 21;

}  // namespace

void adviseLargePages(void* block, std::size_t bytes)
{
#if defined(MADV_HUGEPAGE)
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    // Rounds inward: a block from 3 to 9 MiB gives 4 to 8, one without a whole page nothing.
    const std::uintptr_t first = (start + largePageBytes - 1) & ~std::uintptr_t(largePageBytes - 1);
    const std::uintptr_t last = (start + bytes) & ~std::uintptr_t(largePageBytes - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}
