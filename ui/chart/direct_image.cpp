// The image a painter's raster engine writes into.
#include "direct_image.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

// Tests engine, image and painter state in turn; `clip` may already be written when a
// many-rectangle system clip gives null, so use it only with a non-null result.
QImage *DirectImage(const QPainter &painter, QRect &clip)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(engine->paintDevice());
    // Asking a shared image for writable bits copies its pixels first, leaving the engine's buffer
    // behind.
    if (image->isNull() || !image->isDetached())
        return nullptr;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
        return nullptr;
    clip = image->rect();
    const QRegion system = engine->systemClip();
    // An empty region means no system clip is set, so the whole image stays.
    if (!system.isEmpty()) {
        if (system.rectCount() != 1)
            return nullptr;
        clip &= system.boundingRect();
    }
    return image;
}
