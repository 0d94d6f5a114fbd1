/*
 * Checks the chart's pixel arithmetic and its mouse handling as plain function calls, with no
 * widget or window. Most tests are tables: a data method fills rows, and its partner fetches one
 * row, calls the function and compares. The layout and scroll tests check properties that must
 * hold, such as room for the texts or a value staying under the pointer, while the mapping and
 * zoom tables give exact results. The mouse tests replay a list of events, passing the state
 * returned for one event into the next, and judge only the last step.
 */
#include "program_locale.h"
#include "chart_geometry.h"
#include "chart_mouse.h"

#include <QTest>

#include <limits>

// QFETCH and addColumn carry values through Qt's metatype system, so the types used as columns are
// declared to it. The macro has to stand at global scope, which is why the later ones come after
// the unnamed namespace closes.
Q_DECLARE_METATYPE(ZoomOutcome)

namespace {
// One mouse event on a chart whose plotting rectangle is 0 … 100 both ways.
struct MouseInput {
    enum Type { Press, Move, Release };
    Type Kind;
    // Moves are given NoButton, and the replay loop doesn't pass the button on for them, so a drag
    // has to be recognised from the state alone.
    Qt::MouseButton Button;
    QPointF At;
    // Read for presses only; moves and releases leave the default.
    bool OnChart = true;   // a press where a drag may start
};
using MouseInputs = QList<MouseInput>;
// Handed over with the press alone. A later move is judged against the rectangle carried in the
// state, so a drag keeps the rectangle it began with.
const QRectF MousePlot(0, 0, 100, 100);
}
Q_DECLARE_METATYPE(MouseInputs)
Q_DECLARE_METATYPE(ChartMouseState::Kind)
Q_DECLARE_METATYPE(ChartMouseStep::Action)

class tst_ChartGeometry : public QObject {
    Q_OBJECT
private slots:
    // the separators read from the system, as the program reads them at start-up
    void initTestCase() { RequireProgramStart(); }
    void plotRectangleLeavesRoomForTexts();
    void plotRectangleNeverCollapses();
    // Qt Test pairs the two slots by name and runs the second once for each row of the first, so
    // they must be renamed together.
    void zoomOutcome_data();
    void zoomOutcome();
    void scrollKeepsValueUnderPointer_data();
    void scrollKeepsValueUnderPointer();
    void scrollOrZoomBeyondDoubleRangeKeepsRange();
    void mapsAcrossTheWholeDoubleRange_data();
    void mapsAcrossTheWholeDoubleRange();
    void nearPolylines_data();
    void nearPolylines();
    void snapLandsOnDevicePixelCentre_data();
    void snapLandsOnDevicePixelCentre();
    void mouseSteps_data();
    void mouseSteps();
};

// The bounds are inequalities because the layout may give the texts more room than they need, but
// never less.
void tst_ChartGeometry::plotRectangleLeavesRoomForTexts()
{
    // One metric is fractional, so the test notices an edge rounded the wrong way: going to whole
    // pixels must not take half a pixel from a text.
    const ChartMetrics metrics{15, 12, 19, 15.5};
    const QRectF plot = PlotRectangle(QSizeF(297, 257), metrics);
    QVERIFY(plot.top() >= ChartOuterMargin + metrics.TitleHeight);
    QVERIFY(plot.left() >= ChartOuterMargin + metrics.LeftLabelWidth + TickLength);
    QVERIFY(257 - plot.bottom() >= ChartOuterMargin + metrics.LabelHeight + TickLength);
    // The right side has to hold only the part of a label that sticks out past the axis end, so no
    // outer margin is demanded here.
    QVERIFY(297 - plot.right() >= metrics.RightOverhang);
    // whole pixels, so the axis lines are crisp at a pixel ratio of 1
    QCOMPARE(plot.toRect().toRectF(), plot);

    // the bands reach from the axis line across the labels
    QVERIFY(BottomAxisBand(plot, metrics).contains(QPointF(plot.center().x(), plot.bottom() + 10)));
    // The bands must also stop: 30 pixels below the axis line is past the labels, and so is x = 1
    // at the far left for the other axis.
    QVERIFY(!BottomAxisBand(plot, metrics).contains(QPointF(plot.center().x(), plot.bottom() + 30)));
    QVERIFY(LeftAxisBand(plot, metrics).contains(QPointF(plot.left() - 15, plot.center().y())));
    QVERIFY(!LeftAxisBand(plot, metrics).contains(QPointF(1, plot.center().y())));
}

