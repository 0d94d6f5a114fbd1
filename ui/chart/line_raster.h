#pragma once
// One-pixel aliased segments between device pixel centres, written straight into 32-bit pixels.

#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdint>

// Lights the pixels that QPainter's raster engine lights with an aliased, cosmetic, one pixel
// wide solid pen with square caps for the segment from the centre of pixel (x0, y0) to the
// centre of pixel (x1, y1), keeping to those inside clip (device pixels). `pixels` holds 32-bit
// pixels, `stride` of them to a row; `pixel` is stored as it is.
//
// The pixels are Qt's only when both ends lie inside the image painted on and differ: a segment
// leaving the image is cut by the engine first, which moves its fixed-point steps, and one of no
// length lights a pixel beside its point. Callers leave those to Qt; this lights nothing for them.
void RasterizeLine(std::uint32_t *pixels, std::ptrdiff_t stride, const QRect &clip, int x0, int y0, int x1, int y1,
                   std::uint32_t pixel);

// Whether RasterizeLine lights exactly the engine's pixels in an image of this format, as found
// at the first call for the format in this process: a fan of segments of every direction and
// of lengths from one pixel to a control's width, some cut by a clip, drawn both ways and
// compared. The rule was found by comparison with one engine; another may draw otherwise, and
// then the engine draws every segment. A mismatch is told once, through the "sinplot.chart"
// logging category. False for formats other than the 32-bit ones.
bool RasterizeLineMatchesEngine(QImage::Format format);
