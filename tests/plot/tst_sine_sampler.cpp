#include "program_locale.h"
#include "double_rounding.h"
#include "errors.h"
#include "number_separators.h"
#include "sine_reference.h"
#include "sine_sampler.h"

#include <QTest>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

class tst_SineSampler : public QObject {
    Q_OBJECT

private slots:
    // under the locale of the run: the number text must not follow the C library's
    void initTestCase() { RequireProgramStart(); }
    void init();

    void StartUpWalk();
    void OnePoint_data();
    void OnePoint();
    void OverflowKeepsEarlierPoints_data();
    void OverflowKeepsEarlierPoints();
    void RefusedWalk_data();
    void RefusedWalk();
    void PlannedCountIsExact_data();
    void PlannedCountIsExact();
    void SumsRoundedOnce_data();
    void SumsRoundedOnce();
    void WalkWithinLimitIsAllowed_data();
    void WalkWithinLimitIsAllowed();
    void BlocksJoinToTheWalk();
    void BlocksWrittenInPlace_data();
    void BlocksWrittenInPlace();
};

namespace {

struct Point {
    double X;
    double Y;
};

quint64 Bits(double v) { return std::bit_cast<quint64>(v); }

std::vector<Point> Sample(double xmin, double xmax, double step)
{
    std::vector<Point> points;
    SampleSine(xmin, xmax, step, [&](double x, double y) { points.push_back({x, y}); });
    return points;
}

// The walk the sampler must reproduce, stepped here by plain addition, each sum a double (past
// the largest double an infinite one, also in the x87's wider registers), and cut off well
// beyond any row's count.
std::vector<double> ExpectedXs(double xmin, double xmax, double step)
{
    std::vector<double> xs;
    double x = xmin;
    do {
        xs.push_back(x);
        x = AsDouble(x + step);
    } while (std::isfinite(x) && x <= xmax && xs.size() < 10'000'000);
    return xs;
}

// The same walk, only counted, for walks too long to keep.
std::int64_t WalkedCount(double xmin, double xmax, double step)
{
    std::int64_t count = 0;
    double x = xmin;
    do {
        ++count;
        x = AsDouble(x + step);
    } while (std::isfinite(x) && x <= xmax);
    return count;
}

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();
const QString NoBreakSpace = QStringLiteral("\u00A0");

}  // namespace

// The messages show numbers as the fields do.
void tst_SineSampler::init() { SetCurrentSeparators({u'.', u','}); }

// The start-up texts read back: 1257 points from -6.28318530717959 up to just below xmax.
void tst_SineSampler::StartUpWalk()
{
    const double xmin = -6.28318530717959, xmax = 6.28318530717959, step = 0.01;
    const std::vector<Point> points = Sample(xmin, xmax, step);
    const std::vector<double> xs = ExpectedXs(xmin, xmax, step);

    QCOMPARE(points.size(), std::size_t(1257));
    QCOMPARE(xs.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        QCOMPARE(Bits(points[i].X), Bits(xs[i]));
        QVERIFY(UlpDistance(points[i].Y, ReferenceSine(xs[i])) <= 1);
    }
    QCOMPARE(Bits(points.front().X), Bits(-6.28318530717959));
    QVERIFY(std::fabs(points.back().X - 6.276814692820231) < 1e-12);
    QVERIFY(points.back().X + step > xmax);
}

void tst_SineSampler::OnePoint_data()
{
    QTest::addColumn<double>("xmin");
    QTest::addColumn<double>("xmax");
    QTest::addColumn<double>("step");
    QTest::addColumn<bool>("zeroSine");

    // The loop tests at its end: the first point comes whatever the values.
    QTest::newRow("xmin above xmax") << 3.0 << 1.0 << 0.5 << false;
    QTest::newRow("xmin above xmax, zero step") << 3.0 << 1.0 << 0.0 << false;
    QTest::newRow("xmin above xmax, step back still above") << 3.0 << 1.0 << -1.0 << false;
    QTest::newRow("xmin equals xmax") << 1.0 << 1.0 << 0.1 << false;

    // From 2^63 on the sine is 0, even where the step is lost in the sum.
    QTest::newRow("1e19 by 1 to 0") << 1e19 << 0.0 << 1.0 << true;
    QTest::newRow("2^63") << 0x1p63 << -DBL_MAX << 0.0 << true;
    QTest::newRow("-2^63") << -0x1p63 << -DBL_MAX << 0.0 << true;
    QTest::newRow("just below 2^63") << 0x1p63 - 1024 << -DBL_MAX << 0.0 << false;
    QTest::newRow("1e300") << 1e300 << 0.0 << 1.0 << true;
}

