// Where the huge-page blocks come from: an aligned anonymous mapping, or the heap for small ones.
#include "huge_page_allocator.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace huge_pages {

namespace {
constexpr std::size_t HugePageBytes = std::size_t{2} << 20;
// Below this the page-fault saving is too small to be worth a mapping of its own.
constexpr std::size_t DirectMappingBytes = 2 * HugePageBytes;

std::size_t RoundedUp(std::size_t bytes) { return (bytes + HugePageBytes - 1) & ~(HugePageBytes - 1); }
}

void *Allocate(std::size_t bytes)
{
    if (bytes < DirectMappingBytes) {
        void *const block = std::malloc(std::max<std::size_t>(bytes, 1));
        if (!block)
            throw std::bad_alloc();
        return block;
    }
    const std::size_t length = RoundedUp(bytes);
    if (length < bytes || length > SIZE_MAX - HugePageBytes)
        throw std::bad_alloc();
    // Map a huge page more than needed, then give back the ends so what stays is aligned.
    const std::size_t mapped = length + HugePageBytes;
    void *const raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + HugePageBytes - 1) & ~std::uintptr_t(HugePageBytes - 1);
    const std::size_t head = aligned - start;
    const std::size_t tail = mapped - head - length;
    if (head > 0)
        munmap(raw, head);
    if (tail > 0)
        munmap(reinterpret_cast<void *>(aligned + length), tail);
    // Only advice: where the kernel has huge pages off the block stays in ordinary pages.
    madvise(reinterpret_cast<void *>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void *>(aligned);
}

void Release(void *block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (bytes < DirectMappingBytes)
        std::free(block);
    else
        munmap(block, RoundedUp(bytes));
}

} // namespace huge_pages
