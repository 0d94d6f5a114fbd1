#pragma once

#include <cstddef>

// The vector units the sine kernel is written for. Every x86-64 processor has SSE2; AVX gives
// four lanes where SSE2 gives two. In a build without them (every processor but x86-64),
// HasVectorUnit denies both and SineBlock runs the same kernel one double at a time: every unit
// and processor gives the same bits.
enum class SineVectorUnit { Sse2, Avx };

bool HasVectorUnit(SineVectorUnit unit);

// y[i] = sin x[i] for i < count, within 1 ulp of the correctly rounded sine over the whole
// double range, on the widest vector unit the processor has. As in the walk, |x| ≥ 2^63
// (infinity included) gives 0. NaN comes back as it went in and ±0 keeps its sign, as with
// std::sin. y may be x itself, but must not overlap it otherwise.
void SineBlock(const double *x, double *y, std::size_t count);

// The same on a chosen unit, which the caller has checked with HasVectorUnit.
void SineBlock(const double *x, double *y, std::size_t count, SineVectorUnit unit);
