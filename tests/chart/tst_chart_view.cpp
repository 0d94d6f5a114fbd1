#include "program_locale.h"
#include "chart_support.h"
#include "event_queue.h"
#include "separators_guard.h"
#include "chart_view.h"
#include "axis_labels.h"
#include "chart_palette.h"
#include "number_separators.h"

#include <QFontInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <numbers>

namespace {
// Every test runs with the line written straight into the image where it may be, and drawn
// by the engine alone: the pictures must be the same.
void ChooseLineDrawing(TChart &chart)
{
    QFETCH_GLOBAL(bool, directLines);
    chart.SetDirectLineDrawing(directLines);
}

// The chart as the program leaves it after creation.
std::unique_ptr<TChart> StartupChart()
{
    auto chart = std::make_unique<TChart>();
    ChooseLineDrawing(*chart);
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

void ShowSettled(TChart &chart)
{
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QTRY_VERIFY(!chart.RepaintPending());
}

// Every axis's range and switches, bit for bit.
struct AxisState {
    quint64 Minimum, Maximum;
    bool Automatic, AutomaticMinimum, AutomaticMaximum;
    bool operator==(const AxisState &) const = default;
};
using ChartAxes = std::array<AxisState, 4>;

ChartAxes AxesOf(const TChart &chart)
{
    ChartAxes axes;
    const std::array<const TAxis *, 4> all = {&chart.BottomAxis(), &chart.LeftAxis(), &chart.TopAxis(), &chart.RightAxis()};
    for (std::size_t i = 0; i < all.size(); ++i)
        axes[i] = {std::bit_cast<quint64>(all[i]->Minimum()), std::bit_cast<quint64>(all[i]->Maximum()),
                   all[i]->Automatic(), all[i]->AutomaticMinimum(), all[i]->AutomaticMaximum()};
    return axes;
}

void Drag(TChart &chart, Qt::MouseButton button, QPoint from, QPoint to, int moves = 4)
{
    QTest::mousePress(&chart, button, {}, from);
    for (int i = 1; i <= moves; ++i)
        QTest::mouseMove(&chart, from + (to - from) * i / moves);
    QTest::mouseRelease(&chart, button, {}, to);
}

QPoint PlotCentre(const TChart &chart) { return chart.PlotRect().center().toPoint(); }

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        Count += event->type() == QEvent::Paint;
        return false;
    }
};

QImage Render(TChart &chart, double ratio)
{
    QImage image(chart.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    chart.render(&image);
    return image;
}

// A chart made afresh in the state of another: same size, axes and points. Its layout has
// never been computed before, so whatever it shows is what the other should show.
std::unique_ptr<TChart> FreshTwin(const TChart &chart)
{
    auto twin = std::make_unique<TChart>();
    ChooseLineDrawing(*twin);
    twin->resize(chart.size());
    const std::array<std::pair<const TAxis *, TAxis *>, 4> axes = {{{&chart.BottomAxis(), &twin->BottomAxis()},
                                                                    {&chart.LeftAxis(), &twin->LeftAxis()},
                                                                    {&chart.TopAxis(), &twin->TopAxis()},
                                                                    {&chart.RightAxis(), &twin->RightAxis()}}};
    for (const auto &[from, to] : axes) {
        to->RestoreView(from->View());
        to->SetIncrement(from->Increment());
    }
    for (const TLineSeries *series : chart.Series()) {
        auto *copy = new TLineSeries;
        for (int i = 0; i < series->Count(); ++i)
            copy->AddPoint(series->X(i), series->Y(i));
        twin->AddSeries(copy);
    }
    return twin;
}

// sin x at `count` points spread over the start-up x range
void AddSine(TLineSeries &series, int count)
{
    const double step = 4 * std::numbers::pi / (count - 1);
    for (int i = 0; i < count; ++i) {
        const double x = -2 * std::numbers::pi + i * step;
        series.AddPoint(x, std::sin(x));
    }
}

QList<double> Values(const QList<TChart::AxisLabel> &labels)
{
    QList<double> values;
    for (const TChart::AxisLabel &label : labels)
        values << label.Value;
    return values;
}

enum class ChartChange {
    BottomMinimum, LeftMaximum, BottomIncrement, LeftIncrement, LeftAutomatic, PointsAdded,
    Zoom, Scroll, Undo, Resize, ResizeDuringScroll, DecimalComma, NoGrouping,
};
}
Q_DECLARE_METATYPE(ChartChange)