void tst_SineSampler::OnePoint()
{
    QFETCH(double, xmin);
    QFETCH(double, xmax);
    QFETCH(double, step);
    QFETCH(bool, zeroSine);

    QCOMPARE(PlanSineWalk(xmin, xmax, step).Count, 1);
    const std::vector<Point> points = Sample(xmin, xmax, step);
    QCOMPARE(points.size(), std::size_t(1));
    QCOMPARE(Bits(points[0].X), Bits(xmin));
    if (zeroSine) {
        QCOMPARE(Bits(points[0].Y), Bits(0.0));
    } else {
        QVERIFY(UlpDistance(points[0].Y, ReferenceSine(xmin)) <= 1);
        QVERIFY(points[0].Y != 0);
    }
}

void tst_SineSampler::OverflowKeepsEarlierPoints_data()
{
    QTest::addColumn<double>("xmin");
    QTest::addColumn<double>("xmax");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("count");

    QTest::newRow("first advance overflows") << 1e308 << 1.7e308 << 1e308 << 1;
    QTest::newRow("downward overflow") << -1e308 << 0.0 << -1e308 << 1;
    QTest::newRow("xmax at the top") << 1.6e308 << DBL_MAX << 0.05e308 << 4;
    // Moving away from xmax still ends, once x overflows at the bottom.
    QTest::newRow("step down overflows after 18 points") << 0.0 << 1.0 << -1e307 << 18;
    // Points are computed a block at a time: the part block before the overflow still comes.
    QTest::newRow("overflow after 998 points") << 0.8e308 << DBL_MAX << 1e305 << 998;
}

void tst_SineSampler::OverflowKeepsEarlierPoints()
{
    QFETCH(double, xmin);
    QFETCH(double, xmax);
    QFETCH(double, step);
    QFETCH(int, count);

    std::vector<double> xs;
    try {
        SampleSine(xmin, xmax, step, [&](double x, double) { xs.push_back(x); });
        QFAIL("no overflow");
    } catch (const EOverflow &error) {
        QCOMPARE(error.Message(), QStringLiteral("Floating point overflow"));
    }
    QCOMPARE(xs, std::vector<double>(ExpectedXs(xmin, xmax, step)));
    QCOMPARE(int(xs.size()), count);
}

