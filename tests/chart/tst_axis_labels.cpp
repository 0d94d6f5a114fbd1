#include "program_locale.h"
#include "axis_labels.h"
#include "reference_label.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

using Values = std::vector<double>;
Q_DECLARE_METATYPE(Values)

class tst_AxisLabels : public QObject {
    Q_OBJECT
private slots:
    // the separators read from the system, as the program reads them at start-up
    void initTestCase() { RequireProgramStart(); }
    void gap_data();
    void gap();
    void next125_data();
    void next125();
    void step_data();
    void step();
    void values_data();
    void values();
    void pathologicalWalks_data();
    void pathologicalWalks();
    void format_data();
    void format();
    void formatMatchesExactReference_data();
    void formatMatchesExactReference();
};

void tst_AxisLabels::gap_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("gap");

    QTest::newRow("13 px")             << 13.0 << 1.0;
    QTest::newRow("15 px: half down")  << 15.0 << 1.0;
    QTest::newRow("16 px")             << 16.0 << 2.0;
    QTest::newRow("25 px: half down")  << 25.0 << 2.0;
    QTest::newRow("31 px")             << 31.0 << 3.0;
    QTest::newRow("fractional 25.5")   << 25.5 << 3.0;
    QTest::newRow("fractional 24.9")   << 24.9 << 2.0;
}

void tst_AxisLabels::gap()
{
    QFETCH(double, size);
    QFETCH(double, gap);
    QCOMPARE(AxisLabelGap(size), gap);
}

void tst_AxisLabels::next125_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("next");

    QTest::newRow("1 -> 2")           << 1.0 << 2.0;
    QTest::newRow("2 -> 5")           << 2.0 << 5.0;
    QTest::newRow("5 -> 10")          << 5.0 << 10.0;
    QTest::newRow("3 -> 5")           << 3.0 << 5.0;
    QTest::newRow("0.5 -> 1")         << 0.5 << 1.0;
    QTest::newRow("7 -> 10")          << 7.0 << 10.0;
    QTest::newRow("1000 -> 2000")     << 1000.0 << 2000.0;

    // steps that went through arithmetic land on the decimal values, not a hair off them
    QTest::newRow("0.1 -> 0.2")       << 0.1 << 0.2;
    QTest::newRow("0.1*3 -> 0.5")     << 0.1 * 3 << 0.5;
    // a step a hair below a 1-2-5 value widens to that value, not past it
    QTest::newRow("0.2 hair below")   << std::nextafter(0.2, 0.0) << 0.2;
    QTest::newRow("typed 0.19999999999999") << 0.19999999999999 << 0.2;
    QTest::newRow("1000 hair below")  << std::nextafter(1000.0, 0.0) << 1000.0;
    QTest::newRow("1e-12 -> 2e-12")   << 1e-12 << 2e-12;
    QTest::newRow("5e-300 -> 1e-299") << 5e-300 << 1e-299;
    QTest::newRow("1e-300 -> 2e-300") << 1e-300 << 2e-300;
    QTest::newRow("subnormal 5e-324") << 5e-324 << 1e-323;
    QTest::newRow("2e300 -> 5e300")   << 2e300 << 5e300;
    QTest::newRow("1e308 -> inf")     << 1e308 << qInf();
}

void tst_AxisLabels::next125()
{
    QFETCH(double, step);
    QFETCH(double, next);
    QCOMPARE(std::bit_cast<quint64>(Next125Step(step)), std::bit_cast<quint64>(next));
}