class tst_ChartView : public QObject {
    Q_OBJECT
private slots:
    // the separators read from the system, as the program reads them at start-up
    void initTestCase_data()
    {
        QTest::addColumn<bool>("directLines");
        QTest::newRow("direct lines") << true;
        QTest::newRow("engine lines") << false;
    }
    void initTestCase() { RequireProgramStart(); }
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
    void settings();
    void labelBelowMinimumWithinTolerance_data();
    void labelBelowMinimumWithinTolerance();
    void buildRepaintsOnce();
    void leftDrag_data();
    void leftDrag();
    void rubberBandShownWhileHeld();
    void rightDragFollowsPointer_data();
    void rightDragFollowsPointer();
    void undoRestoresAfterAxesWereSet();
    void scrollEndsOutsidePlot();
    void otherButtonsIgnoredDuringDrag();
    void dragStartsOnlyOnTheChart_data();
    void dragStartsOnlyOnTheChart();
    void layoutFollowsEveryChange_data();
    void layoutFollowsEveryChange();
    void scrollStepComputesLayoutOnce();
    void unchangedChartKeepsItsLayout();
    void repaintsShowWhatAFreshChartShows_data();
    void repaintsShowWhatAFreshChartShows();
};

void tst_ChartView::startupLabels_data()
{
    QTest::addColumn<QChar>("decimal");   // null: the system's, as read at start-up
    QTest::addColumn<QStringList>("left");

    QTest::newRow("point")  << QChar(u'.') << QStringList{"1.5", "1", "0.5", "0", "-0.5", "-1", "-1.5"};
    QTest::newRow("comma")  << QChar(u',') << QStringList{"1,5", "1", "0,5", "0", "-0,5", "-1", "-1,5"};
    QStringList system{"1.5", "1", "0.5", "0", "-0.5", "-1", "-1.5"};
    system.replaceInStrings(QStringLiteral("."), QString(CurrentSeparators().Decimal));
    QTest::newRow("the system's decimal separator") << QChar() << system;
}

// Thirteen x labels of step 1 do not fit, so x widens to 2; the seven y labels of 0.5 fit.
void tst_ChartView::startupLabels()
{
    QFETCH(QChar, decimal);
    QFETCH(QStringList, left);
    const SeparatorsGuard separators(decimal.isNull() ? CurrentSeparators()
                                                      : NumberSeparators{decimal, decimal == u'.' ? QChar(u',') : QChar(u'\u00a0')});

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
    auto *series = new TLineSeries;
    chart.AddSeries(series);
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
    QCOMPARE(image.pixelColor(inside), image.pixelColor(1, 1));
    QCOMPARE(image.pixelColor(1, 1), ChartColoursFor(chart->palette()).Background);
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

    // the curve lies tens of thousands of pixels off the control, or beyond any pixel
    QTest::newRow("0 … 1e-9")                    << 0.0 << 1e-9 << 0.0;
    QTest::newRow("1e300 … 1e300+")              << 1e300 << 1.0000000000000002e300 << 0.0;
}

// Each paint returns and every label shown stays on its axis.
void tst_ChartView::pathologicalAxesPaint()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, increment);

    const auto chart = StartupChart();
    // the start-up build, and points at the ends of the double range
    auto *series = new TLineSeries;
    chart->AddSeries(series);
    series->AddPoint(-std::numeric_limits<double>::max(), -1e308);
    for (int i = 0; i < 1257; ++i)
        series->AddPoint(-2 * std::numbers::pi + i * 0.01, std::sin(-2 * std::numbers::pi + i * 0.01));
    series->AddPoint(1e308, std::numeric_limits<double>::max());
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

void tst_ChartView::settings()
{
    const auto chart = StartupChart();
    QCOMPARE(chart->Title(), QStringLiteral("Y=Sin(x)"));

    // Arial, or the stand-in with its metrics
    const QStringList arial{QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
    const QFontInfo title(chart->TitleFont());
    QVERIFY2(arial.contains(title.family()), qPrintable(title.family()));
    QCOMPARE(title.pixelSize(), 13);
    QVERIFY(title.italic() && !title.bold());
    const QFontInfo label(chart->LabelFont());
    QVERIFY2(arial.contains(label.family()), qPrintable(label.family()));
    QCOMPARE(label.pixelSize(), 11);
    QVERIFY(!label.italic() && !label.bold());

    // the title is the only blue: its pixels are the background blended with pure blue
    const QImage image = Render(*chart, 1);
    const QRectF plot = chart->PlotRect();
    int bluePixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() - c.red() > 100 && c.red() == c.green()) {
                QVERIFY2(y < plot.top(), qPrintable(QStringLiteral("blue at %1, %2").arg(x).arg(y)));
                ++bluePixels;
            }
        }
    }
    QVERIFY(bluePixels > 20);

    auto *series = new TLineSeries;
    chart->AddSeries(series);
    QCOMPARE(series->SeriesColor(), qRgb(255, 0, 0));
}

