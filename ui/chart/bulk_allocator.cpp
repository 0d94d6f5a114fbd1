#include "bulk_allocator.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace bulk_memory {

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

} // namespace bulk_memory

void TBulkArray::Grow(std::size_t needed)
{
    Reallocate(std::max(needed, capacity() + capacity() / 2), 0);
}

void TBulkArray::Reallocate(std::size_t count, std::size_t front)
{
    if (count > SIZE_MAX / sizeof(double) - front)
        throw std::bad_alloc();
    const std::size_t total = front + count;
    auto *const fresh = static_cast<double *>(bulk_memory::Allocate(total * sizeof(double)));
    if (size_ > 0)
        std::memcpy(fresh + front, data_, size_ * sizeof(double));
    bulk_memory::Release(base_, Allocated() * sizeof(double));
    base_ = fresh;
    data_ = fresh + front;
    limit_ = fresh + total;
}

void TBulkArray::MakeFrontRoom()
{
    // Each time at least half the size again, so a run of insertions in front costs a constant
    // per element however long it is.
    const std::size_t wanted = std::max<std::size_t>(size_ / 2, 16);
    const auto back = static_cast<std::size_t>(limit_ - (data_ + size_));
    if (back >= wanted) {
        // the room behind moves to the front
        double *const moved = data_ + back;
        std::memmove(moved, data_, size_ * sizeof(double));
        data_ = moved;
    } else {
        Reallocate(capacity(), wanted);
    }
}

void TBulkArray::insert(std::size_t position, double value)
{
    if (position == 0 && data_ == base_ && size_ > 0)
        MakeFrontRoom();
    if (position < size_ / 2 + 1 && data_ > base_) {
        // the shorter part moves: the elements before the position, one to the front
        std::memmove(data_ - 1, data_, position * sizeof(double));
        --data_;
    } else {
        if (data_ + size_ == limit_)
            Grow(size_ + 1);
        std::memmove(data_ + position + 1, data_ + position, (size_ - position) * sizeof(double));
    }
    data_[position] = value;
    ++size_;
}
