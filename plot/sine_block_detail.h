#pragma once

// Shared by the files of the sine kernel; sine_block_avx.cpp is built for AVX, so what it
// includes from here must stay plain declarations and constants.

#include "fixed_point_sine.h"

#include <cstddef>

namespace sine_block_detail {

// The kernel of sine_kernel.h one double at a time, which every processor can run and which
// SineBlock takes where no vector kernel is built.
void SineBlockPortable(const double *x, double *y, std::size_t count);

// The same kernel on two and four lanes, with the same bits. Built only for x86-64
// (SINPLOT_VECTOR_SINE); SineBlock reaches them when HasVectorUnit allows.
void SineBlockSse2(const double *x, double *y, std::size_t count);
void SineBlockAvx(const double *x, double *y, std::size_t count);

}  // namespace sine_block_detail