void tst_ChartView::labelBelowMinimumWithinTolerance_data()
{
    QTest::addColumn<bool>("bottom");
    QTest::newRow("bottom axis") << true;
    QTest::newRow("left axis")   << false;
}

// Zoomed in to 1e-10 around 3, the tolerance of 1e-12 × (1 + |Minimum|) reaches several
// pixels below Minimum; the multiple of the step that lies there is labelled.
void tst_ChartView::labelBelowMinimumWithinTolerance()
{
    QFETCH(bool, bottom);
    const auto chart = StartupChart();
    TAxis &axis = bottom ? chart->BottomAxis() : chart->LeftAxis();
    const double minimum = 3 + 3e-12;
    axis.SetMaximum(3 + 1.03e-10);
    axis.SetMinimum(minimum);
    axis.SetIncrement(2e-11);

    const QList<TChart::AxisLabel> labels = chart->AxisLabels(axis);
    QCOMPARE(labels.size(), 6);
    QVERIFY(labels.back().Value < minimum);
    QVERIFY(labels.back().Value >= minimum - 1e-12 * (1 + minimum));
    Render(*chart, 1);
}

// A thousand points added from one handler cost one paint, not one each.
void tst_ChartView::buildRepaintsOnce()
{
    const auto chart = StartupChart();
    auto *series = new TLineSeries;
    chart->AddSeries(series);
    ShowSettled(*chart);
    const PaintCounter paints(chart.get());

    for (int i = 0; i < 1000; ++i)
        series->AddPoint(i * 0.01, std::sin(i * 0.01));
    QTRY_COMPARE(paints.Count, 1);
    FlushEventQueue();
    QCOMPARE(paints.Count, 1);

    // the next build, after that paint, is drawn too, and told of once
    QSignalSpy changes(chart.get(), &TChart::Changed);
    series->Clear();
    for (int i = 0; i < 1000; ++i)
        series->AddPoint(-i * 0.01, std::sin(-i * 0.01));
    QCOMPARE(changes.count(), 1);
    QTRY_COMPARE(paints.Count, 2);
    FlushEventQueue();
    QCOMPARE(paints.Count, 2);
}

enum class DragResult { Unchanged, Zoomed, Restored };
Q_DECLARE_METATYPE(DragResult)

void tst_ChartView::leftDrag_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("zoomedBefore");
    QTest::addColumn<DragResult>("result");

    QTest::newRow("right-down zooms")               << QPoint(50, 50)   << false << DragResult::Zoomed;
    QTest::newRow("right-down zooms further")       << QPoint(50, 50)   << true  << DragResult::Zoomed;
    QTest::newRow("17 both ways zooms")             << QPoint(17, 17)   << false << DragResult::Zoomed;

    // more than 16 pixels both ways, or nothing
    QTest::newRow("10 right 50 down")               << QPoint(10, 50)   << true  << DragResult::Unchanged;
    QTest::newRow("50 right 10 down")               << QPoint(50, 10)   << true  << DragResult::Unchanged;
    QTest::newRow("16 both ways")                   << QPoint(16, 16)   << false << DragResult::Unchanged;

    // any other direction undoes, or does nothing when there is nothing to undo
    QTest::newRow("right-up undoes")                << QPoint(50, -50)  << true  << DragResult::Restored;
    QTest::newRow("left-down undoes")               << QPoint(-50, 50)  << true  << DragResult::Restored;
    QTest::newRow("left-up undoes")                 << QPoint(-50, -50) << true  << DragResult::Restored;
    QTest::newRow("right-up, nothing saved")        << QPoint(50, -50)  << false << DragResult::Unchanged;
}