// When the texts need more than the control has, the rectangle keeps a minimum share and the texts
// lose out, so later divisions by its width or height stay meaningful.
void tst_ChartGeometry::plotRectangleNeverCollapses()
{
    // a label of 1e308 with all its digits is wider than the control
    const QRectF plot = PlotRectangle(QSizeF(297, 257), ChartMetrics{15, 12, 2500, 1250});
    // Both divisions are between integers, so the floors are 99 and 128 pixels.
    QVERIFY(plot.width() >= 297 / 3);
    QVERIFY(plot.height() >= 257 / 2);
    // QRectF counts as valid only with width and height above zero, so even a control of no size
    // must yield a rectangle with some area.
    QVERIFY(PlotRectangle(QSizeF(0, 0), ChartMetrics{}).isValid());
}

void tst_ChartGeometry::zoomOutcome_data()
{
    QTest::addColumn<QPointF>("release");
    QTest::addColumn<bool>("hasSaved");
    QTest::addColumn<ZoomOutcome>("outcome");

    // the press is at (100, 100)
    QTest::newRow("right-down, nothing saved")   << QPointF(150, 150) << false << ZoomOutcome::Zoom;
    QTest::newRow("right-down, saved")           << QPointF(150, 150) << true  << ZoomOutcome::Zoom;
    QTest::newRow("left-up, saved")              << QPointF(50, 50)   << true  << ZoomOutcome::Undo;
    // Only a drag to the right and down zooms; the other three diagonals undo, and without a saved
    // range they report that there is nothing to undo.
    QTest::newRow("left-up, nothing saved")      << QPointF(50, 50)   << false << ZoomOutcome::NothingToUndo;
    QTest::newRow("right-up, saved")             << QPointF(150, 50)  << true  << ZoomOutcome::Undo;
    QTest::newRow("left-down, saved")            << QPointF(50, 150)  << true  << ZoomOutcome::Undo;

    // more than 16 pixels both ways, or nothing
    QTest::newRow("10 right 50 down")            << QPointF(110, 150) << true  << ZoomOutcome::Nothing;
    QTest::newRow("50 right 10 up")              << QPointF(150, 90)  << true  << ZoomOutcome::Nothing;
    QTest::newRow("exactly 16 both")             << QPointF(116, 116) << false << ZoomOutcome::Nothing;
    // The threshold is strict: 116 − 100 = 16 does nothing, 117 − 100 = 17 zooms. Both directions
    // must pass it, so 10 right and 50 down does nothing either.
    QTest::newRow("17 both")                     << QPointF(117, 117) << false << ZoomOutcome::Zoom;
    QTest::newRow("exactly -16 both")            << QPointF(84, 84)   << true  << ZoomOutcome::Nothing;
    QTest::newRow("no movement")                 << QPointF(100, 100) << true  << ZoomOutcome::Nothing;
}

void tst_ChartGeometry::zoomOutcome()
{
    QFETCH(QPointF, release);
    QFETCH(bool, hasSaved);
    QFETCH(ZoomOutcome, outcome);
    QCOMPARE(ZoomReleaseOutcome(QPointF(100, 100), release, hasSaved), outcome);
}

void tst_ChartGeometry::scrollKeepsValueUnderPointer_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");

    QTest::newRow("right by 30")      << 100.0 << 130.0;
    QTest::newRow("left by 30")       << 130.0 << 100.0;
    QTest::newRow("by a fraction")    << 100.0 << 100.25;
    // The drag starts at 20, left of the axis start at 29, so the grabbed value lies below Minimum
    // and the mapping has to extrapolate.
    QTest::newRow("past the edge")    << 20.0 << 260.0;
}

