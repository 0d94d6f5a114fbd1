// One-line texts shaped once and drawn where QPainter::drawText would draw them.
#include "shaped_text.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

// Wider than any label: a line this wide never clamps a character's x.
constexpr double UnboundedWidth = 1e6;

void SetOnOneLine(QTextLayout &layout, double width)
{
    layout.setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    layout.endLayout();
}

std::unique_ptr<QTextLayout> OneLine(const QString &text, const QFont &font, double width)
{
    auto layout = std::make_unique<QTextLayout>(text, font);
    SetOnOneLine(*layout, width);
    return layout;
}

using Glyphs = std::vector<std::tuple<double, quint32>>;

// The glyphs whose x lies in [from, to), by x from `from`, in order of x.
Glyphs GlyphsBetween(const QTextLayout &layout, double from, double to)
{
    Glyphs glyphs;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i)
            if (positions[i].x() >= from && positions[i].x() < to)
                glyphs.emplace_back(positions[i].x() - from, indexes[i]);
    }
    std::sort(glyphs.begin(), glyphs.end());
    return glyphs;
}

} // namespace

struct TShapedText::TPiece {
    double Left = 0, Right = 0;   // what it was found for
    int From = 0;
    int To = 0;
    double X = 0;   // where the piece starts, from the start of the whole text
    std::unique_ptr<QTextLayout> Layout;   // null: the piece would not be the same glyphs
};

TShapedText::TShapedText(const QString &text, const QFont &font, double roomWidth)
    : layout_(text, font), roomWidth_(roomWidth)
{
    SetOnOneLine(layout_, roomWidth);
}

TShapedText::~TShapedText() = default;

bool TShapedText::MadeOf(const QString &text, const QFont &font, double roomWidth) const
{
    return roomWidth == roomWidth_ && text == layout_.text() && font == layout_.font();
}

const TShapedText::TPiece *TShapedText::PieceBetween(double left, double right) const
{
    // at every paint of an unchanged chart the same: found once
    if (piece_ && piece_->Left == left && piece_->Right == right)
        return piece_->Layout ? piece_.get() : nullptr;
    if (!unbounded_) {
        unbounded_ = OneLine(layout_.text(), layout_.font(), UnboundedWidth);
        // How far a glyph's ink may reach past its advance, and a pixel more for its edge's
        // shading: the font tells for its own glyphs, of another font's nothing is known.
        const QFontMetricsF metrics(layout_.font());
        inkReach_ = unbounded_->glyphRuns().size() == 1
                        ? std::max({0.0, -metrics.minLeftBearing(), -metrics.minRightBearing()}) + 2
                        : 2 * layout_.lineAt(0).height();
    }
    const QTextLine whole = unbounded_->lineAt(0);
    if (whole.naturalTextWidth() >= UnboundedWidth / 2)
        return nullptr;
    // every character whose ink may reach [left, right]
    const int length = int(layout_.text().size());
    int from = whole.xToCursor(left - inkReach_);
    if (from > 0 && whole.cursorToX(from) > left - inkReach_)
        --from;
    int to = whole.xToCursor(right + inkReach_);
    if (to < length && whole.cursorToX(to) < right + inkReach_)
        ++to;
    if (piece_ && piece_->From == from && piece_->To == to) {
        piece_->Left = left;
        piece_->Right = right;
        return piece_->Layout ? piece_.get() : nullptr;
    }

    piece_ = std::make_unique<TPiece>();
    piece_->Left = left;
    piece_->Right = right;
    piece_->From = from;
    piece_->To = to;
    piece_->X = whole.cursorToX(from);
    auto layout = OneLine(layout_.text().mid(from, to - from), layout_.font(), UnboundedWidth);
    // Shaped on its own, a piece may differ from the same characters within the whole text
    // (a kerning pair or a ligature across its ends, another font for a character): it is
    // used only when its line, its characters' places and its glyphs are exactly the same.
    const QTextLine line = layout->lineAt(0);
    const QTextLine drawn = layout_.lineAt(0);
    bool same = line.ascent() == drawn.ascent() && line.descent() == drawn.descent()
                && line.x() == whole.x() && line.y() == whole.y();
    for (int i = 0; same && i <= to - from; ++i)
        same = piece_->X + line.cursorToX(i) == whole.cursorToX(from + i);
    same = same && GlyphsBetween(*layout, 0, UnboundedWidth)
                       == GlyphsBetween(*unbounded_, piece_->X, whole.cursorToX(to));
    if (same)
        piece_->Layout = std::move(layout);
    return piece_->Layout ? piece_.get() : nullptr;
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
    // Of hundreds of digits only a few show: those near what shows are drawn as a piece of
    // their own, placed by the x the whole text gives its first character. The glyphs' places
    // are then the same sums of the same numbers as in the whole text, so the same pixels.
    if (extent.left() < reach.left() || extent.right() > reach.right()) {
        if (const TPiece *piece = PieceBetween(visible.left() - origin.x(), visible.right() - origin.x())) {
            piece->Layout->draw(&painter, QPointF(origin.x() + piece->X, origin.y()));
            return;
        }
    }
    layout_.draw(&painter, origin);
}
