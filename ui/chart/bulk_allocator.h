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
// into a loop of ten million points (a vector's push_back, with its regrowth path, it won't),
// and room kept in front as well as behind, so that points arriving in descending order are
// put in front in constant time rather than each shifting all the others.
class TBulkArray {
public:
    TBulkArray() = default;
    TBulkArray(const TBulkArray &) = delete;
    TBulkArray &operator=(const TBulkArray &) = delete;
    ~TBulkArray() { bulk_memory::Release(base_, Allocated() * sizeof(double)); }

    std::size_t size() const { return size_; }
    // room from the first element on, the elements included
    std::size_t capacity() const { return static_cast<std::size_t>(limit_ - data_); }
    bool empty() const { return size_ == 0; }
    const double *data() const { return data_; }
    const double *begin() const { return data_; }
    const double *end() const { return data_ + size_; }
    double front() const { return data_[0]; }
    double back() const { return data_[size_ - 1]; }
    double operator[](std::size_t index) const { return data_[index]; }

    void push_back(double value)
    {
        if (data_ + size_ == limit_) [[unlikely]]
            Grow(size_ + 1);
        data_[size_++] = value;
    }
    void insert(std::size_t position, double value);
    void reserve(std::size_t count)
    {
        if (count > capacity())
            Reallocate(count, 0);
    }
    // empties the array, keeping its memory
    void clear()
    {
        data_ = base_;
        size_ = 0;
    }
    void swap(TBulkArray &other) noexcept
    {
        std::swap(base_, other.base_);
        std::swap(data_, other.data_);
        std::swap(limit_, other.limit_);
        std::swap(size_, other.size_);
    }
    // empties the array and gives its memory back
    void release()
    {
        TBulkArray empty;
        swap(empty);
    }

private:
    std::size_t Allocated() const { return static_cast<std::size_t>(limit_ - base_); }
    void Grow(std::size_t needed);
    void MakeFrontRoom();
    // a fresh block for count elements from the first on, with front elements of room before
    void Reallocate(std::size_t count, std::size_t front);

    double *base_ = nullptr;    // the block
    double *data_ = nullptr;    // the first element, at or after base_
    double *limit_ = nullptr;   // the block's end
    std::size_t size_ = 0;
};
