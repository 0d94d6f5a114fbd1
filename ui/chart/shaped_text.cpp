// One-line texts shaped once and drawn where QPainter::drawText would draw them.
#include "shaped_text.h"

#include <QPainter>

#include <cmath>

TShapedText::TShapedText(const QString &text, const QFont &font, double roomWidth) : layout_(text, font)
{
    layout_.setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout_.setTextOption(option);
    layout_.beginLayout();
    QTextLine line = layout_.createLine();
    line.setLineWidth(roomWidth);
    layout_.endLayout();
}

void TShapedText::Draw(QPainter &painter, const QRectF &room, Qt::Alignment alignment, const QRectF &visible) const
{
    const QTextLine line = layout_.lineAt(0);
    double x = 0;
    if (alignment & Qt::AlignRight)
        x = room.width() - line.naturalTextWidth();
    else if (alignment & Qt::AlignHCenter)
        x = (room.width() - line.naturalTextWidth()) / 2;
    // drawText centres on the ascent and descent, unrounded, not on the line's whole height
    double y = 0;
    if (alignment & Qt::AlignVCenter)
        y = (room.height() - (line.ascent() + line.descent())) / 2;
    const QPointF origin = room.topLeft() + QPointF(x, y);

    // a glyph may reach this far beyond its advance (an italic's lean, a wide accent); a text
    // that stays this far off what shows has no pixel to draw
    const double margin = 2 * line.height();
    const QRectF reach = visible.adjusted(-margin, -margin, margin, margin);
    const QRectF extent(origin + QPointF(line.x(), line.y()), QSizeF(line.naturalTextWidth(), line.height()));
    if (!reach.intersects(extent))
        return;
    // Drawn whole, even when only a few of hundreds of digits show: a glyph run cut to those
    // places its glyphs differently from the layout, by a fraction of a pixel.
    layout_.draw(&painter, origin);
}