void tst_AxisLabels::step_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("increment");
    QTest::addColumn<double>("labelSize");
    QTest::addColumn<double>("axisLength");
    QTest::addColumn<double>("step");

    const double pi = std::numbers::pi;
    // the start-up axes: 13 x labels of step 1 do not fit, 7 y labels of step 0.5 do
    QTest::newRow("start-up x")              << -2 * pi << 2 * pi << 1.0 << 31.0 << 250.0 << 2.0;
    QTest::newRow("start-up y")              << -1.5 << 1.5 << 0.5 << 13.0 << 211.0 << 0.5;
    QTest::newRow("x wide enough for 13")    << -2 * pi << 2 * pi << 1.0 << 31.0 << 440.0 << 1.0;

    // no increment: 1 for a range of at least 1, else the smallest step, then widened
    QTest::newRow("increment 0, range 100")  << 0.0 << 100.0 << 0.0 << 20.0 << 200.0 << 20.0;
    QTest::newRow("increment 0, range 0.01") << 0.0 << 0.01 << 0.0 << 20.0 << 200.0 << 0.002;
    QTest::newRow("increment 3 widens to 5") << 0.0 << 100.0 << 3.0 << 20.0 << 200.0 << 20.0;
    QTest::newRow("equal ends keep increment") << 3.0 << 3.0 << 0.7 << 10.0 << 200.0 << 0.7;

    // the range is a double: 2.6 − 0.1 is exactly 2.5, whose round half to even (2) fits N = 2
    QTest::newRow("2.5 steps round to 2")    << 0.1 << 2.6 << 1.0 << 10.0 << 22.0 << 1.0;
    QTest::newRow("3.5 steps round to 4")    << 0.1 << 3.6 << 1.0 << 10.0 << 33.0 << 2.0;

    // N below 1: labels too big for the axis
    QTest::newRow("no room")                 << 0.0 << 10.0 << 1.0 << 100.0 << 20.0 << 1e-12;
    QTest::newRow("empty text counts one")   << 0.0 << 10.0 << 1.0 << 0.0 << 0.0 << 10.0;
    QTest::newRow("tiny increment floored")  << 0.0 << 1e-13 << 1e-15 << 10.0 << 200.0 << 1e-12;

    // arithmetic beyond the double range must end with a usable step
    QTest::newRow("range -1e308..1e308")     << -1e308 << 1e308 << 1.0 << 60.0 << 250.0 << 5e307;
    QTest::newRow("increment 1e-308")        << -2 * pi << 2 * pi << 1e-308 << 31.0 << 250.0 << 2.0;
    QTest::newRow("range -max..max")         << -1.7976931348623157e308 << 1.7976931348623157e308 << 0.0 << 60.0 << 250.0 << 1e308;
}

void tst_AxisLabels::step()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, increment);
    QFETCH(double, labelSize);
    QFETCH(double, axisLength);
    QFETCH(double, step);
    QCOMPARE(AxisLabelStep(minimum, maximum, increment, labelSize, axisLength), step);
}

void tst_AxisLabels::values_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<Values>("expected");

    const double pi = std::numbers::pi;
    QTest::newRow("start-up x")        << -2 * pi << 2 * pi << 2.0 << Values{6, 4, 2, 0, -2, -4, -6};
    QTest::newRow("start-up y")        << -1.5 << 1.5 << 0.5 << Values{1.5, 1, 0.5, 0, -0.5, -1, -1.5};
    QTest::newRow("single value")      << 3.0 << 3.0 << 1.0 << Values{3};
    QTest::newRow("ends off the grid") << 0.3 << 2.7 << 1.0 << Values{2, 1};
    QTest::newRow("negative range")    << -2.7 << -0.3 << 1.0 << Values{-1, -2};
    // 0.1 is not a multiple of itself in binary; the last label still reaches Minimum. The top
    // label is 0.5 because 0.5 ÷ 0.1 rounds to 5 in doubles (as 80 bits it is below 5).
    QTest::newRow("minimum by rounding") << 0.1 << 0.5 << 0.1
                                         << Values{0.5, 0.4, 0x1.3333333333334p-2, 0x1.999999999999bp-3, 0x1.999999999999cp-4};
    QTest::newRow("10000 steps: none") << 0.0 << 10000.0 << 1.0 << Values{};
    QTest::newRow("9999 steps: capped") << 0.0 << 9999.0 << 1.0 << Values{};
}

void tst_AxisLabels::values()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(Values, expected);

    const Values labels = AxisLabelValues(minimum, maximum, step);
    if (QByteArray(QTest::currentDataTag()) == "9999 steps: capped") {
        QCOMPARE(int(labels.size()), MaxLabelsPerAxis);
        QCOMPARE(labels.front(), 9999.0);
        return;
    }
    QCOMPARE(labels.size(), expected.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
        QCOMPARE(std::bit_cast<quint64>(labels[i]), std::bit_cast<quint64>(expected[i]));
}