// For 100 to 130 the axis is 248 pixels for a span of 4π, so the range moves down by 30 / 248 · 4π
// ≈ 1.52. The value grabbed at 100, about −2.69, is then found at pixel 130.
void tst_ChartGeometry::scrollKeepsValueUnderPointer()
{
    QFETCH(double, from);
    QFETCH(double, to);
    const AxisMap map{-6.283185307179586, 6.283185307179586, 29, 277};
    const double grabbed = map.ToValue(from);
    const TRange range = ScrolledRange(map, from, to);
    const AxisMap moved{range.Minimum, range.Maximum, map.PixelStart, map.PixelEnd};
    QCOMPARE(moved.ToPixel(grabbed), to);
    // Scrolling shifts both ends equally; a changed span would be a zoom.
    QCOMPARE(range.Maximum - range.Minimum, map.Maximum - map.Minimum);
}

// A result that doesn't fit in a double leaves the whole range as it was, not clamped end by end.
// Dragging from 50 to 10 would move the ends up by 0.8 max: Minimum would fit at −0.2 max, but
// Maximum would reach 1.8 max, so neither moves.
void tst_ChartGeometry::scrollOrZoomBeyondDoubleRangeKeepsRange()
{
    const double max = std::numeric_limits<double>::max();
    const AxisMap map{-max, max, 0, 100};
    const TRange scrolled = ScrolledRange(map, 50, 10);
    QCOMPARE(scrolled.Minimum, -max);
    QCOMPARE(scrolled.Maximum, max);
    const TRange zoomed = ZoomedRange(map, -100, 300);
    QCOMPARE(zoomed.Minimum, -max);
    QCOMPARE(zoomed.Maximum, max);
}

void tst_ChartGeometry::mapsAcrossTheWholeDoubleRange_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("pixelStart");
    QTest::addColumn<double>("pixelEnd");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("pixel");

    // spans and distances from Minimum past the largest double, where a double difference
    // overflows: the ends land on their pixels and the rest between, both ways
    const double max = std::numeric_limits<double>::max();
    QTest::newRow("-1e308 … 1e308, Minimum")  << -1e308 << 1e308 << 0.0 << 100.0 << -1e308 << 0.0;
    QTest::newRow("-1e308 … 1e308, Maximum")  << -1e308 << 1e308 << 0.0 << 100.0 << 1e308 << 100.0;
    QTest::newRow("-1e308 … 1e308, middle")   << -1e308 << 1e308 << 0.0 << 100.0 << 0.0 << 50.0;
    // The pixels run downwards here, as on a vertical axis. A quarter of the way is 260 − 240 / 4
    // = 200, and the hexadecimal literal gives the value to the last bit for the exact comparison.
    QTest::newRow("-1e308 … 1e308, quarter")  << -1e308 << 1e308 << 260.0 << 20.0 << -0x1.1ccf385ebc8a0p+1022 << 200.0;   // -1e308 / 2
    QTest::newRow("-max … max, Minimum")      << -max << max << 29.0 << 277.0 << -max << 29.0;
    QTest::newRow("-max … max, Maximum")      << -max << max << 29.0 << 277.0 << max << 277.0;
    QTest::newRow("-max … max, middle")       << -max << max << 29.0 << 277.0 << 0.0 << 153.0;
    // The span fits in a double, but the distance from Minimum, 2e308, doesn't. The value lies two
    // spans along, so it maps to pixel 200, outside the axis.
    QTest::newRow("-1e308 … 0, 1e308 beyond") << -1e308 << 0.0 << 0.0 << 100.0 << 1e308 << 200.0;
    QTest::newRow("-2π … 2π, Maximum")        << -6.283185307179586 << 6.283185307179586 << 29.0 << 277.0
                                              << 6.283185307179586 << 277.0;
}

void tst_ChartGeometry::mapsAcrossTheWholeDoubleRange()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, pixelStart);
    QFETCH(double, pixelEnd);
    QFETCH(double, value);
    QFETCH(double, pixel);
    const AxisMap map{minimum, maximum, pixelStart, pixelEnd};
    // exactly: QCOMPARE of doubles forgives the last bits
    const double toPixel = map.ToPixel(value);
    // Starts from the expected pixel, not from toPixel, so an error in one direction can't be
    // cancelled by the same error in the other.
    const double toValue = map.ToValue(pixel);
    QVERIFY2(toPixel == pixel, qPrintable(QString::number(toPixel, 'g', 17)));
    QVERIFY2(toValue == value, qPrintable(QString::number(toValue, 'g', 17)));
}

