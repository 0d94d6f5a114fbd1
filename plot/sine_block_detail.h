#pragma once

// Shared by the files of the sine kernel; sine_block_avx.cpp is built for AVX, so what it
// includes from here must stay plain declarations and constants.

#include "fixed_point_sine.h"

#include <cstddef>

namespace sine_block_detail {

// SLEEF's sine loses accuracy where x lies within about |x|·2^-83 of a multiple of π (seen
// for 2^33 ≤ |x| < 2^47, by up to thousands of ulps). A sine below |x|·NearMultipleOfPiRatio
// is therefore taken again by NearMultipleOfPiSine; the 13 bits of margin cost nothing, as
// arguments that close to a multiple of π are rare.
inline constexpr double NearMultipleOfPiRatio = 0x1p-70;

// The kernel every processor can run: SLEEF's scalar sine one value at a time, under the same
// rules and accuracy as the vector kernels. SineBlock takes it where no vector kernel is built.
void SineBlockPortable(const double *x, double *y, std::size_t count);

// Built only for x86-64 (SINPLOT_VECTOR_SINE); SineBlock reaches them when HasVectorUnit
// allows.
void SineBlockSse2(const double *x, double *y, std::size_t count);
void SineBlockAvx(const double *x, double *y, std::size_t count);

}  // namespace sine_block_detail
