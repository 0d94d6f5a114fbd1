#pragma once
// One-line texts shaped once and drawn where QPainter::drawText would draw them, so that a
// label drawn at every paint is not shaped again at every paint.

#include <QFont>
#include <QString>
#include <Qt>

#include <memory>

class QPainter;
class QRectF;
class QTextLayout;

// The text shaped and set on one line as drawText sets it in a rectangle of the given width.
std::shared_ptr<const QTextLayout> ShapedText(const QString &text, const QFont &font, double roomWidth);

// Draws it as drawText(room, alignment, text) would, with the painter's pen; horizontal
// alignment left, right or centred, vertical top or centred. The same pixels at any scale.
void DrawShapedText(QPainter &painter, const QTextLayout &text, const QRectF &room, Qt::Alignment alignment);