void tst_ChartGeometry::nearPolylines_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("near");

    // a polyline from (10, 10) to (100, 10) logical, given in device pixels
    QTest::newRow("on it")              << 1.0 << QPointF(50, 10) << true;
    QTest::newRow("3 px off")           << 1.0 << QPointF(50, 13) << true;
    QTest::newRow("4 px off")           << 1.0 << QPointF(50, 14) << false;
    // The distance is to the segment, not to the endless line through it: 5 pixels beyond the end
    // is a miss although the height matches.
    QTest::newRow("past its end")       << 1.0 << QPointF(105, 10) << false;
    // The tolerance is in logical pixels. At ratio 2 the line lies at device height 20 and the
    // point at 26, so 6 device pixels apart still count as 3.
    QTest::newRow("3 px off at ratio 2") << 2.0 << QPointF(50, 13) << true;
    QTest::newRow("4 px off at ratio 2") << 2.0 << QPointF(50, 14) << false;
}

void tst_ChartGeometry::nearPolylines()
{
    QFETCH(double, ratio);
    QFETCH(QPointF, point);
    QFETCH(bool, near);
    const std::vector<QPolygonF> polylines = {QPolygonF({QPointF(10, 10) * ratio, QPointF(100, 10) * ratio})};
    QCOMPARE(NearPolylines(polylines, ratio, point, LineHitTolerance), near);
}

void tst_ChartGeometry::snapLandsOnDevicePixelCentre_data()
{
    QTest::addColumn<double>("ratio");
    QTest::newRow("1")    << 1.0;
    QTest::newRow("1.25") << 1.25;
    QTest::newRow("1.5")  << 1.5;
    QTest::newRow("2")    << 2.0;
}

// A line one device pixel wide is sharp only when centred on a pixel, hence the fraction of one
// half. For 29.3 at ratio 1.25 the device position is 36.625, so 36.5 and 37.5 would both pass.
void tst_ChartGeometry::snapLandsOnDevicePixelCentre()
{
    QFETCH(double, ratio);
    for (const double logical : {0.0, 29.0, 29.3, 234.0, 234.99}) {
        const double device = SnapToDevicePixel(logical, ratio) * ratio;
        QCOMPARE(device - std::floor(device), 0.5);
        QVERIFY(std::abs(device - logical * ratio) <= 1);
    }
}