void tst_SineSampler::RefusedWalk_data()
{
    QTest::addColumn<double>("xmin");
    QTest::addColumn<double>("xmax");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("message");

    const QString endless = QStringLiteral("построение никогда не закончится");
    const auto tooSmall = [&](const char *step, const char *x) {
        return QStringLiteral("Шаг расчета %1 слишком мал: при x около %2 он не сдвигает x, %3")
            .arg(QLatin1StringView(step), QLatin1StringView(x), endless);
    };

    // A step that does not move x up while x ≤ xmax.
    QTest::newRow("zero step") << 0.0 << 1.0 << 0.0
                               << "Шаг расчета 0 не сдвигает x: " + endless;
    QTest::newRow("negative zero step") << 0.0 << 1.0 << -0.0
                                        << "Шаг расчета 0 не сдвигает x: " + endless;
    QTest::newRow("negative step") << 0.0 << 1.0 << -0.5
                                   << "Шаг расчета -0.5 уводит x от Xmax: " + endless;
    QTest::newRow("step back below xmax") << 3.0 << 1.0 << -5.0
                                          << "Шаг расчета -5 уводит x от Xmax: " + endless;

    // A positive step lost in the sum: at xmin, at a tie that rounds to even after one
    // move, or on the way up near xmax.
    QTest::newRow("lost at xmin") << 1e20 << 2e20 << 1.0 << tooSmall("1", "1E+20");
    QTest::newRow("lost at xmin below zero") << -1e20 << 0.0 << 1.0 << tooSmall("1", "-1E+20");
    QTest::newRow("tie stops after one move")
        << -(0x1p52 + 3) << -0x1p52 << 0.5 << tooSmall("0.5", "-4.5035996273705E+15");
    QTest::newRow("lost on the way to xmax")
        << 0x1p53 - 4 << 0x1p53 << 1.0 << tooSmall("1", "9.00719925474099E+15");
    QTest::newRow("lost before the count matters")
        << 0.0 << 1e20 << 1.0 << tooSmall("1", "9.00719925474099E+15");
    QTest::newRow("tie lost in the top binade")
        << -DBL_MAX << DBL_MAX << 0x1p970 << tooSmall("9.9792015476736E+291", "-1.79769313486232E+308");

    // Moving away from xmax, a step the sum loses, or one that would overflow only after
    // too many points, never ends in practice either.
    QTest::newRow("step down lost in the sum")
        << -1e20 << 0.0 << -1.0 << "Шаг расчета -1 уводит x от Xmax: " + endless;
    QTest::newRow("step down overflows too late")
        << 0.0 << 1.0 << -1e300 << "Шаг расчета -1E+300 уводит x от Xmax: " + endless;

    // Too many points, by the range and the step.
    QTest::newRow("start range by 1e-7")
        << -6.28318530717959 << 6.28318530717959 << 1e-7
        << "Слишком много точек: 125" + NoBreakSpace + "663" + NoBreakSpace + "707 (не более 100"
               + NoBreakSpace + "000" + NoBreakSpace + "000)";
    QTest::newRow("widest range")
        << -0x1p1023 << 0x1p1023 << 0x1p995
        << "Слишком много точек: 536" + NoBreakSpace + "870" + NoBreakSpace + "913 (не более 100"
               + NoBreakSpace + "000" + NoBreakSpace + "000)";
    QTest::newRow("one over the limit")
        << 0.0 << 100'000'000.0 << 1.0
        << "Слишком много точек: 100" + NoBreakSpace + "000" + NoBreakSpace + "001 (не более 100"
               + NoBreakSpace + "000" + NoBreakSpace + "000)";

    // Values no field can hold.
    const QString notFinite = QStringLiteral("Xmin, Xmax и шаг расчета должны быть конечными числами");
    QTest::newRow("NaN xmin") << NaN << 1.0 << 0.1 << notFinite;
    QTest::newRow("infinite xmax") << 0.0 << Inf << 0.1 << notFinite;
    QTest::newRow("infinite xmin") << -Inf << 1.0 << 0.1 << notFinite;
    QTest::newRow("NaN step") << 0.0 << 1.0 << NaN << notFinite;
}

void tst_SineSampler::RefusedWalk()
{
    QFETCH(double, xmin);
    QFETCH(double, xmax);
    QFETCH(double, step);
    QFETCH(QString, message);

    int points = 0;
    try {
        SampleSine(xmin, xmax, step, [&](double, double) { ++points; });
        QFAIL("not refused");
    } catch (const ESamplingRefused &error) {
        QCOMPARE(error.Message(), message);
    }
    QCOMPARE(points, 0);
    // the plan alone says the same, for a handler that plans first
    try {
        PlanSineWalk(xmin, xmax, step);
        QFAIL("plan not refused");
    } catch (const ESamplingRefused &error) {
        QCOMPARE(error.Message(), message);
    }
}

