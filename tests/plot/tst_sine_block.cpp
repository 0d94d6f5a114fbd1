#include "sine_block_detail.h"
#include "sine_kernels.h"
#include "sine_reference.h"

#include <QTest>

#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

class tst_SineBlock : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void CorrectlyRoundedWithinOneUlp_data();
    void CorrectlyRoundedWithinOneUlp();
    void SearchedHardArguments();
    void RuleResults_data();
    void RuleResults();
    void RandomArguments();
    void TouchesOnlyCount_data();
    void TouchesOnlyCount();
};

namespace {

quint64 Bits(double v) { return std::bit_cast<quint64>(v); }

}  // namespace

void tst_SineBlock::initTestCase()
{
    for (const TSineKernel &kernel : SineKernels())
        qInfo("kernel %s", kernel.Name);
}

void tst_SineBlock::CorrectlyRoundedWithinOneUlp_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("correctlyRounded");   // taken to 3000 bits and rounded once

    // The doubles closest to multiples of π, where the reduction by π decides every bit:
    // the closest in a few binades, and the closest of all below 2^63.
    QTest::newRow("closest to pi") << 0x1.921fb54442d18p+1 << 0x1.1a62633145c07p-53;
    QTest::newRow("closest to 2pi") << 0x1.921fb54442d18p+2 << -0x1.1a62633145c07p-52;
    QTest::newRow("next above 2pi") << 0x1.921fb54442d19p+2 << 0x1.72cece675d1fdp-51;
    QTest::newRow("closest to 559 pi") << 0x1.b7099e6806f3cp+10 << 0x1.139ad312e9e61p-50;
    QTest::newRow("closest to 409102 pi") << 0x1.39c6fd67805a7p+20 << -0x1.988efe18ff83fp-53;
    QTest::newRow("closest to 589201344 pi") << 0x1.b951f1572eba5p+30 << -0x1.f54f5227a4e84p-53;
    QTest::newRow("closest to 358682241669 pi") << 0x1.065c829d68730p+40 << 0x1.14e87fd83e16cp-55;
    QTest::newRow("closest to 522276822813652 pi") << 0x1.7512069b7430dp+50 << -0x1.61c21d74e1f63p-53;
    QTest::newRow("closest to 1952799169684491 pi") << 0x1.5cba89af1f855p+52 << 0x1.b5ebde2aae00bp-54;
    QTest::newRow("closest to 77157809936388821 pi") << 0x1.ae9608c734e12p+57 << 0x1.81ebac224221dp-53;
    QTest::newRow("closest to 169529088865543219 pi") << 0x1.d909402204d9cp+58 << -0x1.0a2c30d2d590dp-51;
    QTest::newRow("closest to 2590757669906566888 pi") << 0x1.c3cfa4749cdd7p+62 << 0x1.24d96b06d1ff9p-50;
    QTest::newRow("closest to -2590757669906566888 pi") << -0x1.c3cfa4749cdd7p+62 << -0x1.24d96b06d1ff9p-50;

    // Near an odd multiple of π/2 the sine rounds to 1 from just below it.
    QTest::newRow("closest to pi/2") << 0x1.921fb54442d18p+0 << 1.0;

    // Large arguments below the 2^63 cut.
    QTest::newRow("largest below 2^63") << 0x1.fffffffffffffp+62 << 0x1.fa7299b17573dp-1;
    QTest::newRow("1e18") << 1e18 << -0x1.fc66798d05d2ep-1;
    QTest::newRow("1e6") << 1e6 << -0x1.6664b2568d867p-2;
    QTest::newRow("0.5") << 0.5 << 0x1.eaee8744b05f0p-2;

    // Small arguments, where the sine is x itself once x³/6 is below half an ulp.
    QTest::newRow("2^-26") << 0x1p-26 << 0x1p-26;
    QTest::newRow("1e-8") << 1e-8 << 1e-8;
    QTest::newRow("smallest normal") << DBL_MIN << DBL_MIN;
    QTest::newRow("largest subnormal") << 0x0.fffffffffffffp-1022 << 0x0.fffffffffffffp-1022;
    QTest::newRow("smallest subnormal") << 0x0.0000000000001p-1022 << 0x0.0000000000001p-1022;
    QTest::newRow("minus smallest subnormal") << -0x0.0000000000001p-1022 << -0x0.0000000000001p-1022;
}

