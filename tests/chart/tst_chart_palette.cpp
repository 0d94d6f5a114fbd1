#include "chart_palette.h"

#include <QPalette>
#include <QTest>

class tst_ChartPalette : public QObject {
    Q_OBJECT

private slots:
    void contrastRatio_data();
    void contrastRatio();
    void chartColoursFor_data();
    void chartColoursFor();
};

void tst_ChartPalette::contrastRatio_data()
{
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("expected");

    // the ends of the scale, either way round
    QTest::newRow("white on black")         << QColor(Qt::white)         << QColor(Qt::black) << 21.0;
    QTest::newRow("black on white")         << QColor(Qt::black)         << QColor(Qt::white) << 21.0;
    QTest::newRow("a colour on itself")     << QColor(0x35, 0x35, 0x35)  << QColor(0x35, 0x35, 0x35) << 1.0;

    // the chart's fixed colours on white, and the grey known to sit just above the text floor
    QTest::newRow("blue on white")          << QColor(Qt::blue)          << QColor(Qt::white) << 8.592;
    QTest::newRow("red on white")           << QColor(Qt::red)           << QColor(Qt::white) << 3.998;
    QTest::newRow("#767676 on white")       << QColor(0x76, 0x76, 0x76)  << QColor(Qt::white) << 4.542;

    // a dark channel is on the straight part of the sRGB curve
    QTest::newRow("#030303 on black")       << QColor(0x03, 0x03, 0x03)  << QColor(Qt::black) << 1.0182;

    // a dark desktop's button face under the fixed blue and black: the fault this avoids
    QTest::newRow("blue on #353535")        << QColor(Qt::blue)          << QColor(0x35, 0x35, 0x35) << 1.428;
    QTest::newRow("black on #353535")       << QColor(Qt::black)         << QColor(0x35, 0x35, 0x35) << 1.713;
}

void tst_ChartPalette::contrastRatio()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, expected);
    QVERIFY2(std::abs(ContrastRatio(first, second) - expected) < 0.002,
             qPrintable(QString::number(ContrastRatio(first, second), 'f', 4)));
}

void tst_ChartPalette::chartColoursFor_data()
{
    QTest::addColumn<QColor>("buttonFace");
    QTest::addColumn<QColor>("background");

    // a light face carries the fixed colours: the chart matches the window around it
    QTest::newRow("Fusion's light face")          << QColor(0xef, 0xef, 0xef) << QColor(0xef, 0xef, 0xef);
    QTest::newRow("a white face")                 << QColor(Qt::white)        << QColor(Qt::white);
    QTest::newRow("a pale yellow face")           << QColor(0xff, 0xff, 0xd8) << QColor(0xff, 0xff, 0xd8);
    QTest::newRow("a translucent face is opaque") << QColor(0xef, 0xef, 0xef, 0x40) << QColor(0xef, 0xef, 0xef);

    // too dark for one of them, the red line first: the chart is white
    QTest::newRow("a light grey too dark for red") << QColor(0xd8, 0xd8, 0xd8) << QColor(Qt::white);
    QTest::newRow("a mid grey")                   << QColor(0x80, 0x80, 0x80) << QColor(Qt::white);
    QTest::newRow("Fusion's dark face")           << QColor(0x35, 0x35, 0x35) << QColor(Qt::white);
    QTest::newRow("black")                        << QColor(Qt::black)        << QColor(Qt::white);
}

// Every colour the chart draws stands far enough off the background it is drawn on.
void tst_ChartPalette::chartColoursFor()
{
    QFETCH(QColor, buttonFace);
    QFETCH(QColor, background);

    QPalette palette;
    palette.setColor(QPalette::Button, buttonFace);
    const ChartColours colours = ChartColoursFor(palette);
    QCOMPARE(colours.Background, background);
    QCOMPARE(colours.Title, QColor(Qt::blue));
    QCOMPARE(colours.Labels, QColor(Qt::black));

    const struct {
        const char *what;
        QColor colour;
        double floor;
    } drawn[] = {
        {"title", colours.Title, TextContrastFloor},
        {"labels", colours.Labels, TextContrastFloor},
        {"red line", QColor(Qt::red), GraphicContrastFloor},
        {"axis", colours.Axis, GraphicContrastFloor},
        {"zoom band", colours.ZoomBandEdge, GraphicContrastFloor},
        {"undo band", colours.UndoBandEdge, GraphicContrastFloor},
        {"idle band", colours.DimBandEdge, GraphicContrastFloor},
    };
    const double grid = ContrastRatio(colours.Grid, background);
    for (const auto &item : drawn) {
        const double ratio = ContrastRatio(item.colour, background);
        QVERIFY2(ratio >= item.floor, qPrintable(QStringLiteral("%1: %2").arg(item.what).arg(ratio)));
        // the grid is the quietest line on the chart
        QVERIFY2(grid < ratio, item.what);
    }
    QVERIFY2(grid >= GridContrast && grid < GridContrast + 0.1, qPrintable(QString::number(grid)));
    QVERIFY(ContrastRatio(colours.HintText, colours.HintFill) >= TextContrastFloor);
}

QTEST_GUILESS_MAIN(tst_ChartPalette)
#include "tst_chart_palette.moc"