void tst_ChartView::leftDrag()
{
    QFETCH(QPoint, offset);
    QFETCH(bool, zoomedBefore);
    QFETCH(DragResult, result);

    const auto chart = StartupChart();
    ShowSettled(*chart);
    const ChartAxes startup = AxesOf(*chart);
    if (zoomedBefore)
        Drag(*chart, Qt::LeftButton, PlotCentre(*chart) - QPoint(40, 40), PlotCentre(*chart) + QPoint(40, 40));

    const ChartAxes before = AxesOf(*chart);
    const QRectF plot = chart->PlotRect();
    const QPoint press = PlotCentre(*chart);
    const QPoint release = press + offset;
    Drag(*chart, Qt::LeftButton, press, release);
    QCOMPARE(chart->MouseState().State, ChartMouseState::Kind::Idle);

    switch (result) {
    case DragResult::Unchanged:
        QVERIFY(AxesOf(*chart) == before);
        QCOMPARE(chart->HasSavedView(), zoomedBefore);
        break;
    case DragResult::Restored:
        QVERIFY(AxesOf(*chart) == startup);
        QVERIFY(!chart->HasSavedView());
        break;
    case DragResult::Zoomed: {
        // each axis takes the rectangle's extent, unchecked, with its automatic switches off
        const std::array<const TAxis *, 4> axes = {&chart->BottomAxis(), &chart->LeftAxis(), &chart->TopAxis(),
                                                   &chart->RightAxis()};
        for (std::size_t i = 0; i < axes.size(); ++i) {
            const double low = std::bit_cast<double>(before[i].Minimum);
            const double high = std::bit_cast<double>(before[i].Maximum);
            const bool horizontal = i % 2 == 0;
            const AxisMap map = horizontal ? HorizontalMap(low, high, plot) : VerticalMap(low, high, plot);
            const double a = map.ToValue(horizontal ? press.x() : press.y());
            const double b = map.ToValue(horizontal ? release.x() : release.y());
            const double minimum = std::min(a, b);
            // the top and right axes span 0 … 0, which widens to the smallest span
            const double maximum = std::max({a, b, minimum + 1e-10});
            QCOMPARE(axes[i]->Minimum(), minimum);
            QCOMPARE(axes[i]->Maximum(), maximum);
            QVERIFY(!axes[i]->Automatic() && !axes[i]->AutomaticMinimum() && !axes[i]->AutomaticMaximum());
        }
        QVERIFY(chart->HasSavedView());
        break;
    }
    }
}

void tst_ChartView::rubberBandShownWhileHeld()
{
    const auto chart = StartupChart();
    ShowSettled(*chart);
    const QImage idle = Render(*chart, 1);
    const QPoint press = PlotCentre(*chart) - QPoint(30, 30);
    const QPoint held = press + QPoint(60, 60);

    QTest::mousePress(chart.get(), Qt::LeftButton, {}, press);
    QTest::mouseMove(chart.get(), held);
    const QImage dragging = Render(*chart, 1);
    QVERIFY(dragging.pixelColor(press.x() + 30, press.y()) != idle.pixelColor(press.x() + 30, press.y()));
    QVERIFY(dragging.pixelColor(held.x(), press.y() + 30) != idle.pixelColor(held.x(), press.y() + 30));

    // a release short of the threshold changes nothing, and the rectangle goes
    QTest::mouseMove(chart.get(), press + QPoint(10, 10));
    QTest::mouseRelease(chart.get(), Qt::LeftButton, {}, press + QPoint(10, 10));
    QCOMPARE(Render(*chart, 1), idle);
}

void tst_ChartView::rightDragFollowsPointer_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<int>("moves");

    QTest::newRow("right and down")      << QPoint(30, 20)   << 3;
    QTest::newRow("left and up")         << QPoint(-30, -20) << 3;
    QTest::newRow("right, pixel by pixel") << QPoint(25, 0)  << 25;
    QTest::newRow("down in one move")    << QPoint(0, 40)    << 1;
}

// The value under the pointer at the press lies under it at the release, on both axes.
void tst_ChartView::rightDragFollowsPointer()
{
    QFETCH(QPoint, offset);
    QFETCH(int, moves);

    const auto chart = StartupChart();
    ShowSettled(*chart);
    const QRectF plot = chart->PlotRect();
    const QPoint press = PlotCentre(*chart);
    const QPoint release = press + offset;
    const double grabbedX = HorizontalMap(chart->BottomAxis().Minimum(), chart->BottomAxis().Maximum(), plot).ToValue(press.x());
    const double grabbedY = VerticalMap(chart->LeftAxis().Minimum(), chart->LeftAxis().Maximum(), plot).ToValue(press.y());
    const double spanX = chart->BottomAxis().Maximum() - chart->BottomAxis().Minimum();

    Drag(*chart, Qt::RightButton, press, release, moves);
    const AxisMap x = HorizontalMap(chart->BottomAxis().Minimum(), chart->BottomAxis().Maximum(), plot);
    const AxisMap y = VerticalMap(chart->LeftAxis().Minimum(), chart->LeftAxis().Maximum(), plot);
    QVERIFY2(std::abs(x.ToPixel(grabbedX) - release.x()) < 1e-6, qPrintable(QString::number(x.ToPixel(grabbedX))));
    QVERIFY2(std::abs(y.ToPixel(grabbedY) - release.y()) < 1e-6, qPrintable(QString::number(y.ToPixel(grabbedY))));
    QCOMPARE(chart->BottomAxis().Maximum() - chart->BottomAxis().Minimum(), spanX);
    QVERIFY(chart->HasSavedView());
    QCOMPARE(chart->MouseState().State, ChartMouseState::Kind::Idle);
}