void tst_AxisLabels::pathologicalWalks_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("increment");

    const double pi = std::numbers::pi;
    // the walk passes 2000 labels or stops moving
    QTest::newRow("3000 … 3000.0000000000005")    << 3000.0 << 3000.0000000000005 << 0.0;
    QTest::newRow("30000 … 30000.000000000004")   << 30000.0 << 30000.000000000004 << 0.0;
    QTest::newRow("1e15 … 1e15+0.25")             << 1e15 << 1e15 + 0.25 << 0.0;

    // range or range ÷ step beyond the double range
    QTest::newRow("-1e308 … 1e308")               << -1e308 << 1e308 << 1.0;
    QTest::newRow("-max … max")                   << -1.7976931348623157e308 << 1.7976931348623157e308 << 0.0;
    QTest::newRow("start-up range, step 1e-308")  << -2 * pi << 2 * pi << 1e-308;
    QTest::newRow("subnormal step")               << -1.0 << 1.0 << 5e-324;
    QTest::newRow("huge step")                    << -1.0 << 1.0 << 1e308;
    QTest::newRow("tiny ends")                    << 0.0 << 5e-324 << 0.0;
}

// Each walk ends, holds at most MaxLabelsPerAxis labels, and stays within the range but for
// the tolerance that lets a label sit on Minimum.
void tst_AxisLabels::pathologicalWalks()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, increment);

    for (const double labelSize : {13.0, 31.0, 2000.0}) {
        const double step = AxisLabelStep(minimum, maximum, increment, labelSize, 250);
        QVERIFY(step >= MinLabelStep);
        QVERIFY(std::isfinite(step));
        const Values labels = AxisLabelValues(minimum, maximum, step);
        QVERIFY(int(labels.size()) <= MaxLabelsPerAxis);
        // twice the tolerance, kept finite at -max, where every finite label is above it
        const double lowest = std::max(minimum - 2e-12 * (1 + std::abs(minimum)), -std::numeric_limits<double>::max());
        for (const double label : labels) {
            QVERIFY2(label <= maximum && label >= lowest, qPrintable(QString::number(label, 'g', 17)));
            QVERIFY(!FormatAxisLabel(label, u'.', u',').isEmpty());
        }
    }
}

void tst_AxisLabels::format_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QChar>("thousands");
    QTest::addColumn<QString>("text");

    const QChar noGrouping;
    QTest::newRow("whole")                 << 6.0 << QChar(u'.') << QChar(u',') << "6";
    QTest::newRow("negative half")         << -0.5 << QChar(u'.') << QChar(u',') << "-0.5";
    QTest::newRow("three decimals")        << 6.283185307179586 << QChar(u'.') << QChar(u',') << "6.283";
    QTest::newRow("trailing zeros go")     << 1.25 << QChar(u'.') << QChar(u',') << "1.25";
    QTest::newRow("grouping")              << 1234567.5 << QChar(u'.') << QChar(u',') << "1,234,567.5";
    QTest::newRow("group of three only")   << 123.0 << QChar(u'.') << QChar(u',') << "123";
    QTest::newRow("group boundary")        << -1000.0 << QChar(u'.') << QChar(u',') << "-1,000";
    QTest::newRow("comma and space")       << 1234.5 << QChar(u',') << QChar(u'\u00a0') << "1\u00a0" "234,5";
    QTest::newRow("no grouping")           << 1234567.0 << QChar(u',') << noGrouping << "1234567";

    // rounding to zero drops the sign
    QTest::newRow("-0.0004 is 0")          << -0.0004 << QChar(u'.') << QChar(u',') << "0";
    QTest::newRow("-0 is 0")               << -0.0 << QChar(u'.') << QChar(u',') << "0";
    QTest::newRow("-0.0005 rounds away")   << -0.0005 << QChar(u'.') << QChar(u',') << "-0.001";

    // the exact binary value decides: 0.0625 is a true half, 1.0005 is a hair below one
    QTest::newRow("true half away")        << 0.0625 << QChar(u'.') << QChar(u',') << "0.063";
    QTest::newRow("1.0005 just below half") << 1.0005 << QChar(u'.') << QChar(u',') << "1";
    QTest::newRow("2.0005 just above half") << 2.0005 << QChar(u'.') << QChar(u',') << "2.001";
    QTest::newRow("carry into thousands")  << 999.9996 << QChar(u'.') << QChar(u',') << "1,000";
    QTest::newRow("step-walk residue")     << 0.30000000000000004 << QChar(u'.') << QChar(u',') << "0.3";
    QTest::newRow("1e308 all digits")      << 1e308 << QChar(u'.') << noGrouping
                                           << QString::number(1e308, 'f', 0);
}

