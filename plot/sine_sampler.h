#pragma once

#include "errors.h"
#include "sine_block.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

// At 16 bytes a point this is 1.6 GB: beyond it a build is refused before it starts.
inline constexpr std::int64_t MaxSamplePoints = 100'000'000;

// The number of points the walk from xmin by step will yield, counted exactly before the
// first point; a walk that ends in overflow counts the points before it. Throws
// ESamplingRefused for a walk that would never end or would exceed MaxSamplePoints, and for
// a NaN or infinite argument. Never refuses a walk that ends by itself within the limit.
std::int64_t PlannedSampleCount(double xmin, double xmax, double step);

// Walks x from xmin by step until x exceeds xmax, calling consumer(x, sin x) for each point.
// x advances by repeated addition; overflow of x throws EOverflow after the points before it.
template <class Consumer>
void SampleSine(double xmin, double xmax, double step, Consumer &&consumer);

// The same walk handed over a block at a time: consumer(xs, ys, count) for up to
// SineBlockSize points, in order; the arrays are valid only during the call.
template <class BlockConsumer>
void SampleSineBlocks(double xmin, double xmax, double step, BlockConsumer &&consumer);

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
    SampleSineBlocks(xmin, xmax, step, [&consumer](const double *xs, const double *ys, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            consumer(xs[i], ys[i]);
    });
}

template <class BlockConsumer>
void SampleSineBlocks(double xmin, double xmax, double step, BlockConsumer &&consumer)
{
    // The guard refuses every walk that would not end; the countdown only backs it up, so
    // that the loop can never run past the count it was planned for.
    std::int64_t remaining = PlannedSampleCount(xmin, xmax, step);
    double xs[SineBlockSize];
    double ys[SineBlockSize];
    double x = xmin;
    bool overflow = false;
    bool last = false;
    while (!last) {
        // x walks on its own first: the sine of the whole block then runs on the vector unit.
        std::size_t count = 0;
        do {
            xs[count++] = x;
            x += step;
            if (!std::isfinite(x)) [[unlikely]]
                overflow = last = true;
            else if (x > xmax || --remaining == 0)
                last = true;
        } while (!last && count < SineBlockSize);
        SineBlock(xs, ys, count);
        consumer(static_cast<const double *>(xs), static_cast<const double *>(ys), count);
    }
    // Only now: the consumer holds every point before the advance that overflowed.
    if (overflow)
        sine_sampler_detail::ThrowOverflow();
}