// An undo returns to the ranges saved before the first scroll, even after the axes were set.
void tst_ChartView::undoRestoresAfterAxesWereSet()
{
    const auto chart = StartupChart();
    ShowSettled(*chart);
    const ChartAxes startup = AxesOf(*chart);
    const QPoint centre = PlotCentre(*chart);

    Drag(*chart, Qt::RightButton, centre, centre + QPoint(20, 10));
    Drag(*chart, Qt::LeftButton, centre - QPoint(40, 40), centre + QPoint(40, 40));   // saves nothing new
    chart->BottomAxis().SetMaximum(20);
    chart->BottomAxis().SetMinimum(10);
    Drag(*chart, Qt::LeftButton, centre + QPoint(40, 40), centre - QPoint(40, 40));
    QVERIFY(AxesOf(*chart) == startup);

    // nothing saved now: another undo changes nothing
    Drag(*chart, Qt::LeftButton, centre + QPoint(40, 40), centre - QPoint(40, 40));
    QVERIFY(AxesOf(*chart) == startup);
}

void tst_ChartView::scrollEndsOutsidePlot()
{
    const auto chart = StartupChart();
    ShowSettled(*chart);
    const QRectF plot = chart->PlotRect();
    const QPoint centre = PlotCentre(*chart);

    QTest::mousePress(chart.get(), Qt::RightButton, {}, centre);
    QTest::mouseMove(chart.get(), centre + QPoint(5, 0));
    const ChartAxes scrolled = AxesOf(*chart);
    QTest::mouseMove(chart.get(), QPoint(centre.x(), int(plot.bottom()) + 10));
    QCOMPARE(chart->MouseState().State, ChartMouseState::Kind::Idle);
    QVERIFY(AxesOf(*chart) == scrolled);
    // back inside with the button still held: the scroll is over
    QTest::mouseMove(chart.get(), centre);
    QVERIFY(AxesOf(*chart) == scrolled);
    QTest::mouseRelease(chart.get(), Qt::RightButton, {}, centre);
}

void tst_ChartView::otherButtonsIgnoredDuringDrag()
{
    const auto chart = StartupChart();
    ShowSettled(*chart);
    const ChartAxes startup = AxesOf(*chart);
    const QPoint centre = PlotCentre(*chart);

    // a zoom goes on through a right click and ends only with the left button
    QTest::mousePress(chart.get(), Qt::LeftButton, {}, centre - QPoint(30, 30));
    QTest::mousePress(chart.get(), Qt::RightButton, {}, centre);
    QTest::mouseMove(chart.get(), centre + QPoint(30, 30));
    QTest::mouseRelease(chart.get(), Qt::RightButton, {}, centre + QPoint(30, 30));
    QCOMPARE(chart->MouseState().State, ChartMouseState::Kind::Zooming);
    QVERIFY(AxesOf(*chart) == startup);
    QTest::mouseRelease(chart.get(), Qt::LeftButton, {}, centre + QPoint(30, 30));
    QVERIFY(chart->HasSavedView());
    const ChartAxes zoomed = AxesOf(*chart);
    QVERIFY(zoomed != startup);

    // a left press during a scroll starts no zoom; releasing any button ends the scroll
    QTest::mousePress(chart.get(), Qt::RightButton, {}, centre);
    QTest::mousePress(chart.get(), Qt::LeftButton, {}, centre);
    QCOMPARE(chart->MouseState().State, ChartMouseState::Kind::Panning);
    QTest::mouseRelease(chart.get(), Qt::LeftButton, {}, centre);
    QCOMPARE(chart->MouseState().State, ChartMouseState::Kind::Idle);
    QTest::mouseMove(chart.get(), centre + QPoint(20, 20));
    QTest::mouseRelease(chart.get(), Qt::RightButton, {}, centre + QPoint(20, 20));
    QVERIFY(AxesOf(*chart) == zoomed);

    // the middle button drags nothing
    QTest::mousePress(chart.get(), Qt::MiddleButton, {}, centre);
    QCOMPARE(chart->MouseState().State, ChartMouseState::Kind::Idle);
    QTest::mouseRelease(chart.get(), Qt::MiddleButton, {}, centre);
}

