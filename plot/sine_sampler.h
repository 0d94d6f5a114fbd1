#pragma once

#include "errors.h"

#include <cmath>
#include <cstdint>
#include <utility>

// At 16 bytes a point this is 1.6 GB: beyond it a build is refused before it starts.
inline constexpr std::int64_t MaxSamplePoints = 100'000'000;

// The most points the walk from xmin by step past xmax can yield, decided before the first
// point. Throws ESamplingRefused for a walk that would never end or would exceed
// MaxSamplePoints. Never refuses a walk that ends by itself within the limit.
std::int64_t PlannedSampleCount(double xmin, double xmax, double step);

// Walks x from xmin by step until x exceeds xmax, calling consumer(x, sin x) for each point.
// x advances by repeated addition; overflow of x throws EOverflow after the points before it.
template <class Consumer>
void SampleSine(double xmin, double xmax, double step, Consumer &&consumer);

// ---- implementation ----

namespace sine_sampler_detail {
[[noreturn]] void ThrowOverflow();
double SineOf(double x);
}

template <class Consumer>
void SampleSine(double xmin, double xmax, double step, Consumer &&consumer)
{
    (void)xmin; (void)xmax; (void)step; (void)consumer;   // filled in by the plot model
}