void tst_SineBlock::CorrectlyRoundedWithinOneUlp()
{
    QFETCH(double, x);
    QFETCH(double, correctlyRounded);

    for (double y : SinesEverywhere(x))
        QVERIFY2(UlpDistance(y, correctlyRounded) <= 1, HexText(y).constData());
    QVERIFY2(UlpDistance(sine_block_detail::NearMultipleOfPiSine(x), correctlyRounded) <= 1,
             HexText(sine_block_detail::NearMultipleOfPiSine(x)).constData());
    // The random arguments below are checked against this reference, so where it claims to be
    // the correctly rounded sine it must be so here.
    if constexpr (ReferenceSineIsWider)
        QCOMPARE(Bits(ReferenceSine(x)), Bits(correctlyRounded));
}

// The hard cases near multiples of π through every kernel, and the exact sine the kernels
// fall back on there, each against the correctly rounded value.
void tst_SineBlock::SearchedHardArguments()
{
    quint64 worst = 0;
    quint64 worstStd = 0;
    std::size_t exact = 0;
    for (const SineCase &hard : SineHardCases) {
        for (double y : SinesEverywhere(hard.X)) {
            QVERIFY2(UlpDistance(y, hard.Sine) <= 1, (HexText(hard.X) + " gives " + HexText(y)).constData());
            worst = std::max(worst, UlpDistance(y, hard.Sine));
        }
        const double nearMultiple = sine_block_detail::NearMultipleOfPiSine(hard.X);
        QVERIFY2(UlpDistance(nearMultiple, hard.Sine) <= 1,
                 (HexText(hard.X) + " gives " + HexText(nearMultiple) + " near a multiple of pi").constData());
        exact += Bits(nearMultiple) == Bits(hard.Sine);
        worstStd = std::max(worstStd, UlpDistance(std::sin(hard.X), hard.Sine));
    }
    qInfo("%zu arguments: at most %llu ulp from the correctly rounded sine, %zu of them exact near "
          "a multiple of pi; std::sin at most %llu",
          std::size(SineHardCases), worst, exact, worstStd);
}

