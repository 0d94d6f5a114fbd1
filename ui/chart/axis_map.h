#pragma once
// The value↔pixel map of an axis.

#include <limits>

// A long double past the double range as ±infinity, said outright rather than left to the
// conversion.
inline double NarrowToDouble(long double value)
{
    constexpr long double largest = std::numeric_limits<double>::max();
    if (value > largest)
        return std::numeric_limits<double>::infinity();
    if (value < -largest)
        return -std::numeric_limits<double>::infinity();
    return static_cast<double>(value);
}

// Maps an axis's Minimum … Maximum linearly onto a pixel interval. When the two ends are
// equal every value maps to the interval's middle.
struct AxisMap {
    double Minimum = 0;
    double Maximum = 0;
    double PixelStart = 0;   // where Minimum lands (left edge, or bottom edge for a vertical axis)
    double PixelEnd = 0;     // where Maximum lands

    double ToPixel(double value) const
    {
        if (Minimum == Maximum)
            return (PixelStart + PixelEnd) / 2;
        // long double: a span such as -1e308 … 1e308 overflows a double
        const long double span = static_cast<long double>(Maximum) - Minimum;
        const long double t = (static_cast<long double>(value) - Minimum) / span;
        return NarrowToDouble(PixelStart + t * (static_cast<long double>(PixelEnd) - PixelStart));
    }

    double ToValue(double pixel) const
    {
        if (PixelStart == PixelEnd)
            return Minimum;
        const long double t = (static_cast<long double>(pixel) - PixelStart) / (static_cast<long double>(PixelEnd) - PixelStart);
        return NarrowToDouble(Minimum + t * (static_cast<long double>(Maximum) - Minimum));
    }
};