void tst_AxisLabels::format()
{
    QFETCH(double, value);
    QFETCH(QChar, decimal);
    QFETCH(QChar, thousands);
    QFETCH(QString, text);
    QCOMPARE(FormatAxisLabel(value, decimal, thousands), text);
}

using ValueSource = std::function<double(QRandomGenerator &)>;
Q_DECLARE_METATYPE(ValueSource)

void tst_AxisLabels::formatMatchesExactReference_data()
{
    QTest::addColumn<ValueSource>("source");

    // nothing but bits: every exponent, sign and fraction, subnormals included
    QTest::newRow("any finite double") << ValueSource([](QRandomGenerator &random) {
        double value;
        do
            value = std::bit_cast<double>(random.generate64());
        while (!std::isfinite(value));
        return value;
    });

    // the true halves at three decimals are the odd sixteenths; a half away from zero must
    // win there, and one ulp either side must not
    QTest::newRow("odd sixteenths and their neighbours") << ValueSource([](QRandomGenerator &random) {
        const double half = double(2 * random.bounded(quint64(1) << 40) + 1) / 16;
        const double signed_ = random.bounded(2) ? -half : half;
        switch (random.bounded(3)) {
        case 0: return signed_;
        case 1: return std::nextafter(signed_, 0.0);
        default: return std::nextafter(signed_, signed_ * 2);
        }
    });

    // decimal texts with a 5 in the fourth place: the nearest double lies just off the half
    QTest::newRow("typed x.xxx5") << ValueSource([](QRandomGenerator &random) {
        const double tenThousandths = double(10 * random.bounded(quint64(1) << 36) + 5);
        return (random.bounded(2) ? -tenThousandths : tenThousandths) / 10000;
    });

    // a few ulps from a label value, as repeated subtraction leaves them
    QTest::newRow("near a thousandth") << ValueSource([](QRandomGenerator &random) {
        double value = double(qint64(random.bounded(quint64(1) << 50)) - (qint64(1) << 49)) / 1000;
        for (int ulps = int(random.bounded(9)) - 4; ulps != 0; ulps += ulps > 0 ? -1 : 1)
            value = std::nextafter(value, ulps > 0 ? INFINITY : -INFINITY);
        return value;
    });

    // whole numbers from 2^53 to the largest double: many digits, many groups, no fraction
    QTest::newRow("2^53 and above") << ValueSource([](QRandomGenerator &random) {
        const double fraction = 1 + double(random.bounded(quint64(1) << 52)) / double(quint64(1) << 52);
        return std::ldexp(random.bounded(2) ? -fraction : fraction, 53 + int(random.bounded(971)));
    });

    // below half a thousandth everything is "0"; just above it is "0.001"
    QTest::newRow("tiny") << ValueSource([](QRandomGenerator &random) {
        const double fraction = 1 + double(random.bounded(quint64(1) << 52)) / double(quint64(1) << 52);
        return std::ldexp(random.bounded(2) ? -fraction : fraction, -1074 + int(random.bounded(1070)));
    });
}

// The fast text against the exact one on a seeded table of values from each source.
void tst_AxisLabels::formatMatchesExactReference()
{
    QFETCH(ValueSource, source);
    constexpr int Values = 20000;
    QRandomGenerator random{quint32(qHash(QByteArray(QTest::currentDataTag())))};
    for (int i = 0; i < Values; ++i) {
        const double value = source(random);
        const QChar decimal = i % 2 ? u',' : u'.';
        const QChar thousands = i % 3 == 0 ? QChar() : (i % 2 ? QChar(0x00A0) : QChar(u','));
        const QString fast = FormatAxisLabel(value, decimal, thousands);
        const QString exact = ReferenceAxisLabel(value, decimal, thousands);
        if (fast != exact)
            QFAIL(qPrintable(QStringLiteral("value %1 (%2): '%3', exact '%4'")
                                 .arg(value, 0, 'g', 17)
                                 .arg(std::bit_cast<quint64>(value), 16, 16, QLatin1Char('0'))
                                 .arg(fast, exact)));
    }
}

QTEST_GUILESS_MAIN(tst_AxisLabels)
#include "tst_axis_labels.moc"