void tst_ChartGeometry::mouseSteps_data()
{
    using In = MouseInput;
    using Kind = ChartMouseState::Kind;
    using Action = ChartMouseStep::Action;
    QTest::addColumn<MouseInputs>("inputs");
    QTest::addColumn<bool>("hasSaved");
    QTest::addColumn<Kind>("state");     // after the last input
    QTest::addColumn<Action>("action");  // of the last input
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("repaint");
    QTest::addColumn<bool>("scrollEnded");   // a scroll that moved the axes ends with the last input

    const QPointF a(20, 20), b(60, 70);
    QTest::newRow("left drag down-right zooms") << MouseInputs{{In::Press, Qt::LeftButton, a}, {In::Move, Qt::NoButton, b}, {In::Release, Qt::LeftButton, b}}
        << false << Kind::Idle << Action::Zoom << a << b << true << false;
    // There is no move between press and release, so the outcome must come from the release
    // position itself.
    QTest::newRow("left drag up-left undoes") << MouseInputs{{In::Press, Qt::LeftButton, b}, {In::Release, Qt::LeftButton, a}}
        << true << Kind::Idle << Action::Undo << QPointF() << QPointF() << true << false;
    // 30 down is enough but 10 right isn't, so nothing is zoomed or undone; a repaint is still due
    // to remove the band.
    QTest::newRow("short of the threshold: only the band goes") << MouseInputs{{In::Press, Qt::LeftButton, a}, {In::Release, Qt::LeftButton, a + QPointF(10, 30)}}
        << true << Kind::Idle << Action::None << QPointF() << QPointF() << true << false;
    QTest::newRow("the band follows the pointer") << MouseInputs{{In::Press, Qt::LeftButton, a}, {In::Move, Qt::NoButton, b}}
        << false << Kind::Zooming << Action::None << QPointF() << QPointF() << true << false;
    QTest::newRow("a scroll step goes from the last one") << MouseInputs{{In::Press, Qt::RightButton, a}, {In::Move, Qt::NoButton, a + QPointF(5, 2)}, {In::Move, Qt::NoButton, b}}
        << false << Kind::Panning << Action::Scroll << a + QPointF(5, 2) << b << false << false;
    // x = 101 is just past the right edge at 100. The scroll ends on its first move, before the
    // axes have changed, so no ended scroll is reported.
    QTest::newRow("a scroll ends off the rectangle it keeps") << MouseInputs{{In::Press, Qt::RightButton, a}, {In::Move, Qt::NoButton, QPointF(101, 50)}}
        << false << Kind::Idle << Action::None << QPointF() << QPointF() << true << false;
    QTest::newRow("a scroll that moved ends with its release") << MouseInputs{{In::Press, Qt::RightButton, a}, {In::Move, Qt::NoButton, b}, {In::Release, Qt::RightButton, b}}
        << false << Kind::Idle << Action::None << QPointF() << QPointF() << true << true;
    QTest::newRow("a scroll that moved ends off its rectangle") << MouseInputs{{In::Press, Qt::RightButton, a}, {In::Move, Qt::NoButton, b}, {In::Move, Qt::NoButton, QPointF(101, 50)}}
        << false << Kind::Idle << Action::None << QPointF() << QPointF() << true << true;
    // A move to the same point doesn't count as scrolling, which keeps a plain right click apart
    // from a drag.
    QTest::newRow("a right click is no scroll") << MouseInputs{{In::Press, Qt::RightButton, a}, {In::Move, Qt::NoButton, a}, {In::Release, Qt::RightButton, a}}
        << false << Kind::Idle << Action::None << QPointF() << QPointF() << true << false;
    // The drag belongs to the button that began it; pressing and releasing another one neither
    // ends it nor asks for a repaint.
    QTest::newRow("another button during a drag") << MouseInputs{{In::Press, Qt::LeftButton, a}, {In::Press, Qt::RightButton, b}, {In::Release, Qt::RightButton, b}}
        << false << Kind::Zooming << Action::None << QPointF() << QPointF() << false << false;
    QTest::newRow("a press off the chart") << MouseInputs{{In::Press, Qt::LeftButton, a, false}, {In::Release, Qt::LeftButton, b}}
        << false << Kind::Idle << Action::None << QPointF() << QPointF() << false << false;
    QTest::newRow("the middle button") << MouseInputs{{In::Press, Qt::MiddleButton, a}, {In::Move, Qt::NoButton, b}}
        << false << Kind::Idle << Action::None << QPointF() << QPointF() << false << false;
}

void tst_ChartGeometry::mouseSteps()
{
    QFETCH(MouseInputs, inputs);
    QFETCH(bool, hasSaved);
    QFETCH(ChartMouseState::Kind, state);
    QFETCH(ChartMouseStep::Action, action);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(bool, repaint);
    QFETCH(bool, scrollEnded);

    // Its default state is the starting point for every row.
    ChartMouseStep step;
    // Each call replaces the whole step and only its state feeds the next call, so actions of
    // earlier inputs are dropped.
    for (const MouseInput &input : std::as_const(inputs)) {
        const ChartMouseState before = step.State;
        switch (input.Kind) {
        case MouseInput::Press: step = MousePressed(before, input.Button, input.At, input.OnChart, MousePlot); break;
        case MouseInput::Move: step = MouseMoved(before, input.At); break;
        case MouseInput::Release: step = MouseReleased(before, input.Button, input.At, hasSaved); break;
        }
    }
    QCOMPARE(step.State.State, state);
    QCOMPARE(step.Do, action);
    // The points are compared only for the two actions whose rows give them; the other rows hold
    // empty placeholders.
    if (action == ChartMouseStep::Action::Zoom || action == ChartMouseStep::Action::Scroll) {
        QCOMPARE(step.From, from);
        QCOMPARE(step.To, to);
    }
    QCOMPARE(step.Repaint, repaint);
    QCOMPARE(step.ScrollEnded, scrollEnded);
}

// Runs with a core application and no GUI, so the tests need no display.
QTEST_GUILESS_MAIN(tst_ChartGeometry)
#include "tst_chart_geometry.moc"
