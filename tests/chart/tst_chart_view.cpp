#include "chart_view.h"
#include "axis_labels.h"
#include "number_separators.h"

#include <QImage>
#include <QTest>

#include <memory>
#include <numbers>

namespace {
// Sets the separators for one test and puts the previous ones back.
class SeparatorsGuard {
public:
    explicit SeparatorsGuard(NumberSeparators separators) : saved_(CurrentSeparators()) { SetCurrentSeparators(separators); }
    ~SeparatorsGuard() { SetCurrentSeparators(saved_); }
    SeparatorsGuard(const SeparatorsGuard &) = delete;
    SeparatorsGuard &operator=(const SeparatorsGuard &) = delete;

private:
    NumberSeparators saved_;
};

// The chart as the program leaves it after creation.
std::unique_ptr<TChart> StartupChart()
{
    auto chart = std::make_unique<TChart>();
    chart->resize(297, 257);
    chart->BottomAxis().SetAutomatic(false);
    chart->BottomAxis().SetMinimum(-2 * std::numbers::pi);
    chart->BottomAxis().SetMaximum(2 * std::numbers::pi);
    chart->LeftAxis().SetAutomatic(false);
    chart->LeftAxis().SetMinimum(-1.5);
    chart->LeftAxis().SetMaximum(1.5);
    chart->BottomAxis().SetIncrement(1);
    chart->LeftAxis().SetIncrement(0.5);
    return chart;
}

QStringList Texts(const QList<TChart::AxisLabel> &labels)
{
    QStringList texts;
    for (const TChart::AxisLabel &label : labels)
        texts << label.Text;
    return texts;
}

QImage Render(TChart &chart, double ratio)
{
    QImage image(chart.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    chart.render(&image);
    return image;
}
}

class tst_ChartView : public QObject {
    Q_OBJECT
private slots:
    void startupLabels_data();
    void startupLabels();
    void equalEndsShowOneLabel_data();
    void equalEndsShowOneLabel();
    void undrawnAxesHaveNoLabels();
    void automaticAxesFollowTheData();
    void wallIsClearAndChartTakesNoFocus();
    void axisLinesAreOneDevicePixel_data();
    void axisLinesAreOneDevicePixel();
    void pathologicalAxesPaint_data();
    void pathologicalAxesPaint();
};

void tst_ChartView::startupLabels_data()
{
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("point")  << QChar(u'.') << QStringList{"1.5", "1", "0.5", "0", "-0.5", "-1", "-1.5"};
    QTest::newRow("comma")  << QChar(u',') << QStringList{"1,5", "1", "0,5", "0", "-0,5", "-1", "-1,5"};
}

// Thirteen x labels of step 1 do not fit, so x widens to 2; the seven y labels of 0.5 fit.
void tst_ChartView::startupLabels()
{
    QFETCH(QChar, decimal);
    QFETCH(QStringList, left);
    const SeparatorsGuard separators({decimal, decimal == u'.' ? QChar(u',') : QChar(u'\u00a0')});

    const auto chart = StartupChart();
    QCOMPARE(Texts(chart->AxisLabels(chart->LeftAxis())), left);
    QCOMPARE(Texts(chart->AxisLabels(chart->BottomAxis())), (QStringList{"6", "4", "2", "0", "-2", "-4", "-6"}));
    QCOMPARE(chart->AxisLabels(chart->BottomAxis()).front().Value, 6.0);
}

void tst_ChartView::equalEndsShowOneLabel_data()
{
    QTest::addColumn<bool>("bottom");
    QTest::newRow("bottom axis 3 … 3") << true;
    QTest::newRow("left axis 3 … 3")   << false;
}

void tst_ChartView::equalEndsShowOneLabel()
{
    QFETCH(bool, bottom);
    const auto chart = StartupChart();
    TAxis &axis = bottom ? chart->BottomAxis() : chart->LeftAxis();
    axis.SetMaximum(3);
    axis.SetMinimum(3);
    const QList<TChart::AxisLabel> labels = chart->AxisLabels(axis);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.front().Value, 3.0);
    QCOMPARE(labels.front().Text, QStringLiteral("3"));
}

void tst_ChartView::undrawnAxesHaveNoLabels()
{
    const auto chart = StartupChart();
    chart->TopAxis().SetRangeUnchecked(0, 10);
    chart->RightAxis().SetRangeUnchecked(0, 10);
    QVERIFY(chart->AxisLabels(chart->TopAxis()).isEmpty());
    QVERIFY(chart->AxisLabels(chart->RightAxis()).isEmpty());
}

