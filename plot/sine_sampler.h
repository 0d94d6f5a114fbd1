#pragma once
// The sampling of sin x: the walk planned and checked as a value, then run.

#include "errors.h"

#include <cmath>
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

// Runs a planned walk, calling consumer(x, sin x) for each point. x advances by repeated
// addition; overflow of x throws EOverflow after the points before it.
template <class Consumer>
void SampleSine(const SineWalk &walk, Consumer &&consumer);

// ---- implementation ----

namespace sine_sampler_detail {
[[noreturn]] void ThrowOverflow();

// Arguments of 2^63 and beyond are outside the range the sine is computed for: they give 0.
inline double SineOf(double x) { return std::fabs(x) >= 0x1p63 ? 0.0 : std::sin(x); }
}

template <class Consumer>
void SampleSine(const SineWalk &walk, Consumer &&consumer)
{
    // The plan refuses every walk that would not end; the countdown only backs it up, so
    // that the loop can never run past the count it was planned for.
    const double xmax = walk.Xmax;
    const double step = walk.Step;
    std::int64_t remaining = walk.Count;
    double x = walk.Xmin;
    for (;;) {
        consumer(std::as_const(x), sine_sampler_detail::SineOf(x));
        x += step;
        if (!std::isfinite(x)) [[unlikely]]
            sine_sampler_detail::ThrowOverflow();
        if (x > xmax || --remaining == 0)
            break;
    }
}
