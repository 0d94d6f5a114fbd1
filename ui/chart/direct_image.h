#pragma once
// The image a painter's raster engine writes into, for drawing that writes its pixels there itself.

#include <QRect>

class QImage;
class QPainter;

// The image the painter draws on when a pixel written straight into it is what the engine
// itself would leave there: the raster engine on a detached image, source-over at full
// opacity, and a system clip (a widget's region to repaint, a render's target) of at most one
// rectangle. Sets `clip` to the image's pixels that system clip leaves, in the image's pixels.
// Null in every other case; the painter's own clip and transform are the caller's to check.
QImage *DirectImage(const QPainter &painter, QRect &clip);
