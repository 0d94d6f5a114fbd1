#pragma once
// The allocator of a series' point arrays: large blocks in transparent huge pages.

#include <cstddef>
#include <new>
#include <utility>

// Large blocks come straight from the kernel, aligned to 2 MiB and marked for transparent huge
// pages where the kernel offers them: a build then writes into memory faulted in 2 MiB at a
// time rather than 4 KiB, which is most of what a fresh ten-million-point array costs beyond
// the walk itself. Small blocks come from the heap.
namespace huge_pages {
void *Allocate(std::size_t bytes);          // throws std::bad_alloc
void Release(void *block, std::size_t bytes) noexcept;
}

template <class T>
class THugePageAllocator {
public:
    using value_type = T;

    THugePageAllocator() = default;
    template <class U>
    THugePageAllocator(const THugePageAllocator<U> &) noexcept {}

    T *allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T *>(huge_pages::Allocate(count * sizeof(T)));
    }
    void deallocate(T *block, std::size_t count) noexcept { huge_pages::Release(block, count * sizeof(T)); }

    // A resize leaves new elements uninitialised, as `new U` does: room that a build is
    // about to write costs no pass of zeros first.
    template <class U>
    void construct(U *place) noexcept(noexcept(::new (static_cast<void *>(place)) U))
    {
        ::new (static_cast<void *>(place)) U;
    }
    template <class U, class... Args>
    void construct(U *place, Args &&...args)
    {
        ::new (static_cast<void *>(place)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const THugePageAllocator<U> &) const noexcept { return true; }
};
