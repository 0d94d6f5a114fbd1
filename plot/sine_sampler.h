#pragma once
// The sampling of sin x: in one call, or the walk planned and checked as a value, then run.

#include "double_rounding.h"
#include "errors.h"
#include "sine_block.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

// At 16 bytes a point this is 1.6 GB: beyond it a build is refused before it starts.
inline constexpr std::int64_t MaxSamplePoints = 100'000'000;

// The walk from Xmin by Step until x exceeds Xmax, with the number of points it yields, so
// that room for them can be made before the first one.
struct SineWalk {
    double Xmin = 0;
    double Xmax = 0;
    double Step = 0;
    std::int64_t Count = 0;
};

// Plans the walk, counting its points exactly before the first; a walk that ends in overflow
// counts the points before it. Throws ESamplingRefused for a walk that would never end or
// would exceed MaxSamplePoints, and for a NaN or infinite argument. Never refuses a walk that
// ends by itself within the limit.
SineWalk PlanSineWalk(double xmin, double xmax, double step);

// Walks x from xmin by step until x exceeds xmax, calling consumer(x, sin x) for each point:
// planned and run in one call, refused before the first point as PlanSineWalk refuses it.
// x advances by repeated addition; overflow of x throws EOverflow after the points before it.
template <class Consumer>
void SampleSine(double xmin, double xmax, double step, Consumer &&consumer);

// Runs a planned walk, point by point as above.
template <class Consumer>
void SampleSine(const SineWalk &walk, Consumer &&consumer);

// The same walk handed over a block at a time: consumer(xs, ys, count) for up to
// SineBlockSize points, in order; the arrays are valid only during the call.
template <class BlockConsumer>
void SampleSineBlocks(const SineWalk &walk, BlockConsumer &&consumer);

// Where a block of the walk is written: room for its x and its y, each for the number of
// points asked for, not overlapping. Empty: in the sampler's own block.
struct SineBlockRoom {
    double *Xs = nullptr;
    double *Ys = nullptr;
};

// The same, with each block written where the consumer keeps its points: before a block is
// walked, place(count) returns a SineBlockRoom for up to count points; then
// consumer(xs, ys, n) as above, xs and ys pointing into that room (n ≤ count). Written
// straight into a large array, the stores go out among the walk's and the sine's arithmetic
// rather than in a copy after them.
template <class Place, class BlockConsumer>
void SampleSineBlocksInto(const SineWalk &walk, Place &&place, BlockConsumer &&consumer);

// Small enough that a block's x and y (8 KiB) stay in the first-level cache, large enough
// that a handover and a kernel call per block cost next to nothing per point.
inline constexpr std::size_t SineBlockSize = 512;

// ---- implementation ----

namespace sine_sampler_detail {
[[noreturn]] void ThrowOverflow();
}

template <class Consumer>
void SampleSine(double xmin, double xmax, double step, Consumer &&consumer)
{
    SampleSine(PlanSineWalk(xmin, xmax, step), std::forward<Consumer>(consumer));
}

template <class Consumer>
void SampleSine(const SineWalk &walk, Consumer &&consumer)
{
    SampleSineBlocks(walk, [&consumer](const double *xs, const double *ys, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            consumer(xs[i], ys[i]);
    });
}

template <class BlockConsumer>
void SampleSineBlocks(const SineWalk &walk, BlockConsumer &&consumer)
{
    SampleSineBlocksInto(walk, [](std::size_t) { return SineBlockRoom(); }, consumer);
}

template <class Place, class BlockConsumer>
void SampleSineBlocksInto(const SineWalk &walk, Place &&place, BlockConsumer &&consumer)
{
    // The plan refuses every walk that would not end; the countdown only backs it up, so
    // that the loop can never run past the count it was planned for.
    const double xmax = walk.Xmax;
    const double step = walk.Step;
    std::int64_t remaining = walk.Count;
    double ownXs[SineBlockSize];
    double ownYs[SineBlockSize];
    double x = walk.Xmin;
    bool overflow = false;
    bool last = false;
    while (!last) {
        // The countdown ends the block at the latest where the plan ends the walk.
        const std::size_t most =
            remaining > 0 && remaining < std::int64_t(SineBlockSize) ? std::size_t(remaining) : SineBlockSize;
        const SineBlockRoom room = place(most);
        double *const xs = room.Xs && room.Ys ? room.Xs : ownXs;
        double *const ys = room.Xs && room.Ys ? room.Ys : ownYs;
        // x walks on its own first: the sine of the whole block then runs on the vector unit.
        // Each x is the double the plan counted with; a sum past the largest double is
        // infinite, as the overflow test needs, also where registers are wider.
        std::size_t count = 0;
        do {
            xs[count++] = x;
            x = AsDouble(x + step);
            if (!std::isfinite(x)) [[unlikely]]
                overflow = last = true;
            else if (x > xmax || --remaining == 0)
                last = true;
        } while (!last && count < most);
        SineBlock(xs, ys, count);
        consumer(static_cast<const double *>(xs), static_cast<const double *>(ys), count);
    }
    // Only now: the consumer holds every point before the advance that overflowed.
    if (overflow)
        sine_sampler_detail::ThrowOverflow();
}