void tst_SineSampler::PlannedCountIsExact_data()
{
    QTest::addColumn<double>("xmin");
    QTest::addColumn<double>("xmax");
    QTest::addColumn<double>("step");

    const double unit = 0x1p-52;   // spacing of doubles in [1, 2)
    const double tiniest = std::numeric_limits<double>::denorm_min();

    // Ordinary ranges, and ranges that cross many binades of doubles.
    QTest::newRow("start range") << -6.28318530717959 << 6.28318530717959 << 0.01;
    QTest::newRow("tenths") << 0.0 << 1.0 << 0.1;
    QTest::newRow("thirds across zero") << -1.0 << 1.0 << 1.0 / 3;
    QTest::newRow("ends on xmax") << 0.0 << 10.0 << 0.5;
    QTest::newRow("tiny values across zero") << -1e-300 << 1e-300 << 1e-303;
    QTest::newRow("huge values") << 1e300 << 1.0001e300 << 1e295;
    QTest::newRow("a million points") << 0.0 << 1.0 << 1e-6;
    QTest::newRow("up through 16 binades") << 1e-4 << 1e3 << 1e-3;
    QTest::newRow("down through binades to zero") << -1e3 << 0.0 << 1e-3;
    QTest::newRow("subnormals across zero") << -1e-320 << 1e-320 << 3 * tiniest;

    // Steps near the spacing of doubles: every advance rounds, and a half spacing is a tie.
    QTest::newRow("one spacing") << 1.0 << 1 + 1000 * unit << unit;
    QTest::newRow("0.6 spacing rounds up") << 1.0 << 1 + 1000 * unit << 0.6 * unit;
    QTest::newRow("1.4 spacing rounds down") << 1.0 << 1 + 1000 * unit << 1.4 * unit;
    QTest::newRow("1.6 spacing rounds up") << 1.0 << 1 + 1000 * unit << 1.6 * unit;
    QTest::newRow("2.5 spacing ties to even") << 1.0 << 1 + 1000 * unit << 2.5 * unit;
    QTest::newRow("1.5 spacing ties from odd") << 1 + unit << 1 + 1000 * unit << 1.5 * unit;
    QTest::newRow("1.5 spacing into a coarser binade") << 2 - 100 * unit << 2 + 1000 * unit << 1.5 * unit;
    QTest::newRow("tie moves into a finer binade") << -(0x1p52 + 1) << -0x1p52 + 2 << 0.5;

    // Points are computed a block at a time: walks that end on either side of a block's edge.
    const double blockEnd = double(SineBlockSize - 1);
    QTest::newRow("one block less one point") << 0.0 << blockEnd - 1 << 1.0;
    QTest::newRow("one block exactly") << 0.0 << blockEnd << 1.0;
    QTest::newRow("one block and one point") << 0.0 << blockEnd + 1 << 1.0;
    QTest::newRow("two blocks exactly") << 0.0 << 2 * blockEnd + 1 << 1.0;
}

// The guard's count is the walk's, so a build reserves exactly what it delivers.
void tst_SineSampler::PlannedCountIsExact()
{
    QFETCH(double, xmin);
    QFETCH(double, xmax);
    QFETCH(double, step);

    const auto walked = std::int64_t(ExpectedXs(xmin, xmax, step).size());
    QCOMPARE(PlanSineWalk(xmin, xmax, step).Count, walked);

    std::int64_t delivered = 0;
    SampleSine(xmin, xmax, step, [&](double, double) { ++delivered; });
    QCOMPARE(delivered, walked);
}

void tst_SineSampler::SumsRoundedOnce_data()
{
    QTest::addColumn<double>("xmin");
    QTest::addColumn<double>("xmax");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("last");

    // Walks counted outside the program with exact fractions, each sum rounded once to 53 bits.
    // Half a spacing and 2^-80: rounded once, every sum moves x a spacing; rounded to 64 bits
    // first, as the x87 would, the 2^-80 is lost, the tie goes to even and the walk stalls.
    QTest::newRow("tie broken past 64 bits") << 1.0 << 0x1.0000000000004p+0 << 0x1.0000008p-53 << 5
                                             << 0x1.0000000000004p+0;
    QTest::newRow("-10 … 10 by 0.01") << -10.0 << 10.0 << 0x1.47ae147ae147bp-7 << 2001 << 0x1.3ffffffffff42p+3;
    QTest::newRow("1000 … 1001 by 0.001") << 1000.0 << 1001.0 << 0x1.0624dd2f1a9fcp-10 << 1001
                                          << 0x1.f47ffffffff30p+9;
}

// The plan counts, and the walk delivers, the points of a walk whose every sum is rounded once
// to a double, as on x86-64.
void tst_SineSampler::SumsRoundedOnce()
{
    QFETCH(double, xmin);
    QFETCH(double, xmax);
    QFETCH(double, step);
    QFETCH(int, count);
    QFETCH(double, last);

    QCOMPARE(PlanSineWalk(xmin, xmax, step).Count, std::int64_t(count));
    const std::vector<Point> points = Sample(xmin, xmax, step);
    QCOMPARE(int(points.size()), count);
    QCOMPARE(Bits(points.back().X), Bits(last));
    for (std::size_t i = 1; i < points.size(); ++i)
        QVERIFY(points[i].X > points[i - 1].X);
}