void tst_SineBlock::RuleResults_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // The sign of zero survives, as with std::sin.
    QTest::newRow("+0") << 0.0 << 0.0;
    QTest::newRow("-0") << -0.0 << -0.0;

    // NaN comes back as it went in, sign and payload, as with std::sin.
    QTest::newRow("NaN") << nan << nan;
    QTest::newRow("-NaN") << -nan << -nan;
    QTest::newRow("NaN with a payload") << std::bit_cast<double>(0x7ff8'0000'dead'beefull)
                                        << std::bit_cast<double>(0x7ff8'0000'dead'beefull);

    // From 2^63 on the sine is outside the range it is computed for: +0, whatever the sign.
    QTest::newRow("2^63") << 0x1p63 << 0.0;
    QTest::newRow("-2^63") << -0x1p63 << 0.0;
    QTest::newRow("next above 2^63") << 0x1.0000000000001p63 << 0.0;
    QTest::newRow("1e22") << 1e22 << 0.0;
    QTest::newRow("1e300") << 1e300 << 0.0;
    QTest::newRow("largest double") << DBL_MAX << 0.0;
    QTest::newRow("minus largest double") << -DBL_MAX << 0.0;
    QTest::newRow("infinity") << inf << 0.0;
    QTest::newRow("minus infinity") << -inf << 0.0;
}

void tst_SineBlock::RuleResults()
{
    QFETCH(double, x);
    QFETCH(double, expected);

    for (double y : SinesEverywhere(x))
        QCOMPARE(Bits(y), Bits(expected));
}

// A million arguments spread evenly over the exponents, from the subnormals to beyond 2^63.
void tst_SineBlock::RandomArguments()
{
    bool seeded = false;
    const quint32 given = quint32(qEnvironmentVariableIntValue("SINPLOT_SINE_SEED", &seeded));
    const quint32 seed = seeded ? given : 20261223u;
    qInfo("seed %u (replay: SINPLOT_SINE_SEED=%u)", seed, seed);

    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> exponent(-1075, 64);
    std::uniform_int_distribution<quint64> significand(0, (quint64(1) << 53) - 1);
    constexpr std::size_t Count = 1'000'000;
    std::vector<double> xs(Count);
    for (double &x : xs) {
        x = std::ldexp(double(significand(random)), exponent(random) - 52);
        if (random() & 1)
            x = -x;
    }

    std::vector<double> references(Count);
    for (std::size_t i = 0; i < Count; ++i)
        references[i] = ReferenceSine(xs[i]);

    for (const TSineKernel &kernel : SineKernels()) {
        std::vector<double> ys(Count);
        // Blocks of an odd length, so that the tails are exercised too.
        for (std::size_t i = 0; i < Count; i += 997)
            kernel.Run(xs.data() + i, ys.data() + i, std::min<std::size_t>(997, Count - i));

        quint64 worst = 0;
        quint64 worstStd = 0;
        std::size_t differFromStd = 0;
        for (std::size_t i = 0; i < Count; ++i) {
            const quint64 distance = UlpDistance(ys[i], references[i]);
            if (distance > 1)
                QFAIL((HexText(xs[i]) + " gives " + HexText(ys[i]) + " on " + kernel.Name).constData());
            worst = std::max(worst, distance);
            const double scalar = std::fabs(xs[i]) >= 0x1p63 ? 0.0 : std::sin(xs[i]);
            worstStd = std::max(worstStd, UlpDistance(ys[i], scalar));
            differFromStd += Bits(ys[i]) != Bits(scalar);
        }
        qInfo("%s: at most %llu ulp from the reference, %llu from std::sin; %zu of %zu differ from std::sin",
              kernel.Name, worst, worstStd, differFromStd, Count);
    }
}

void tst_SineBlock::TouchesOnlyCount_data()
{
    QTest::addColumn<int>("count");

    // Every tail length of both vector widths, and none at all.
    for (int count = 0; count <= 9; ++count)
        QTest::addRow("%d values", count) << count;
}

// Each sine lands in its own place, nothing past count is written, and x may be y.
void tst_SineBlock::TouchesOnlyCount()
{
    QFETCH(int, count);

    // a value no sine has; finite, so that it keeps its bits through any register (a
    // signalling NaN comes out of the x87 unit quiet)
    const double untouched = 0x1.23456789abcdep+1000;
    for (const TSineKernel &kernel : SineKernels()) {
        std::array<double, 12> xs;
        for (std::size_t i = 0; i < xs.size(); ++i)
            xs[i] = 0.25 * double(i + 1);
        std::array<double, 12> ys;
        ys.fill(untouched);
        kernel.Run(xs.data(), ys.data(), std::size_t(count));

        std::array<double, 12> inPlace = xs;
        kernel.Run(inPlace.data(), inPlace.data(), std::size_t(count));

        for (std::size_t i = 0; i < xs.size(); ++i) {
            if (int(i) < count) {
                QVERIFY2(UlpDistance(ys[i], ReferenceSine(xs[i])) <= 1, kernel.Name);
                QCOMPARE(Bits(inPlace[i]), Bits(ys[i]));
            } else {
                QCOMPARE(Bits(ys[i]), Bits(untouched));
                QCOMPARE(Bits(inPlace[i]), Bits(xs[i]));
            }
        }
    }
}

QTEST_APPLESS_MAIN(tst_SineBlock)
#include "tst_sine_block.moc"
