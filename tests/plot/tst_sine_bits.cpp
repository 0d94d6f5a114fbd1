// The points' bits held to one table on every processor: the walks' x and y, and the sines
// of single arguments on every kernel and at every place in a block. The table is written by
// scripts/sine-tables.py, outside the program (see sine_bits_reference.h).
#include "sine_bits_reference.h"
#include "sine_kernels.h"
#include "sine_sampler.h"

#include <QTest>

#include <bit>
#include <vector>

class tst_SineBits : public QObject {
    Q_OBJECT

private slots:
    void Walks_data();
    void Walks();
    void Arguments();
};

namespace {

quint64 Bits(double v) { return std::bit_cast<quint64>(v); }

QByteArray PointText(const QByteArray &what, double x, double y, double expectedX, double expectedY)
{
    return what + ": (" + HexText(x) + ", " + HexText(y) + "), the table has (" + HexText(expectedX) +
           ", " + HexText(expectedY) + ")";
}

std::uint64_t Fnv1a(std::uint64_t digest, double value)
{
    const quint64 bits = Bits(value);
    for (int byte = 0; byte < 8; ++byte)
        digest = (digest ^ ((bits >> (8 * byte)) & 0xff)) * 0x100000001b3u;
    return digest;
}

}  // namespace

Q_DECLARE_METATYPE(const TSineWalk *)

void tst_SineBits::Walks_data()
{
    QTest::addColumn<const TSineWalk *>("walk");
    for (const TSineWalk &walk : SineWalks)
        QTest::newRow(walk.Name) << &walk;
}

// Planned, counted and walked as a build walks, every point digested.
void tst_SineBits::Walks()
{
    QFETCH(const TSineWalk *, walk);

    const SineWalk plan = PlanSineWalk(walk->Xmin, walk->Xmax, walk->Step);
    QCOMPARE(plan.Count, walk->Count);
    std::vector<TSinePoint> points;
    std::uint64_t digest = 0xcbf29ce484222325u;
    SampleSineBlocks(plan, [&](const double *xs, const double *ys, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            points.push_back({xs[i], ys[i]});
            digest = Fnv1a(Fnv1a(digest, xs[i]), ys[i]);
        }
    });
    QCOMPARE(std::int64_t(points.size()), walk->Count);

    // the points the table keeps: all, or the first and last Kept
    const std::size_t kept = walk->Kept == 0 ? points.size() : std::size_t(walk->Kept);
    for (std::size_t i = 0; i < (walk->Kept == 0 ? kept : 2 * kept); ++i) {
        const std::size_t at = i < kept ? i : points.size() - 2 * kept + i;
        const TSinePoint &expected = walk->Points[i];
        QVERIFY2(Bits(points[at].X) == Bits(expected.X) && Bits(points[at].Y) == Bits(expected.Y),
                 PointText(QByteArray::number(qulonglong(at)), points[at].X, points[at].Y, expected.X, expected.Y)
                     .constData());
    }
    QCOMPARE(digest, walk->Digest);
}

// Every argument on every kernel, at every place of a block.
void tst_SineBits::Arguments()
{
    const std::vector<TSineKernel> kernels = SineKernels();
    for (const TSinePoint &expected : SineArguments) {
        const std::vector<double> sines = SinesEverywhere(expected.X);
        for (std::size_t i = 0; i < sines.size(); ++i) {
            const QByteArray where = QByteArray(kernels[i / SinePlaces].Name) + " at " + QByteArray::number(int(i % SinePlaces));
            QVERIFY2(Bits(sines[i]) == Bits(expected.Y), PointText(where, expected.X, sines[i], expected.X, expected.Y).constData());
        }
    }
}

QTEST_APPLESS_MAIN(tst_SineBits)
#include "tst_sine_bits.moc"
