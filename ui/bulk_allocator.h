#pragma once

#include <cstddef>
#include <utility>

// Memory for the arrays of a series of millions of points. Large blocks come straight from the
// kernel, aligned to 2 MiB and marked for transparent huge pages where the kernel offers them:
// a build then writes into memory faulted in 2 MiB at a time rather than 4 KiB, which is most of
// what a fresh ten-million-point array costs beyond the walk itself. Small blocks come from the
// heap.
namespace bulk_memory {
void *Allocate(std::size_t bytes);          // throws std::bad_alloc
void Release(void *block, std::size_t bytes) noexcept;
}

// A growable array of doubles on that memory, with an append that the compiler can inline
// into a loop of ten million points (a vector's push_back, with its regrowth path, it won't).
class TBulkArray {
public:
    TBulkArray() = default;
    TBulkArray(const TBulkArray &) = delete;
    TBulkArray &operator=(const TBulkArray &) = delete;
    ~TBulkArray() { bulk_memory::Release(data_, capacity_ * sizeof(double)); }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    const double *data() const { return data_; }
    const double *begin() const { return data_; }
    const double *end() const { return data_ + size_; }
    double front() const { return data_[0]; }
    double back() const { return data_[size_ - 1]; }
    double operator[](std::size_t index) const { return data_[index]; }

    void push_back(double value)
    {
        if (size_ == capacity_) [[unlikely]]
            Grow(size_ + 1);
        data_[size_++] = value;
    }
    void insert(std::size_t position, double value);
    void reserve(std::size_t count)
    {
        if (count > capacity_)
            Reallocate(count);
    }
    // empties the array and gives its memory back
    void release()
    {
        TBulkArray empty;
        std::swap(data_, empty.data_);
        std::swap(size_, empty.size_);
        std::swap(capacity_, empty.capacity_);
    }

private:
    void Grow(std::size_t needed);
    void Reallocate(std::size_t count);

    double *data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
