/*
 * Checks how a chart axis takes new ends and a new label step, working on the axes of a real
 * TChart. A refused value must throw and leave the axis and the repaint flag untouched, an equal
 * value must change nothing, and a real change must ask for a repaint. The tests that expect no
 * change set the axis up first, let SettleShown() drain the paints this caused, take a snapshot
 * with StateOf(), and only then assign. The unchecked setter is tested apart, since it reorders
 * and widens its input where the others refuse.
 */
#include "program_locale.h"
#include "chart_view.h"
#include "errors.h"

#include <QTest>

#include <bit>
#include <cmath>
#include <limits>

namespace {
enum class Property { Minimum, Maximum, Increment };

// Lets a table row choose the setter. An exception from the setter passes straight through to the
// caller, which refusals() relies on.
void Assign(TAxis &axis, Property property, double value)
{
    switch (property) {
    case Property::Minimum: axis.SetMinimum(value); break;
    case Property::Maximum: axis.SetMaximum(value); break;
    case Property::Increment: axis.SetIncrement(value); break;
    }
}

// The doubles are held as bit patterns, so equality is exact: 0 and -0 count as different states,
// and a NaN would equal itself.
struct AxisState {
    quint64 Minimum, Maximum, Increment;
    bool Automatic, AutomaticMinimum, AutomaticMaximum;
    bool operator==(const AxisState &) const = default;
};

AxisState StateOf(const TAxis &axis)
{
    return {std::bit_cast<quint64>(axis.Minimum()), std::bit_cast<quint64>(axis.Maximum()),
            std::bit_cast<quint64>(axis.Increment()), axis.Automatic(), axis.AutomaticMinimum(),
            axis.AutomaticMaximum()};
}

// A shown chart with no paint outstanding, so that any request of a repaint is visible.
void SettleShown(TChart &chart)
{
    chart.resize(297, 257);
    chart.show();
    // Qt paints a widget only once its window is exposed, so this wait comes before the one for
    // the repaint flag to drop.
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QTRY_VERIFY(!chart.RepaintPending());
}
}

// Needed to carry the enum through addColumn() and QFETCH; it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Property)

class tst_Axis : public QObject {
    Q_OBJECT
private slots:
    // the separators read from the system, as the program reads them at start-up
    void initTestCase() { RequireProgramStart(); }
    void refusals_data();
    void refusals();
    void unchangedAssignment_data();
    void unchangedAssignment();
    void changeSchedulesOneRepaint();
    void automaticOffSwitchesBothEnds();
    void uncheckedRange_data();
    void uncheckedRange();
};

void tst_Axis::refusals_data()
{
    QTest::addColumn<Property>("property");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("message");

    const QString minimumMessage = QStringLiteral("Axis Minimum Value must be <= Maximum");
    const QString maximumMessage = QStringLiteral("Axis Maximum Value must be >= Minimum");
    const QString incrementMessage = QStringLiteral("Axis increment must be >= 0");
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // the axis under test spans -1 … 1 with increment 0.5
    QTest::newRow("minimum above maximum")      << Property::Minimum << 1.5 << minimumMessage;
    // The next double above 1, about 1 + 2.2e-16, so a check with any tolerance would let it
    // through.
    QTest::newRow("minimum a hair above")       << Property::Minimum << std::nextafter(1.0, 2.0) << minimumMessage;
    // Every ordered comparison with NaN is false, so a check that only asks whether the value is
    // greater than the maximum would accept it.
    QTest::newRow("minimum NaN")                << Property::Minimum << nan << minimumMessage;
    QTest::newRow("maximum below minimum")      << Property::Maximum << -1.5 << maximumMessage;
    QTest::newRow("maximum a hair below")       << Property::Maximum << std::nextafter(-1.0, -2.0) << maximumMessage;
    QTest::newRow("maximum NaN")                << Property::Maximum << nan << maximumMessage;
    QTest::newRow("increment negative")         << Property::Increment << -1.0 << incrementMessage;
    QTest::newRow("increment tiniest negative") << Property::Increment << -std::numeric_limits<double>::denorm_min() << incrementMessage;
    QTest::newRow("increment NaN")              << Property::Increment << nan << incrementMessage;
}

void tst_Axis::refusals()
{
    QFETCH(Property, property);
    QFETCH(double, value);
    QFETCH(QString, message);

    TChart chart;
    TAxis &axis = chart.BottomAxis();
    axis.SetAutomatic(false);
    // A fresh axis spans 0 … 0, so -1 passes as the minimum and then 1 as the maximum.
    axis.SetMinimum(-1);
    axis.SetMaximum(1);
    axis.SetIncrement(0.5);
    SettleShown(chart);
    const AxisState before = StateOf(axis);

    try {
        Assign(axis, property, value);
        QFAIL("the assignment was accepted");
    } catch (const AxisException &error) {
        QCOMPARE(error.Message(), message);
    }
    QVERIFY(StateOf(axis) == before);
    // No events have run since the assignment, so a repaint asked for before the refusal would
    // still be pending here.
    QVERIFY(!chart.RepaintPending());
}

