#pragma once
// The sine kernels a test can run on this processor, and the text of a double for messages.

#include "sine_block.h"
#include "sine_block_detail.h"

#include <QByteArray>

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <vector>

// A kernel under test: the portable one, which every build has, and each vector unit this
// processor has.
struct TSineKernel {
    const char *Name;
    void (*Run)(const double *x, double *y, std::size_t count);
};

inline std::vector<TSineKernel> SineKernels()
{
    std::vector<TSineKernel> kernels{{"portable", sine_block_detail::SineBlockPortable}};
    if (HasVectorUnit(SineVectorUnit::Sse2))
        kernels.push_back({"SSE2", [](const double *x, double *y, std::size_t n) { SineBlock(x, y, n, SineVectorUnit::Sse2); }});
    if (HasVectorUnit(SineVectorUnit::Avx))
        kernels.push_back({"AVX", [](const double *x, double *y, std::size_t n) { SineBlock(x, y, n, SineVectorUnit::Avx); }});
    return kernels;
}

// The sine of x computed at each place of a block of seven by each kernel in turn: every place
// of a four- and a two-lane vector and of both tails.
inline constexpr std::size_t SinePlaces = 7;
inline std::vector<double> SinesEverywhere(double x)
{
    std::vector<double> sines;
    for (const TSineKernel &kernel : SineKernels()) {
        for (std::size_t place = 0; place < SinePlaces; ++place) {
            std::array<double, SinePlaces> xs;
            xs.fill(0.5);
            xs[place] = x;
            std::array<double, SinePlaces> ys{};
            kernel.Run(xs.data(), ys.data(), SinePlaces);
            sines.push_back(ys[place]);
        }
    }
    return sines;
}

// v exactly, in hex
inline QByteArray HexText(double v)
{
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), std::fabs(v), std::chars_format::hex).ptr;
    return (std::signbit(v) ? "-0x" : "0x") + QByteArray(text.data(), end - text.data());
}
