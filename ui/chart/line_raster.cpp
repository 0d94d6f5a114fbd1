// One-pixel aliased segments between pixel centres, by the rules observed of Qt's raster engine.
#include "line_raster.h"

#include "chart_log.h"

#include <QColor>
#include <QLineF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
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

namespace {

// The fan drawn by the engine as DrawLinePath has it draw (aliased, cosmetic, one pixel, square
// caps, device pixels) and by RasterizeLine, each segment in a colour of its own so that one
// that differs shows where the next one does not cover it.
bool FanMatches(QImage::Format format, const QRect &clip)
{
    constexpr int Size = 257;
    constexpr int Centre = Size / 2;
    QImage engine(Size, Size, format);
    engine.fill(Qt::white);
    QImage ours = engine.copy();
    const auto stride = std::ptrdiff_t(ours.bytesPerLine() / 4);
    auto *const pixels = reinterpret_cast<std::uint32_t *>(ours.bits());

    QPainter painter(&engine);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(clip);
    QPen pen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap);
    pen.setCosmetic(true);
    int count = 0;
    const auto segment = [&](int x0, int y0, int x1, int y1) {
        const QRgb colour = qRgb(count & 0xff, (count >> 8) * 40 + 20, 0x90);
        ++count;
        pen.setColor(QColor::fromRgb(colour));
        painter.setPen(pen);
        painter.drawLine(QLineF(x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5));
        RasterizeLine(pixels, stride, clip, x0, y0, x1, y1, colour);
    };
    // every step of the shortest, then ever longer ones at spread angles, out and back
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (dx != 0 || dy != 0)
                segment(Centre, Centre, Centre + dx, Centre + dy);
    for (const int length : {5, 8, 13, 21, 34, 55, 89, 127}) {
        constexpr int Angles = 40;
        for (int i = 0; i < Angles; ++i) {
            const double angle = 2 * std::numbers::pi * (i + 0.37) / Angles;
            const int x = Centre + int(std::lround(length * std::cos(angle)));
            const int y = Centre + int(std::lround(length * std::sin(angle)));
            if (i % 2 == 0)
                segment(Centre, Centre, x, y);
            else
                segment(x, y, Centre, Centre);
        }
    }
    painter.end();
    return engine == ours;
}

bool Probe(QImage::Format format)
{
    const QRect whole(0, 0, 257, 257);
    const bool matches = FanMatches(format, whole) && FanMatches(format, QRect(70, 90, 101, 61));
    if (!matches)
        qCInfo(ChartLog) << "Линия рисуется движком Qt: его пиксели пробных отрезков в формате" << format
                         << "не совпали с прямой отрисовкой, она отключена до конца работы программы.";
    return matches;
}

} // namespace

bool RasterizeLineMatchesEngine(QImage::Format format)
{
    // Probed once per format, on first use; the chart is painted on one thread only, and a
    // local static's own guarded start needs nothing more.
    switch (format) {
    case QImage::Format_RGB32: {
        static const bool matches = Probe(QImage::Format_RGB32);
        return matches;
    }
    case QImage::Format_ARGB32: {
        static const bool matches = Probe(QImage::Format_ARGB32);
        return matches;
    }
    case QImage::Format_ARGB32_Premultiplied: {
        static const bool matches = Probe(QImage::Format_ARGB32_Premultiplied);
        return matches;
    }
    default:
        return false;
    }
}
