#pragma once
// The value↔pixel map of an axis.

#include "double_rounding.h"

#include <cmath>

// A difference from x can exceed the largest double only where x is at least 2^970 in
// magnitude, half the spacing of the doubles at the top. There every operand is multiplied by
// 0.5, which gives the same rounded results without the overflow: halving is exact for normal
// numbers, and a subnormal operand's lost bit lies far below the spacing of such a difference.
constexpr double HalvingThreshold = 0x1p970;

// 0.5 where differences from x may overflow, else 1.
inline double HalvingScale(double x) { return std::fabs(x) >= HalvingThreshold ? 0.5 : 1.0; }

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
        // a span such as -1e308 … 1e308 overflows, and so may a value's distance from Minimum
        const double scale = HalvingScale(Minimum);
        const double minimum = Minimum * scale;
        const double t = (value * scale - minimum) / (Maximum * scale - minimum);
        return PixelStart + t * (PixelEnd - PixelStart);
    }

    double ToValue(double pixel) const
    {
        if (PixelStart == PixelEnd)
            return Minimum;
        const double scale = HalvingScale(Minimum);
        const double minimum = Minimum * scale;
        const double t = (pixel - PixelStart) / (PixelEnd - PixelStart);
        // Past the largest double the division gives the infinity of its sign, which the
        // difference of two values (a scroll's shift) needs to see as not finite: stored, also
        // from the x87's wider registers.
        return AsDouble((minimum + t * (Maximum * scale - minimum)) / scale);
    }
};