void tst_ChartView::dragStartsOnlyOnTheChart_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("starts");

    QTest::newRow("inside the plot")            << "plot"        << true;
    QTest::newRow("on the bottom axis labels")  << "bottom band" << true;
    QTest::newRow("on the left axis labels")    << "left band"   << true;
    QTest::newRow("on the line above the plot") << "line"        << true;
    QTest::newRow("beside the line")            << "near line"   << false;
    QTest::newRow("right margin")               << "right"       << false;
    QTest::newRow("below the bottom labels")    << "below"       << false;
}

void tst_ChartView::dragStartsOnlyOnTheChart()
{
    QFETCH(QString, where);
    QFETCH(bool, starts);

    const auto chart = StartupChart();
    // a level line at y = 1.7, above the y range, drawn into the margin above the plot
    auto *series = new TLineSeries;
    chart->AddSeries(series);
    series->AddPoint(-2 * std::numbers::pi, 1.7);
    series->AddPoint(2 * std::numbers::pi, 1.7);
    ShowSettled(*chart);
    const QRectF plot = chart->PlotRect();
    const double lineY = VerticalMap(-1.5, 1.5, plot).ToPixel(1.7);
    const double x = plot.left() + 20;

    const QMap<QString, QPointF> points = {
        {"plot", plot.center()},
        {"bottom band", {plot.center().x(), plot.bottom() + 8}},
        {"left band", {plot.left() - 10, plot.center().y()}},
        {"line", {x, lineY}},
        {"near line", {x, lineY - 6}},
        {"right", {plot.right() + 6, plot.center().y()}},
        {"below", {plot.center().x(), double(chart->height() - 1)}},
    };
    const QPoint press = points.value(where).toPoint();
    QTest::mousePress(chart.get(), Qt::LeftButton, {}, press);
    QCOMPARE(chart->MouseState().State == ChartMouseState::Kind::Zooming, starts);
    QTest::mouseRelease(chart.get(), Qt::LeftButton, {}, press);
}

void tst_ChartView::repaintsShowWhatAFreshChartShows_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("shown");   // of the chart's width and height, in the image
    QTest::newRow("pixel ratio 1") << 1.0 << 1.0;
    QTest::newRow("pixel ratio 1.25, no whole device size") << 1.25 << 1.0;
    QTest::newRow("pixel ratio 2") << 2.0 << 1.0;
    // the engine cuts a segment leaving the image before stepping along it
    QTest::newRow("into an image of a part of the chart") << 1.0 << 0.6;
    QTest::newRow("into an image of a part, pixel ratio 2") << 2.0 << 0.6;
}

// Repaints of an unchanged chart, the rubber band over it, and every kind of change after it:
// each shows what a chart made afresh in that state shows at its first paint.
void tst_ChartView::repaintsShowWhatAFreshChartShows()
{
    QFETCH(double, ratio);
    QFETCH(double, shown);
    const auto Render = [ratio, shown](TChart &chart, double) {
        QImage image((QSizeF(chart.size()) * ratio * shown).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::magenta);
        chart.render(&image);
        return image;
    };
    const auto chart = StartupChart();
    auto *series = new TLineSeries;
    chart->AddSeries(series);
    // long segments of many slopes, some crossing the image's edges
    for (int i = 0; i <= 40; ++i)
        series->AddPoint(-6.2 + i * 0.31, (i % 2 ? 1.4 : -1.4) * std::cos(i * 0.7));
    const QImage first = Render(*chart, ratio);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(Render(*chart, ratio), first);

    const auto matchesFresh = [&](const char *what) {
        const auto twin = FreshTwin(*chart);
        twin->Series().constFirst()->SetSeriesColor(series->SeriesColor());
        const QImage expected = Render(*twin, ratio);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(Render(*chart, ratio) == expected, what);
    };
    const QPoint press = PlotCentre(*chart) - QPoint(30, 30);
    QTest::mousePress(chart.get(), Qt::LeftButton, {}, press);
    QTest::mouseMove(chart.get(), press + QPoint(60, 60));
    const QImage banded = Render(*chart, ratio);
    QVERIFY(banded != first);
    QTest::mouseMove(chart.get(), press + QPoint(70, 50));
    QVERIFY(Render(*chart, ratio) != banded);
    QTest::mouseMove(chart.get(), press + QPoint(3, 3));
    QTest::mouseRelease(chart.get(), Qt::LeftButton, {}, press + QPoint(3, 3));
    QCOMPARE(Render(*chart, ratio), first);

    series->AddPoint(0.05, 1.4);
    matchesFresh("a point added");
    series->SetSeriesColor(qRgb(0, 128, 0));
    matchesFresh("the line's colour");
    chart->LeftAxis().SetMinimum(-1);
    matchesFresh("an axis's range");
    chart->resize(chart->size() + QSize(2, 2));
    matchesFresh("the size");
}