void tst_Axis::unchangedAssignment_data()
{
    QTest::addColumn<Property>("property");
    QTest::addColumn<double>("value");

    // the ends may equal each other; the same value again is no change
    QTest::newRow("minimum same")          << Property::Minimum << -1.0;
    QTest::newRow("maximum same")          << Property::Maximum << 1.0;
    QTest::newRow("increment same")        << Property::Increment << 0.5;

    // what the user sees is a number, so -0 and 0 are the same value
    QTest::newRow("increment zero as -0")  << Property::Increment << -0.0;
}

void tst_Axis::unchangedAssignment()
{
    QFETCH(Property, property);
    QFETCH(double, value);

    TChart chart;
    TAxis &axis = chart.BottomAxis();
    axis.SetAutomatic(false);
    axis.SetMinimum(-1);
    axis.SetMaximum(1);
    // -0.0 == 0 is true, so the -0 row starts from +0 and the others from 0.5. The bitwise
    // snapshot then demands that the stored zero keeps its positive sign.
    axis.SetIncrement(property == Property::Increment && value == 0 ? 0.0 : 0.5);
    SettleShown(chart);
    const AxisState before = StateOf(axis);

    Assign(axis, property, value);
    QVERIFY(StateOf(axis) == before);
    QVERIFY(!chart.RepaintPending());
}

void tst_Axis::changeSchedulesOneRepaint()
{
    TChart chart;
    SettleShown(chart);
    TAxis &axis = chart.LeftAxis();

    // The maximum must go first: on the fresh 0 … 0 range a minimum of 2 would be refused.
    axis.SetMaximum(2);
    QVERIFY(chart.RepaintPending());
    QCOMPARE(axis.Maximum(), 2.0);
    // the minimum may now rise to the maximum, but the check uses the value held now
    axis.SetMinimum(2);
    QCOMPARE(axis.Minimum(), 2.0);
    QTRY_VERIFY(!chart.RepaintPending());

    axis.SetIncrement(0);   // already 0
    QVERIFY(!chart.RepaintPending());
    axis.SetIncrement(0.25);
    QVERIFY(chart.RepaintPending());
}

void tst_Axis::automaticOffSwitchesBothEnds()
{
    TChart chart;
    TAxis &axis = chart.TopAxis();
    QVERIFY(axis.Automatic() && axis.AutomaticMinimum() && axis.AutomaticMaximum());
    axis.SetAutomatic(false);
    QVERIFY(!axis.Automatic() && !axis.AutomaticMinimum() && !axis.AutomaticMaximum());
}

void tst_Axis::uncheckedRange_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("expectedMinimum");
    QTest::addColumn<double>("expectedMaximum");

    // a fresh axis spans 0 … 0, so the checked setters would refuse 1 as Minimum
    QTest::newRow("in order")            << 1.0 << 2.0 << 1.0 << 2.0;
    QTest::newRow("reversed")            << 2.0 << 1.0 << 1.0 << 2.0;
    // The narrowest range kept is 1e-10 wide, and the minimum stays in place: 3 … 3 becomes 3 … 3
    // + 1e-10.
    QTest::newRow("equal ends widened")  << 3.0 << 3.0 << 3.0 << 3.0 + 1e-10;
    QTest::newRow("too narrow widened")  << 0.0 << 1e-11 << 0.0 << 1e-10;
}

void tst_Axis::uncheckedRange()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, expectedMinimum);
    QFETCH(double, expectedMaximum);

    TChart chart;
    TAxis &axis = chart.RightAxis();
    axis.SetRangeUnchecked(minimum, maximum);
    // QCOMPARE on doubles tolerates a small relative error; comparing the bits does not.
    QCOMPARE(std::bit_cast<quint64>(axis.Minimum()), std::bit_cast<quint64>(expectedMinimum));
    QCOMPARE(std::bit_cast<quint64>(axis.Maximum()), std::bit_cast<quint64>(expectedMaximum));
    // Setting the range also turns the automatic flags off, with no SetAutomatic(false) before it.
    QVERIFY(!axis.Automatic() && !axis.AutomaticMinimum() && !axis.AutomaticMaximum());
}

QTEST_MAIN(tst_Axis)
#include "tst_axis.moc"
