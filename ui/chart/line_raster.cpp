// One-pixel aliased segments between pixel centres, by the rules observed of Qt's raster engine.
#include "line_raster.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

void RasterizeLine(std::uint32_t *pixels, std::ptrdiff_t stride, const QRect &clip, int x0, int y0, int x1, int y1,
                   std::uint32_t pixel)
{
    if (clip.isEmpty() || (x0 == x1 && y0 == y1))
        return;
    // One pixel a step along the major axis, walked upwards (the engine draws a segment and its
    // reverse alike); a diagonal counts as running along x.
    const bool xMajor = std::abs(x1 - x0) >= std::abs(y1 - y0);
    int m0 = xMajor ? x0 : y0, n0 = xMajor ? y0 : x0;
    int m1 = xMajor ? x1 : y1, n1 = xMajor ? y1 : x1;
    if (m1 < m0) {
        std::swap(m0, m1);
        std::swap(n0, n1);
    }
    const int first = std::max(m0, xMajor ? clip.left() : clip.top());
    const int last = std::min(m1, xMajor ? clip.right() : clip.bottom());
    if (first > last)
        return;
    const int nLow = xMajor ? clip.top() : clip.left();
    const int nHigh = xMajor ? clip.bottom() : clip.right();
    const std::ptrdiff_t mStep = xMajor ? 1 : stride;
    const std::ptrdiff_t nStep = xMajor ? stride : 1;

    // The minor coordinate in 16.16 fixed point, the slope truncated toward zero. A rising slope
    // starts on the first pixel's centre, a falling one half a step further on, rounded up. Found
    // by comparison with the engine; they give its pixels exactly at lengths of 8000 and more,
    // where exact stepping would already differ.
    const std::int64_t slope = (std::int64_t(n1 - n0) * 65536) / (m1 - m0);
    std::int64_t n = (std::int64_t(n0) << 16) + 32768;
    if (slope < 0)
        n += (1 - slope) / 2;
    n += std::int64_t(first - m0) * slope;
    for (int m = first; m <= last; ++m, n += slope) {
        const auto minor = static_cast<int>(n >> 16);
        if (minor >= nLow && minor <= nHigh)
            pixels[std::ptrdiff_t(minor) * nStep + std::ptrdiff_t(m) * mStep] = pixel;
    }
}