QTEST_MAIN(tst_ChartView)
#include "tst_chart_view.moc"

void tst_ChartView::layoutFollowsEveryChange_data()
{
    QTest::addColumn<ChartChange>("change");

    // the handlers' assignments
    QTest::newRow("bottom axis minimum set")         << ChartChange::BottomMinimum;
    QTest::newRow("left axis maximum set")           << ChartChange::LeftMaximum;
    QTest::newRow("bottom label step set")           << ChartChange::BottomIncrement;
    QTest::newRow("left label step set")             << ChartChange::LeftIncrement;

    // an automatic axis follows the points, even those added with no paint between
    QTest::newRow("left axis made automatic")        << ChartChange::LeftAutomatic;
    QTest::newRow("points added to automatic axes")  << ChartChange::PointsAdded;

    // the mouse
    QTest::newRow("zoomed by a left drag")           << ChartChange::Zoom;
    QTest::newRow("scrolled by a right drag")        << ChartChange::Scroll;
    QTest::newRow("zoom undone")                     << ChartChange::Undo;

    // from outside the chart: the window's size and the user's regional settings
    QTest::newRow("resized")                         << ChartChange::Resize;
    QTest::newRow("resized during a scroll")         << ChartChange::ResizeDuringScroll;
    QTest::newRow("decimal separator now a comma")   << ChartChange::DecimalComma;
    QTest::newRow("thousands no longer grouped")     << ChartChange::NoGrouping;
}

