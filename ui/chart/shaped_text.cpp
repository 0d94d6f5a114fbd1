// One-line texts shaped once and drawn where QPainter::drawText would draw them.
#include "shaped_text.h"

#include <QPainter>
#include <QTextLayout>

std::shared_ptr<const QTextLayout> ShapedText(const QString &text, const QFont &font, double roomWidth)
{
    auto layout = std::make_shared<QTextLayout>(text, font);
    layout->setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(roomWidth);
    layout->endLayout();
    return layout;
}

void DrawShapedText(QPainter &painter, const QTextLayout &text, const QRectF &room, Qt::Alignment alignment)
{
    const QTextLine line = text.lineAt(0);
    double x = 0;
    if (alignment & Qt::AlignRight)
        x = room.width() - line.naturalTextWidth();
    else if (alignment & Qt::AlignHCenter)
        x = (room.width() - line.naturalTextWidth()) / 2;
    // drawText centres on the ascent and descent, unrounded, not on the line's whole height
    double y = 0;
    if (alignment & Qt::AlignVCenter)
        y = (room.height() - (line.ascent() + line.descent())) / 2;
    text.draw(&painter, room.topLeft() + QPointF(x, y));
}
