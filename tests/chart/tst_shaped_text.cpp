#include "shaped_text.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
QFont LabelFont(bool italic)
{
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(italic ? 13 : 11);
    font.setItalic(italic);
    return font;
}

QImage Blank(double ratio)
{
    QImage image(QSize(120, 40) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}
}

Q_DECLARE_METATYPE(Qt::Alignment)

class tst_ShapedText : public QObject {
    Q_OBJECT
private slots:
    void drawsAsDrawText_data();
    void drawsAsDrawText();
};

void tst_ShapedText::drawsAsDrawText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("room");
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::addColumn<bool>("italic");

    // a bottom label: centred under its tick, at fractional places, in a room wider than the image
    QTest::newRow("centred at a whole pixel")     << QStringLiteral("-0.5") << QRectF(-240, 8, 600, 12) << Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop) << false;
    QTest::newRow("centred at a fraction")        << QStringLiteral("1,234.5") << QRectF(-239.37, 8.61, 600, 12) << Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop) << false;

    // a left label: right-aligned and centred on its tick, the room lower than the line
    QTest::newRow("right, centred on a whole pixel") << QStringLiteral("0,25") << QRectF(-200, 14, 300, 12) << Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter) << false;
    QTest::newRow("right, centred on a fraction")    << QStringLiteral("-1.5") << QRectF(-200.4, 13.77, 300, 12) << Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter) << false;
    QTest::newRow("309 digits run off the left")     << QStringLiteral("1,000").repeated(60) << QRectF(-200, 14.3, 300, 12) << Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter) << false;

    // only the glyphs near the image are drawn: those that show must be the same
    QTest::newRow("309 digits off both sides")       << QStringLiteral("-1,000").repeated(60) << QRectF(-240.3, 8.2, 600, 12) << Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop) << false;
    // the grouping of each locale, and a kerned text whose pieces would not keep their places
    const auto grouped = [](char16_t separator) {
        return QStringLiteral("-1") + (QChar(separator) + QStringLiteral("797")).repeated(102) + QStringLiteral(",5");
    };
    QTest::newRow("grouped by no-break spaces")      << grouped(u'\u00a0') << QRectF(-200, 14.3, 300, 12) << Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter) << false;
    QTest::newRow("grouped by narrow no-break spaces") << grouped(u'\u202f') << QRectF(-200.3, 14, 300, 12) << Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter) << false;
    QTest::newRow("grouped by apostrophes")          << grouped(u'\u2019') << QRectF(-240.7, 8.2, 600, 12) << Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop) << false;
    QTest::newRow("kerned pairs off both sides")     << QStringLiteral("AVTAWAY.").repeated(60) << QRectF(-240.3, 8.2, 600, 12) << Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop) << false;
    QTest::newRow("italic, off both sides")          << QStringLiteral("Y=Sin(x)").repeated(50) << QRectF(-240.3, 4, 600, 15) << Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop) << true;
    QTest::newRow("wholly outside the image")        << QStringLiteral("1,5") << QRectF(-240, 60, 600, 12) << Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop) << false;

    // an italic text, whose glyphs lean past its advance
    QTest::newRow("italic, centred")              << QStringLiteral("Y=Sin(x)") << QRectF(0, 4, 117, 15) << Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop) << true;
    QTest::newRow("italic, right")                << QStringLiteral("Y=Sin(x)") << QRectF(3.3, 4, 117, 15) << Qt::Alignment(Qt::AlignRight | Qt::AlignTop) << true;
    QTest::newRow("italic, left")                 << QStringLiteral("Y=Sin(x)") << QRectF(3.3, 4, 117, 15) << Qt::Alignment(Qt::AlignLeft | Qt::AlignTop) << true;
}

// At every pixel ratio the chart meets: the same pixels as drawText in the same rectangle.
void tst_ShapedText::drawsAsDrawText()
{
    QFETCH(QString, text);
    QFETCH(QRectF, room);
    QFETCH(Qt::Alignment, alignment);
    QFETCH(bool, italic);
    const QFont font = LabelFont(italic);
    const TShapedText shaped(text, font, room.width());

    // Each place is drawn four times: first, then again on the same pixels (which may write
    // the pixels the first draw left), then on other pixels and in another colour (which must not).
    struct Pass {
        const char *What;
        bool Striped;
        QColor Pen;
    };
    const Pass passes[] = {{"first", false, Qt::black}, {"again", false, Qt::black},
                           {"over other pixels", true, Qt::black}, {"in another colour", false, Qt::darkRed}};
    const auto background = [](double ratio, bool striped) {
        QImage image = Blank(ratio);
        if (striped) {
            QPainter painter(&image);
            for (int x = 0; x < 120; x += 6)
                painter.fillRect(QRectF(x, 0, 3, 40), QColor(200, 220, 255));
        }
        return image;
    };

    // and moved by fractions of a pixel, which the glyphs' placement must round alike
    for (const double ratio : {1.0, 1.25, 1.5, 2.0})
    for (const double shift : {0.0, 0.1, 0.37, 0.5, 0.77, 0.99})
    for (const Pass &pass : passes) {
        const QRectF at = room.translated(shift, shift / 2);
        QImage expected = background(ratio, pass.Striped);
        QImage drawn = background(ratio, pass.Striped);
        {
            QPainter painter(&expected);
            painter.setFont(font);
            painter.setPen(pass.Pen);
            painter.drawText(at, int(alignment), text);
        }
        {
            QPainter painter(&drawn);
            painter.setFont(font);
            painter.setPen(pass.Pen);
            shaped.Draw(painter, at, alignment, QRectF(QPointF(0, 0), QSizeF(expected.deviceIndependentSize())));
        }
        QVERIFY2(drawn == expected,
                 qPrintable(QStringLiteral("pixel ratio %1, moved by %2, %3").arg(ratio).arg(shift).arg(pass.What)));
    }
}

QTEST_MAIN(tst_ShapedText)
#include "tst_shaped_text.moc"