void tst_SineSampler::WalkWithinLimitIsAllowed_data()
{
    QTest::addColumn<double>("xmin");
    QTest::addColumn<double>("xmax");
    QTest::addColumn<double>("step");

    // Exactly MaxSamplePoints points are still built; one more is refused (see RefusedWalk).
    QTest::newRow("the limit itself") << 1.0 << 100'000'000.0 << 1.0;
    // Each advance rounds 1.6 spacings up to 2: 60 million points, though the range holds
    // 75 million steps.
    const double unit = 0x1p-52;
    QTest::newRow("60 million by 1.6 spacings") << 1.0 << 1 + 1.2e8 * unit << 1.6 * unit;
}

void tst_SineSampler::WalkWithinLimitIsAllowed()
{
    QFETCH(double, xmin);
    QFETCH(double, xmax);
    QFETCH(double, step);

    const std::int64_t walked = WalkedCount(xmin, xmax, step);
    QVERIFY(walked <= MaxSamplePoints);
    QCOMPARE(PlanSineWalk(xmin, xmax, step).Count, walked);
}

void tst_SineSampler::BlocksWrittenInPlace_data()
{
    QTest::addColumn<double>("xmin");
    QTest::addColumn<double>("xmax");
    QTest::addColumn<double>("step");
    QTest::addColumn<bool>("overflows");

    QTest::newRow("start-up walk, 1257 points") << -6.28318530717959 << 6.28318530717959 << 0.01 << false;
    QTest::newRow("one point") << 3.0 << 1.0 << 0.01 << false;
    QTest::newRow("two whole blocks and one point") << 0.0 << 1024.0 << 1.0 << false;
    // the block that ends in overflow is handed over before the error
    QTest::newRow("overflow after 998 points") << 0.8e308 << DBL_MAX << 1e305 << true;
}

// Written into the consumer's room, the walk is the same, and asks no more room than the
// points it has left: room for the planned count is enough.
void tst_SineSampler::BlocksWrittenInPlace()
{
    QFETCH(double, xmin);
    QFETCH(double, xmax);
    QFETCH(double, step);
    QFETCH(bool, overflows);

    const SineWalk walk = PlanSineWalk(xmin, xmax, step);
    std::vector<double> xs(std::size_t(walk.Count));
    std::vector<double> ys(std::size_t(walk.Count));
    std::size_t asked = 0;
    std::size_t written = 0;
    bool overflowed = false;
    try {
        SampleSineBlocksInto(
            walk,
            [&](std::size_t count) {
                asked = count;
                [&] { QVERIFY(written + count <= xs.size()); }();
                return SineBlockRoom{xs.data() + written, ys.data() + written};
            },
            [&](const double *blockXs, const double *blockYs, std::size_t count) {
                [&] {
                    QCOMPARE(blockXs, xs.data() + written);
                    QCOMPARE(blockYs, ys.data() + written);
                    QVERIFY(count >= 1 && count <= asked);
                }();
                written += count;
            });
    } catch (const EOverflow &) {
        overflowed = true;
    }
    QCOMPARE(overflowed, overflows);
    QCOMPARE(written, xs.size());

    // point by point, the same walk and the same sines
    std::vector<Point> expected;
    try {
        SampleSine(walk, [&](double x, double y) { expected.push_back({x, y}); });
    } catch (const EOverflow &) {
    }
    QCOMPARE(expected.size(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        QCOMPARE(Bits(xs[i]), Bits(expected[i].X));
        QCOMPARE(Bits(ys[i]), Bits(expected[i].Y));
    }
}

// The blocks a build can append whole are the walk cut into pieces, none empty or too long.
void tst_SineSampler::BlocksJoinToTheWalk()
{
    const double xmin = -6.28318530717959, xmax = 6.28318530717959, step = 0.01;
    std::vector<Point> points;
    std::vector<std::size_t> sizes;
    SampleSineBlocks(PlanSineWalk(xmin, xmax, step), [&](const double *xs, const double *ys, std::size_t count) {
        sizes.push_back(count);
        for (std::size_t i = 0; i < count; ++i)
            points.push_back({xs[i], ys[i]});
    });

    const std::vector<double> xs = ExpectedXs(xmin, xmax, step);
    QCOMPARE(points.size(), xs.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        QCOMPARE(Bits(points[i].X), Bits(xs[i]));
        QVERIFY(UlpDistance(points[i].Y, ReferenceSine(xs[i])) <= 1);
    }
    for (std::size_t size : sizes)
        QVERIFY(size >= 1 && size <= SineBlockSize);
}

QTEST_GUILESS_MAIN(tst_SineSampler)
#include "tst_sine_sampler.moc"