// After each kind of change, what the chart shows (labels, plotting rectangle, axes as
// described, pixels) is what a chart laid out afresh in the same state shows.
void tst_ChartView::layoutFollowsEveryChange()
{
    QFETCH(ChartChange, change);
    SeparatorsGuard separators({u'.', u','});

    const auto chart = StartupChart();
    auto *series = new TLineSeries;
    chart->AddSeries(series);
    AddSine(*series, 401);
    if (change == ChartChange::NoGrouping)
        chart->LeftAxis().SetMaximum(25000);
    ShowSettled(*chart);
    const QPoint centre = PlotCentre(*chart);
    if (change == ChartChange::Undo)
        Drag(*chart, Qt::RightButton, centre, centre + QPoint(40, 20));
    // the layout in use before the change, as paint, the mouse and a query leave it
    Render(*chart, 1);
    Drag(*chart, Qt::LeftButton, centre, centre + QPoint(5, 5));   // short of a zoom
    const QStringList bottomBefore = Texts(chart->AxisLabels(chart->BottomAxis()));
    const QStringList leftBefore = Texts(chart->AxisLabels(chart->LeftAxis()));
    const QRectF plotBefore = chart->PlotRect();

    switch (change) {
    case ChartChange::BottomMinimum: chart->BottomAxis().SetMinimum(-1000.5); break;
    case ChartChange::LeftMaximum: chart->LeftAxis().SetMaximum(25000); break;
    case ChartChange::BottomIncrement: chart->BottomAxis().SetIncrement(3); break;
    case ChartChange::LeftIncrement: chart->LeftAxis().SetIncrement(0.25); break;
    case ChartChange::LeftAutomatic: chart->LeftAxis().SetAutomatic(true); break;
    case ChartChange::PointsAdded:
        chart->BottomAxis().SetAutomatic(true);
        chart->LeftAxis().SetAutomatic(true);
        Render(*chart, 1);
        // one change is told of; the rest arrive before the next paint
        series->AddPoint(1e4, 2.5);
        Render(*chart, 1);
        series->AddPoint(123456.75, -4000);
        break;
    case ChartChange::Zoom: Drag(*chart, Qt::LeftButton, centre - QPoint(60, 40), centre + QPoint(10, 30)); break;
    case ChartChange::Scroll: Drag(*chart, Qt::RightButton, centre, centre + QPoint(-70, 45)); break;
    case ChartChange::Undo: Drag(*chart, Qt::LeftButton, centre + QPoint(30, 30), centre - QPoint(30, 30)); break;
    case ChartChange::Resize: chart->resize(520, 180); break;
    case ChartChange::ResizeDuringScroll:
        // the scroll goes on in the new size's rectangle, and so is still under way below
        QTest::mousePress(chart.get(), Qt::RightButton, {}, centre);
        QTest::mouseMove(chart.get(), centre + QPoint(-20, 10));
        chart->resize(520, 180);
        QVERIFY(chart->MouseState().State == ChartMouseState::Kind::Panning);
        break;
    case ChartChange::DecimalComma: SetCurrentSeparators({u',', u'\u00a0'}); break;
    case ChartChange::NoGrouping: SetCurrentSeparators({u'.', QChar()}); break;
    }
    // a change that left the layout as it was would prove nothing
    QVERIFY(Texts(chart->AxisLabels(chart->BottomAxis())) != bottomBefore
            || Texts(chart->AxisLabels(chart->LeftAxis())) != leftBefore || chart->PlotRect() != plotBefore);

    const auto twin = FreshTwin(*chart);
    QCOMPARE(Texts(chart->AxisLabels(chart->BottomAxis())), Texts(twin->AxisLabels(twin->BottomAxis())));
    QCOMPARE(Values(chart->AxisLabels(chart->BottomAxis())), Values(twin->AxisLabels(twin->BottomAxis())));
    QCOMPARE(Texts(chart->AxisLabels(chart->LeftAxis())), Texts(twin->AxisLabels(twin->LeftAxis())));
    QCOMPARE(Values(chart->AxisLabels(chart->LeftAxis())), Values(twin->AxisLabels(twin->LeftAxis())));
    QCOMPARE(chart->PlotRect(), twin->PlotRect());
    const TChart::AxesView shown = chart->ShownAxes();
    const TChart::AxesView fresh = twin->ShownAxes();
    QCOMPARE(shown.Bottom.LabelStep, fresh.Bottom.LabelStep);
    QCOMPARE(shown.Left.LabelStep, fresh.Left.LabelStep);
    QCOMPARE(shown.Left.Range.Minimum, fresh.Left.Range.Minimum);
    QCOMPARE(shown.Left.Range.Maximum, fresh.Left.Range.Maximum);
    QVERIFY(Render(*chart, 1) == Render(*twin, 1));
}

// One step of a right-drag scroll lays the chart out once: the move's hit test and shift use
// the layout the last paint made, and the paint after it makes the next.
void tst_ChartView::scrollStepComputesLayoutOnce()
{
    const auto chart = StartupChart();
    auto *series = new TLineSeries;
    chart->AddSeries(series);
    AddSine(*series, 100'000);
    ShowSettled(*chart);
    const PaintCounter paints(chart.get());
    const QPoint centre = PlotCentre(*chart);

    QTest::mousePress(chart.get(), Qt::RightButton, {}, centre);
    for (int step = 1; step <= 5; ++step) {
        const qint64 before = chart->LayoutComputations();
        const double minimum = chart->BottomAxis().Minimum();
        QTest::mouseMove(chart.get(), centre + QPoint(3 * step, 2 * step));
        chart->repaint();
        QVERIFY(chart->BottomAxis().Minimum() != minimum);
        QCOMPARE(paints.Count, step);
        QCOMPARE(chart->LayoutComputations() - before, 1);
    }
    QTest::mouseRelease(chart.get(), Qt::RightButton, {}, centre + QPoint(15, 10));
}

// Painting again, querying the labels, the description's facts or a press that starts no
// drag reuse the layout in hand.
void tst_ChartView::unchangedChartKeepsItsLayout()
{
    const auto chart = StartupChart();
    ShowSettled(*chart);
    const qint64 before = chart->LayoutComputations();
    QCOMPARE_GT(before, 0);

    chart->repaint();
    Render(*chart, 2);
    chart->AxisLabels(chart->BottomAxis());
    chart->ShownAxes();
    chart->PlotRect();
    const QPoint centre = PlotCentre(*chart);
    Drag(*chart, Qt::LeftButton, centre, centre + QPoint(5, 5));
    QCOMPARE(chart->LayoutComputations(), before);
}
