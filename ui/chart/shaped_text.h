#pragma once
// One-line texts shaped once and drawn where QPainter::drawText would draw them, so that a
// label drawn at every paint is not shaped again at every paint. (QStaticText, which keeps a
// text's glyphs the same way, does not give drawText's pixels at fractional device places.)

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <Qt>

#include <memory>

class QPainter;
class QRectF;

class TShapedText {
public:
    // The text shaped and set on one line as drawText sets it in a rectangle of the given width.
    TShapedText(const QString &text, const QFont &font, double roomWidth);
    ~TShapedText();

    // Whether it was made of these, so that a new layout can keep it.
    bool MadeOf(const QString &text, const QFont &font, double roomWidth) const;

    // Draws it where drawText(room, alignment, text) would, with the painter's pen. Horizontal
    // alignment left, right or centred, vertical top or centred. A text that lies wholly off
    // `visible` is not drawn; of a text far longer than `visible`, only the characters near it
    // are.
    //
    // What is guaranteed (TESTING.md says how it is tested): upright text gives drawText's
    // very pixels at every alignment; so does italic text aligned left or centred (the
    // chart's title), or right-aligned at the top of a room no wider than the control. Not
    // italic text right-aligned and centred vertically in a room wider than the control,
    // which the chart never draws.
    void Draw(QPainter &painter, const QRectF &room, Qt::Alignment alignment, const QRectF &visible) const;

private:
    struct TPiece;
    // The characters from `left` to `right` (x from the text's start) with their own layout,
    // or null when such a piece would not place its glyphs exactly where the whole text does.
    const TPiece *PieceBetween(double left, double right) const;

    QTextLayout layout_;
    double roomWidth_ = 0;
    // Made at the first draw that needs them and kept while the text is: the whole text on an
    // unbounded line, where each character's x can be read, and the piece last drawn.
    mutable std::unique_ptr<QTextLayout> unbounded_;
    mutable std::unique_ptr<TPiece> piece_;
    mutable double inkReach_ = 0;
};