void tst_ChartView::automaticAxesFollowTheData()
{
    TChart chart;
    chart.resize(297, 257);
    auto *series = new TLineSeries(&chart);
    for (int x = 0; x <= 100; ++x)
        series->AddPoint(x, x % 2 ? 1 : -1);

    const QList<TChart::AxisLabel> bottom = chart.AxisLabels(chart.BottomAxis());
    const QList<TChart::AxisLabel> left = chart.AxisLabels(chart.LeftAxis());
    QVERIFY(!bottom.isEmpty() && !left.isEmpty());
    QCOMPARE(bottom.front().Value, 100.0);
    QCOMPARE(bottom.back().Value, 0.0);
    QCOMPARE(left.front().Value, 1.0);
    QCOMPARE(left.back().Value, -1.0);

    // switched off, the axis shows its own range again
    chart.BottomAxis().SetAutomatic(false);
    QCOMPARE(chart.AxisLabels(chart.BottomAxis()).size(), 1);
}

void tst_ChartView::wallIsClearAndChartTakesNoFocus()
{
    const auto chart = StartupChart();
    QCOMPARE(chart->focusPolicy(), Qt::NoFocus);

    const QImage image = Render(*chart, 1);
    const QRectF plot = chart->PlotRect();
    // between the grid lines the chart's own background shows
    const QPoint inside(int(HorizontalMap(-2 * std::numbers::pi, 2 * std::numbers::pi, plot).ToPixel(-1)),
                        int(VerticalMap(-1.5, 1.5, plot).ToPixel(0.25)));
    QCOMPARE(image.pixelColor(inside), chart->palette().color(QPalette::Button));
    QCOMPARE(image.pixelColor(1, 1), chart->palette().color(QPalette::Button));
}

void tst_ChartView::axisLinesAreOneDevicePixel_data()
{
    QTest::addColumn<double>("ratio");
    QTest::newRow("1")    << 1.0;
    QTest::newRow("1.25") << 1.25;
    QTest::newRow("1.5")  << 1.5;
    QTest::newRow("2")    << 2.0;
}

// The bottom and left axis lines are solid black, one device pixel wide, at every ratio.
void tst_ChartView::axisLinesAreOneDevicePixel()
{
    QFETCH(double, ratio);
    const auto chart = StartupChart();
    const QImage image = Render(*chart, ratio);
    const QRectF plot = chart->PlotRect();

    // a column and a row between the ticks, through the axis lines
    const int column = int(HorizontalMap(-2 * std::numbers::pi, 2 * std::numbers::pi, plot).ToPixel(-5) * ratio);
    int blackRows = 0;
    for (int row = int((plot.bottom() - 3) * ratio); row <= int((plot.bottom() + 1) * ratio); ++row)
        blackRows += image.pixelColor(column, row) == QColor(Qt::black);
    QCOMPARE(blackRows, 1);

    const int row = int(VerticalMap(-1.5, 1.5, plot).ToPixel(0.25) * ratio);
    int blackColumns = 0;
    for (int x = int((plot.left() - 1) * ratio); x <= int((plot.left() + 3) * ratio); ++x)
        blackColumns += image.pixelColor(x, row) == QColor(Qt::black);
    QCOMPARE(blackColumns, 1);
}

void tst_ChartView::pathologicalAxesPaint_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("increment");

    const double pi = std::numbers::pi;
    const double max = std::numeric_limits<double>::max();
    // ranges and steps whose arithmetic leaves the double range
    QTest::newRow("-1e308 … 1e308")              << -1e308 << 1e308 << 1.0;
    QTest::newRow("-max … max, increment 0")     << -max << max << 0.0;
    QTest::newRow("start-up range, step 1e-308") << -2 * pi << 2 * pi << 1e-308;
    QTest::newRow("labels with 309 digits")      << 1e308 << 1e308 << 1.0;

    // label walks that stall or pass the label cap
    QTest::newRow("3000 … 3000.0000000000005")   << 3000.0 << 3000.0000000000005 << 0.0;
    QTest::newRow("30000 … 30000.000000000004")  << 30000.0 << 30000.000000000004 << 0.0;
    QTest::newRow("subnormal range")             << 0.0 << 5e-324 << 0.0;
    QTest::newRow("9999 label steps")            << 0.0 << 9999.0 << 1.0;
}

// Each paint returns and every label shown stays on its axis.
void tst_ChartView::pathologicalAxesPaint()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, increment);

    const auto chart = StartupChart();
    for (TAxis *axis : {&chart->BottomAxis(), &chart->LeftAxis()}) {
        axis->SetMaximum(std::max(maximum, axis->Maximum()));
        axis->SetMinimum(minimum);
        axis->SetMaximum(maximum);
        axis->SetIncrement(increment);
    }
    for (const double ratio : {1.0, 1.5})
        Render(*chart, ratio);

    for (const TAxis *axis : {&chart->BottomAxis(), &chart->LeftAxis()}) {
        const QList<TChart::AxisLabel> labels = chart->AxisLabels(*axis);
        QVERIFY(labels.size() <= MaxLabelsPerAxis);
        for (const TChart::AxisLabel &label : labels) {
            QVERIFY(label.Value <= maximum);
            QVERIFY(label.Value >= minimum - 1e-12 * (1 + std::abs(minimum)));
        }
    }
}

QTEST_MAIN(tst_ChartView)
#include "tst_chart_view.moc"
