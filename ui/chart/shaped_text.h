#pragma once
// One-line texts shaped once and drawn where QPainter::drawText would draw them, so that a
// label drawn at every paint is not shaped again at every paint.

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <Qt>

class QPainter;
class QRectF;

class TShapedText {
public:
    // The text shaped and set on one line as drawText sets it in a rectangle of the given width.
    TShapedText(const QString &text, const QFont &font, double roomWidth);

    // Draws it as drawText(room, alignment, text) would, with the painter's pen: the same
    // pixels at any scale. Horizontal alignment left, right or centred, vertical top or
    // centred. A text that lies wholly off `visible` is not drawn.
    void Draw(QPainter &painter, const QRectF &room, Qt::Alignment alignment, const QRectF &visible) const;

private:
    QTextLayout layout_;
};
