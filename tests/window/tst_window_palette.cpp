#include "shown_form.h"
#include "chart_geometry.h"
#include "chart_palette.h"
#include "chart_view.h"
#include "main_window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <numbers>

using namespace Qt::StringLiterals;

namespace {
QPalette LightPalette()
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"Fusion"_s));
    return fusion->standardPalette();
}

// The dark palette a Fusion desktop theme commonly sets.
QPalette DarkPalette()
{
    QPalette dark;
    const QColor face(0x35, 0x35, 0x35);
    for (const auto role : {QPalette::Window, QPalette::Button})
        dark.setColor(role, face);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        dark.setColor(role, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    return dark;
}

// The strongest contrast any pixel of an area of the image has with a background colour: the
// core of a text's strokes, or of a line crossing the area.
double StrongestContrast(const QImage &image, const QRect &area, const QColor &background)
{
    double strongest = 1;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = std::max(strongest, ContrastRatio(image.pixelColor(x, y), background));
    return strongest;
}

QImage Grab(QWidget &widget)
{
    QImage image = widget.grab().toImage();
    // the grab is at the screen's ratio; the test reads logical pixels
    return image.scaled(widget.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
}

class tst_WindowPalette : public QObject {
    Q_OBJECT

private slots:
    void init();
    void readableUnderPalette_data();
    void readableUnderPalette();
};

void tst_WindowPalette::init()
{
    QApplication::setStyle(u"Fusion"_s);
}

void tst_WindowPalette::readableUnderPalette_data()
{
    QTest::addColumn<QPalette>("palette");

    QTest::newRow("light Fusion palette") << LightPalette();
    QTest::newRow("dark Fusion palette")  << DarkPalette();
}

// The window takes the desktop's button face; the chart on it keeps its texts, its line, its
// rubber band and its grid readable on what is behind them.
void tst_WindowPalette::readableUnderPalette()
{
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    const auto form = ShownForm();
    form->Edit1->setText(u"-6"_s);
    form->Edit2->setText(u"6"_s);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    TChart &chart = *form->Chart1;
    QTRY_VERIFY(!chart.RepaintPending());

    const QImage window = Grab(*form);
    QCOMPARE(window.pixelColor(4, 4), palette.color(QPalette::Button));
    QCOMPARE(window.pixelColor(500, 360), palette.color(QPalette::Button));

    const QImage image = Grab(chart);
    const QColor background = image.pixelColor(1, 1);
    QCOMPARE(background, ChartColoursFor(chart.palette()).Background);

    const QRectF plot = chart.PlotRect();
    const AxisMap bottom = HorizontalMap(chart.BottomAxis().Minimum(), chart.BottomAxis().Maximum(), plot);
    const AxisMap left = VerticalMap(chart.LeftAxis().Minimum(), chart.LeftAxis().Maximum(), plot);
    const int labelHeight = QFontMetrics(chart.LabelFont()).height();
    // the title's own box, centred above the plot, clear of the top label of the left axis
    const int titleWidth = QFontMetrics(chart.TitleFont()).horizontalAdvance(chart.Title());
    const QRect titleArea((chart.width() - titleWidth) / 2, 0, titleWidth, int(plot.top()) - 1);
    const QRect bottomLabels(0, int(plot.bottom() + TickLength + TickLabelGap) + 1, chart.width(), labelHeight);
    const QRect leftLabels(0, int(plot.top()), int(plot.left() - TickLength - TickLabelGap) - 1, int(plot.height()));

    const double title = StrongestContrast(image, titleArea, background);
    const double labels = std::min(StrongestContrast(image, bottomLabels, background),
                                   StrongestContrast(image, leftLabels, background));
    // the line crosses the middle of the plot at x = 0; only the line is red there
    const QRect lineArea(int(bottom.ToPixel(0)) - 3, int(left.ToPixel(0.5)), 6, int(left.ToPixel(-0.5) - left.ToPixel(0.5)));
    int redPixels = 0;
    for (int y = lineArea.top(); y <= lineArea.bottom(); ++y)
        for (int x = lineArea.left(); x <= lineArea.right(); ++x)
            redPixels += image.pixelColor(x, y) == QColor(Qt::red);
    QVERIFY2(redPixels > 10, "the red line is not where sin x crosses zero");
    const double line = ContrastRatio(QColor(Qt::red), background);
    // a vertical grid line at the label -4, above the curve's highest point
    const QColor gridPixel = image.pixelColor(int(bottom.ToPixel(-4)), int(left.ToPixel(1.25)));
    const double grid = ContrastRatio(gridPixel, background);

    // a rubber band down and to the right, held
    const QPoint press = plot.center().toPoint() - QPoint(40, 40);
    QTest::mousePress(&chart, Qt::LeftButton, {}, press);
    QTest::mouseMove(&chart, press + QPoint(80, 80));
    const QImage dragging = Grab(chart);
    const double band = StrongestContrast(dragging, QRect(press.x() + 20, press.y(), 40, 1), background);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, press + QPoint(8, 8));

    qInfo("%s on the chart's %s: title %.2f, labels %.2f, line %.2f, rubber band %.2f, grid %.2f",
          QTest::currentDataTag(), qPrintable(background.name()), title, labels, line, band, grid);
    QVERIFY2(title >= TextContrastFloor, qPrintable(QString::number(title)));
    QVERIFY2(labels >= TextContrastFloor, qPrintable(QString::number(labels)));
    QVERIFY2(line >= GraphicContrastFloor, qPrintable(QString::number(line)));
    QVERIFY2(band >= GraphicContrastFloor, qPrintable(QString::number(band)));
    // seen, and quieter than anything the user reads
    QVERIFY2(grid >= 1.2 && grid < std::min({title, labels, line, band}), qPrintable(QString::number(grid)));
}

QTEST_MAIN(tst_WindowPalette)
#include "tst_window_palette.moc"
