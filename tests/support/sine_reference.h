#pragma once

#include <QtGlobal>

#include <bit>
#include <cmath>

// The sine taken in extended precision on the double x and rounded to a double, with the
// walk's rule that |x| ≥ 2^63 gives 0. glibc's long double sine reduces x by π with enough
// bits for any double, so this is the correctly rounded sine but for a rare double rounding.
inline double ReferenceSine(double x)
{
    return std::fabs(x) >= 0x1p63 ? 0.0 : static_cast<double>(std::sin(static_cast<long double>(x)));
}

// How many doubles apart two non-NaN values lie; +0 and -0 count as one value.
inline quint64 UlpDistance(double a, double b)
{
    // Maps the doubles onto the integers in their order, the two zeros onto 0.
    const auto ordered = [](double v) {
        const auto bits = std::bit_cast<qint64>(v);
        const qint64 magnitude = bits & 0x7fff'ffff'ffff'ffff;
        return bits < 0 ? -magnitude : magnitude;
    };
    const qint64 oa = ordered(a), ob = ordered(b);
    // The difference of the two can exceed qint64, but never quint64.
    return oa >= ob ? quint64(oa) - quint64(ob) : quint64(ob) - quint64(oa);
}
