#include "sine_block.h"

#include "sine_block_detail.h"

namespace {

using Kernel = void (*)(const double *, double *, std::size_t);

Kernel KernelFor(SineVectorUnit unit)
{
#if SINPLOT_VECTOR_SINE
    if (unit == SineVectorUnit::Avx)
        return sine_block_detail::SineBlockAvx;
    return sine_block_detail::SineBlockSse2;
#else
    // No vector kernel is built here, so HasVectorUnit denies every unit and this is never
    // asked for one; should it be, the portable kernel gives the same results.
    (void)unit;
    return sine_block_detail::SineBlockPortable;
#endif
}

Kernel WidestKernel()
{
    if (HasVectorUnit(SineVectorUnit::Avx))
        return KernelFor(SineVectorUnit::Avx);
    if (HasVectorUnit(SineVectorUnit::Sse2))
        return KernelFor(SineVectorUnit::Sse2);
    return sine_block_detail::SineBlockPortable;
}

}  // namespace

bool HasVectorUnit(SineVectorUnit unit)
{
#if SINPLOT_VECTOR_SINE
    if (unit == SineVectorUnit::Sse2)
        return true;
    // The check covers the operating system's saving of the AVX registers, not only the
    // processor.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
#else
    (void)unit;
    return false;
#endif
}

void SineBlock(const double *x, double *y, std::size_t count, SineVectorUnit unit)
{
    KernelFor(unit)(x, y, count);
}

void SineBlock(const double *x, double *y, std::size_t count)
{
    static const Kernel kernel = WidestKernel();
    kernel(x, y, count);
}
