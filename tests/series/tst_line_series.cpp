#include "line_series.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <bit>
#include <limits>
#include <random>

class tst_LineSeries : public QObject {
    Q_OBJECT

private slots:
    void keepsAscendingOrder_data();
    void keepsAscendingOrder();
    void rangeQueriesMatchScan_data();
    void rangeQueriesMatchScan();
    void wholeGroupRunsMatchScan_data();
    void wholeGroupRunsMatchScan();
    void extentOfFiniteValues_data();
    void extentOfFiniteValues();
    void labelAndColourLeaveOrder();
    void everyChangeIsTold();
    void clearReleasesMemory();
    void rebuildReusesMemory_data();
    void rebuildReusesMemory();
    void reserveAvoidsRegrowth_data();
    void reserveAvoidsRegrowth();
    void blocksGoWherePointsWould_data();
    void blocksGoWherePointsWould();
    void blockRoomOnlyWhereItFits();
};

using Points = QList<QPointF>;

void tst_LineSeries::keepsAscendingOrder_data()
{
    QTest::addColumn<Points>("added");
    QTest::addColumn<Points>("expected");

    QTest::newRow("ascending as given")
        << Points{{1, 10}, {2, 20}, {3, 30}} << Points{{1, 10}, {2, 20}, {3, 30}};
    QTest::newRow("descending reversed")
        << Points{{3, 30}, {2, 20}, {1, 10}} << Points{{1, 10}, {2, 20}, {3, 30}};

    // a tie goes after every point of equal x, whether it arrives in order or not
    QTest::newRow("tie at the end")
        << Points{{1, 10}, {2, 20}, {2, 21}} << Points{{1, 10}, {2, 20}, {2, 21}};
    QTest::newRow("tie in the middle")
        << Points{{1, 10}, {2, 20}, {3, 30}, {2, 21}, {2, 22}}
        << Points{{1, 10}, {2, 20}, {2, 21}, {2, 22}, {3, 30}};
    QTest::newRow("tie at the start")
        << Points{{1, 10}, {3, 30}, {1, 11}} << Points{{1, 10}, {1, 11}, {3, 30}};
}

void tst_LineSeries::keepsAscendingOrder()
{
    QFETCH(Points, added);
    QFETCH(Points, expected);

    TLineSeries series;
    for (const QPointF &point : added)
        series.AddPoint(point.x(), point.y());

    Points actual;
    for (int i = 0; i < series.Count(); ++i)
        actual.append({series.X(i), series.Y(i)});
    QCOMPARE(actual, expected);
}

void tst_LineSeries::rangeQueriesMatchScan_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("inserts");
    QTest::addColumn<int>("run");   // points of equal x in a row
    QTest::addColumn<bool>("withNaN");  // every fifth y NaN
    QTest::addColumn<bool>("descending");  // the points arrive from the last x to the first

    // sizes around the block (64) and group (1024) boundaries
    QTest::newRow("one point")                << 1     << 0    << 1    << false << false;
    QTest::newRow("one block")                << 64    << 0    << 1    << false << false;
    QTest::newRow("block and one")            << 65    << 0    << 1    << false << false;
    QTest::newRow("group and a bit")          << 1030  << 0    << 1    << false << false;
    QTest::newRow("several groups")           << 20000 << 0    << 1    << false << false;
    QTest::newRow("several groups, inserted") << 20000 << 300  << 1    << false << false;
    QTest::newRow("inserted only")            << 0     << 3000 << 1    << false << false;

    // a search must land on the first of equal x, also when the run spans blocks
    QTest::newRow("runs inside blocks")       << 20000 << 0    << 7    << false << false;
    QTest::newRow("runs across blocks")       << 20000 << 300  << 150  << false << false;

    // no NaN becomes an extreme
    QTest::newRow("NaN among the values")     << 20000 << 300  << 1    << true << false;

    // a walk with a negative step: every point lands in front, each at a constant cost (a
    // million of them shifting all the others would take hours)
    QTest::newRow("descending")               << 1000000 << 300 << 1   << false << true;
    QTest::newRow("descending runs")          << 20000 << 300  << 150  << true << true;
}

void tst_LineSeries::rangeQueriesMatchScan()
{
    QFETCH(int, count);
    QFETCH(int, inserts);
    QFETCH(int, run);

    TLineSeries series;
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> value(-1000, 1000);
    QFETCH(bool, withNaN);
    QFETCH(bool, descending);
    for (int k = 0; k < count; ++k) {
        const int i = descending ? count - 1 - k : k;
        series.AddPoint(i / run, withNaN && i % 5 == 0 ? std::numeric_limits<double>::quiet_NaN() : value(random));
    }
    // out-of-order points land anywhere and rebuild the index from their block on
    std::uniform_real_distribution<double> where(-1, count + 1);
    for (int i = 0; i < inserts; ++i)
        series.AddPoint(where(random), value(random));

    const int n = series.Count();
    QCOMPARE(n, count + inserts);
    QVERIFY(std::is_sorted(series.XData(), series.XData() + n));

    auto check = [&](int first, int last) {
        const TRange range = series.YRange(first, last);
        double minimum = std::numeric_limits<double>::infinity();
        double maximum = -minimum;
        for (int i = first; i < last; ++i) {
            minimum = std::min(minimum, series.Y(i));
            maximum = std::max(maximum, series.Y(i));
        }
        if (std::bit_cast<quint64>(range.Minimum) != std::bit_cast<quint64>(minimum)
            || std::bit_cast<quint64>(range.Maximum) != std::bit_cast<quint64>(maximum))
            QFAIL(qPrintable(QStringLiteral("[%1, %2): %3 … %4, scan %5 … %6")
                                 .arg(first).arg(last).arg(range.Minimum).arg(range.Maximum)
                                 .arg(minimum).arg(maximum)));
    };
    // searched values: points' own x, values between them, and beyond both ends
    std::uniform_real_distribution<double> between(-2, count / run + 2);
    // and searched from a guess: at the answer, a point or two off, about a block off either
    // way (where the index takes over), far off, and outside the range
    std::uniform_int_distribution<int> anywhere(-10, n + 10);
    auto checkSearch = [&](double x, int first, int last) {
        const int expected = static_cast<int>(std::lower_bound(series.XData() + first, series.XData() + last, x)
                                              - series.XData());
        const int actual = series.LowerBound(x, first, last);
        if (actual != expected)
            QFAIL(qPrintable(QStringLiteral("LowerBound(%1) in [%2, %3): %4, scan %5")
                                 .arg(x).arg(first).arg(last).arg(actual).arg(expected)));
        for (int near : {expected, expected - 1, expected + 1, expected - 2, expected + 3, expected - 63,
                         expected + 64, expected - 65, expected + 129, expected - 4000, first - 1, last + 1,
                         anywhere(random)}) {
            const int fromNear = series.LowerBoundNear(x, first, last, near);
            if (fromNear != expected)
                QFAIL(qPrintable(QStringLiteral("LowerBoundNear(%1) in [%2, %3) from %4: %5, scan %6")
                                     .arg(x).arg(first).arg(last).arg(near).arg(fromNear).arg(expected)));
        }
    };

    check(0, n);
    check(n, n);
    checkSearch(-1e300, 0, n);
    checkSearch(1e300, 0, n);
    std::uniform_int_distribution<int> index(0, n);
    for (int i = 0; i < 500; ++i) {
        int first = index(random);
        int last = index(random);
        if (first > last)
            std::swap(first, last);
        check(first, last);
        checkSearch(between(random), first, last);
        if (n > 0)
            checkSearch(series.X(index(random) % n), first, last);
        checkSearch(between(random), 0, n);
    }
}

enum class Arrival { OneByOne, Blocks, ThroughRoom, OneInsertedEarly };
Q_DECLARE_METATYPE(Arrival)

void tst_LineSeries::wholeGroupRunsMatchScan_data()
{
    QTest::addColumn<int>("groups");   // whole groups of 1024 points, then part of one
    QTest::addColumn<Arrival>("arrival");

    QTest::newRow("one group")                    << 1  << Arrival::OneByOne;
    QTest::newRow("four groups")                  << 4  << Arrival::OneByOne;
    QTest::newRow("37 groups, one by one")        << 37 << Arrival::OneByOne;
    // sealed a block of the index at a time, as a build does
    QTest::newRow("37 groups, in blocks of 500")  << 37 << Arrival::Blocks;
    QTest::newRow("37 groups, through the room")  << 37 << Arrival::ThroughRoom;
    // the index dropped from the third group on, and completed when next asked
    QTest::newRow("37 groups, one put in early")  << 37 << Arrival::OneInsertedEarly;
    // the longest run spans every group
    QTest::newRow("64 groups, through the room")  << 64 << Arrival::ThroughRoom;
}

// Ranges that start and end at group boundaries, a point either side of them, and at the first
// and the last group: the whole groups between their ends are read a few one by one and the
// rest through two overlapping runs of 2^k, which must cover them exactly.
void tst_LineSeries::wholeGroupRunsMatchScan()
{
    QFETCH(int, groups);
    QFETCH(Arrival, arrival);
    constexpr int Group = TLineSeries::BlockSize * TLineSeries::BlocksPerGroup;

    const int count = groups * Group + 100;
    std::mt19937_64 random(20270103);
    std::uniform_real_distribution<double> value(-1000, 1000);
    std::vector<double> xs, ys;
    for (int i = 0; i < count; ++i) {
        xs.push_back(i);
        ys.push_back(value(random));
    }
    TLineSeries series;
    series.Reserve(count);
    switch (arrival) {
    case Arrival::OneByOne:
        for (int i = 0; i < count; ++i)
            series.AddPoint(xs[i], ys[i]);
        break;
    case Arrival::Blocks:
        for (int i = 0; i < count; i += 500)
            series.AppendBlock(xs.data() + i, ys.data() + i, std::size_t(std::min(500, count - i)));
        break;
    case Arrival::ThroughRoom:
        for (int i = 0; i < count; i += 512) {
            const std::size_t n = std::size_t(std::min(512, count - i));
            const TLineSeries::TPointRoom room = series.AppendRoom(n);
            QVERIFY(room.Xs);
            std::copy_n(xs.data() + i, n, room.Xs);
            std::copy_n(ys.data() + i, n, room.Ys);
            series.AppendBlock(room.Xs, room.Ys, n);
        }
        break;
    case Arrival::OneInsertedEarly: {
        // every point but one, and the index asked for; then that one in its place
        const int missing = 2 * Group + 7;
        for (int i = 0; i < count; ++i)
            if (i != missing)
                series.AddPoint(xs[i], ys[i]);
        series.YRange(0, series.Count());
        series.AddPoint(xs[missing], ys[missing]);
        break;
    }
    }
    QCOMPARE(series.Count(), count);

    std::vector<int> ends;
    for (int group = 0; group <= groups; ++group)
        for (int offset : {-1, 0, 1})
            if (group * Group + offset >= 0)
                ends.push_back(group * Group + offset);
    ends.push_back(count);
    // each start scans once up to every end after it
    for (int first : ends) {
        double minimum = std::numeric_limits<double>::infinity();
        double maximum = -minimum;
        int scanned = first;
        for (int last : ends) {
            if (last < first)
                continue;
            for (; scanned < last; ++scanned) {
                minimum = std::min(minimum, ys[std::size_t(scanned)]);
                maximum = std::max(maximum, ys[std::size_t(scanned)]);
            }
            const TRange range = series.YRange(first, last);
            if (range.Minimum != minimum || range.Maximum != maximum)
                QFAIL(qPrintable(QStringLiteral("[%1, %2): %3 … %4, scan %5 … %6")
                                     .arg(first).arg(last).arg(range.Minimum).arg(range.Maximum)
                                     .arg(minimum).arg(maximum)));
        }
    }
}

void tst_LineSeries::extentOfFiniteValues_data()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<Points>("added");
    QTest::addColumn<QPointF>("xExtent");   // minimum, maximum
    QTest::addColumn<QPointF>("yExtent");

    QTest::newRow("plain points")
        << Points{{2, 5}, {-1, -3}, {4, 1}} << QPointF(-1, 4) << QPointF(-3, 5);

    // an axis that takes its range from the data can only use finite ends
    QTest::newRow("infinite x at both ends")
        << Points{{-inf, 1}, {0, 2}, {1, 3}, {inf, 4}} << QPointF(0, 1) << QPointF(1, 4);
    QTest::newRow("infinite y among finite")
        << Points{{0, inf}, {1, -2}, {2, -inf}, {3, 7}} << QPointF(0, 3) << QPointF(-2, 7);
    QTest::newRow("NaN y")
        << Points{{0, nan}, {1, -2}, {2, 7}} << QPointF(0, 2) << QPointF(-2, 7);
}

// Over the finite values only, and +inf … -inf when there are none.
void tst_LineSeries::extentOfFiniteValues()
{
    QFETCH(Points, added);
    QFETCH(QPointF, xExtent);
    QFETCH(QPointF, yExtent);

    TLineSeries series;
    for (const QPointF &point : added)
        series.AddPoint(point.x(), point.y());
    QCOMPARE(series.XExtent().Minimum, xExtent.x());
    QCOMPARE(series.XExtent().Maximum, xExtent.y());
    QCOMPARE(series.YExtent().Minimum, yExtent.x());
    QCOMPARE(series.YExtent().Maximum, yExtent.y());

    series.Clear();
    series.AddPoint(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
    QVERIFY(series.XExtent().Minimum > series.XExtent().Maximum);
    QVERIFY(series.YExtent().Minimum > series.YExtent().Maximum);
}

// The add-point call takes a label and a colour, which nothing draws: points that bring them
// are put in order like any other, in front, between and behind.
void tst_LineSeries::labelAndColourLeaveOrder()
{
    TLineSeries series;
    series.AddPoint(1, 10);
    series.AddPoint(3, 30, QStringLiteral("c"), 0xff00ff00);
    series.AddPoint(2, 20, QStringLiteral("b"));
    series.AddPoint(0, 0, {}, 0xff0000ff);

    Points actual;
    for (int i = 0; i < series.Count(); ++i)
        actual.append({series.X(i), series.Y(i)});
    QCOMPARE(actual, (Points{{0, 0}, {1, 10}, {2, 20}, {3, 30}}));
    QCOMPARE(series.SeriesColor(), qRgb(255, 0, 0));
}

// Every change is told, however it comes: point by point in order, past the reserved room, in
// front and between; a block in order and one that is not, each once; a clear; the colour.
void tst_LineSeries::everyChangeIsTold()
{
    TLineSeries series;
    QSignalSpy changes(&series, &TLineSeries::Changed);
    series.Reserve(1000);
    for (int i = 0; i < 2000; ++i)
        series.AddPoint(i % 2 ? i : -i, 0);
    QCOMPARE(changes.count(), 2000);
    series.AddPoint(0.5, 1);
    QCOMPARE(changes.count(), 2001);

    const double inOrder[] = {3000, 3001, 3002};
    const double descending[] = {-9000, -9001};
    const double ys[] = {0, 0, 0};
    series.AppendBlock(inOrder, ys, 3);
    QCOMPARE(changes.count(), 2002);
    series.AppendBlock(descending, ys, 2);
    QCOMPARE(changes.count(), 2003);
    QCOMPARE(series.Count(), 2006);

    series.Clear();
    QCOMPARE(changes.count(), 2004);
    series.SetSeriesColor(qRgb(0, 0, 255));
    QCOMPARE(changes.count(), 2005);
    series.SetSeriesColor(qRgb(0, 0, 255));
    QCOMPARE(changes.count(), 2005);
}

void tst_LineSeries::clearReleasesMemory()
{
    TLineSeries series;
    for (int i = 0; i < 100000; ++i)
        series.AddPoint(i % 2 ? i : -i, i % 7);
    series.Clear();
    QCOMPARE(series.Count(), 0);
    // the index starts afresh too
    series.AddPoint(0, 5);
    QCOMPARE(series.YExtent().Maximum, 5.0);
    // the arrays' memory is kept only until the event loop turns
    series.Clear();
    QVERIFY(series.Capacity() > 0);
    QCoreApplication::processEvents();
    QCOMPARE(series.Capacity(), std::size_t(0));
}

void tst_LineSeries::rebuildReusesMemory_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("reused");
    QTest::newRow("same count") << 1'000'000 << 1'000'000 << true;
    QTest::newRow("a little fewer") << 1'000'000 << 950'000 << true;
    QTest::newRow("far fewer: the memory goes") << 1'000'000 << 10'000 << false;
    QTest::newRow("more: fresh memory") << 1'000'000 << 1'000'001 << false;
}

void tst_LineSeries::rebuildReusesMemory()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, reused);
    TLineSeries series;
    series.Reserve(first);
    for (int i = 0; i < first; ++i)
        series.AddPoint(i, 1);

    // what the build button does: empty, reserve, refill, all in one turn of the event loop
    series.Clear();
    series.Reserve(second);
    // the old arrays carry on at their size, or the reservation's size is new
    QCOMPARE(series.Capacity(), reused ? std::size_t(first) : std::size_t(second));
    for (int i = 0; i < second; ++i)
        series.AddPoint(i, -i);
    QCOMPARE(series.Count(), second);
    QCOMPARE(series.YExtent().Minimum, double(1 - second));
    QCOMPARE(series.YExtent().Maximum, 0.0);
    // refilled, the series keeps its memory when the event loop turns
    QCoreApplication::processEvents();
    QCOMPARE(series.Capacity(), reused ? std::size_t(first) : std::size_t(second));
}

void tst_LineSeries::reserveAvoidsRegrowth_data()
{
    QTest::addColumn<bool>("descending");
    QTest::newRow("ascending") << false;
    // a walk with a negative step puts every point in front: the reserved room serves there too
    QTest::newRow("descending") << true;
}

void tst_LineSeries::reserveAvoidsRegrowth()
{
    QFETCH(bool, descending);
    TLineSeries series;
    constexpr int count = 100003;
    series.Reserve(count);
    const double *data = series.XData();
    QCOMPARE(series.Capacity(), std::size_t(count));
    for (int i = 0; i < count; ++i)
        series.AddPoint(descending ? -i : i, -i);
    QCOMPARE(series.XData(), data);
    QCOMPARE(series.Capacity(), std::size_t(count));
    QCOMPARE(series.YExtent().Minimum, double(1 - count));
    QVERIFY(std::is_sorted(series.XData(), series.XData() + count));
}

void tst_LineSeries::blocksGoWherePointsWould_data()
{
    QTest::addColumn<QList<double>>("before");   // x of points added one by one first
    QTest::addColumn<QList<double>>("block");    // x of the block
    QTest::addColumn<int>("reserve");            // room reserved before anything is added
    QTest::addColumn<bool>("throughRoom");       // the y written into AppendRoom's room

    const QList<double> ascending = [] {
        QList<double> xs;
        for (int i = 0; i < 300; ++i)
            xs.append(i * 0.5);
        return xs;
    }();
    QList<double> descending = ascending;
    std::reverse(descending.begin(), descending.end());

    // a block that goes on from the last point is copied whole, and indexed across blocks of 64
    QTest::newRow("ascending into an empty series")       << QList<double>{} << ascending << 1000 << false;
    QTest::newRow("ascending through the room")          << QList<double>{} << ascending << 1000 << true;
    QTest::newRow("ascending after 40 points")            << QList<double>{-40, -39, -38} << ascending << 1000 << true;
    QTest::newRow("a tie with the last point goes after") << QList<double>{-1, 0} << ascending << 1000 << true;
    QTest::newRow("ties inside the block")                << QList<double>{} << QList<double>{1, 1, 1, 2, 2} << 10 << true;

    // anything else point by point: in front, in between, or past the reserved room
    QTest::newRow("the block starts below the last point") << QList<double>{100, 200} << ascending << 1000 << true;
    QTest::newRow("descending block, each in front")      << QList<double>{} << descending << 1000 << true;
    QTest::newRow("one step back in the middle")          << QList<double>{} << QList<double>{1, 2, 3, 2.5, 4} << 10 << true;
    QTest::newRow("no room reserved")                      << QList<double>{} << ascending << 0 << true;
    QTest::newRow("NaN x stays where a point would")      << QList<double>{1} << QList<double>{2, qQNaN(), 0, 3} << 10 << true;
}

// Whole or point by point, a block ends up exactly as its points added one by one would.
void tst_LineSeries::blocksGoWherePointsWould()
{
    QFETCH(QList<double>, before);
    QFETCH(QList<double>, block);
    QFETCH(int, reserve);
    QFETCH(bool, throughRoom);

    std::vector<double> ys;
    for (qsizetype i = 0; i < block.size(); ++i)
        ys.push_back(std::sin(double(i)) * 10 + double(i % 7));

    TLineSeries byPoint;
    TLineSeries byBlock;
    byPoint.Reserve(reserve);
    byBlock.Reserve(reserve);
    for (double x : before) {
        byPoint.AddPoint(x, -x);
        byBlock.AddPoint(x, -x);
    }
    for (qsizetype i = 0; i < block.size(); ++i)
        byPoint.AddPoint(block[i], ys[std::size_t(i)]);

    QSignalSpy changes(&byBlock, &TLineSeries::Changed);
    if (throughRoom) {
        // as the walk does: room asked for a little more than the block turns out to need
        const TLineSeries::TPointRoom room = byBlock.AppendRoom(std::size_t(block.size()) + 3);
        if (room.Xs) {
            std::copy(block.begin(), block.end(), room.Xs);
            std::copy(ys.begin(), ys.end(), room.Ys);
            byBlock.AppendBlock(room.Xs, room.Ys, std::size_t(block.size()));
        } else {
            byBlock.AppendBlock(block.constData(), ys.data(), std::size_t(block.size()));
        }
    } else {
        byBlock.AppendBlock(block.constData(), ys.data(), std::size_t(block.size()));
    }
    QCOMPARE(changes.count(), 1);

    const int n = byPoint.Count();
    QCOMPARE(byBlock.Count(), n);
    for (int i = 0; i < n; ++i) {
        QCOMPARE(std::bit_cast<quint64>(byBlock.X(i)), std::bit_cast<quint64>(byPoint.X(i)));
        QCOMPARE(std::bit_cast<quint64>(byBlock.Y(i)), std::bit_cast<quint64>(byPoint.Y(i)));
    }
    // the index agrees too, over every stretch that crosses a block boundary
    for (int first = 0; first < n; first += 37) {
        for (int last = first; last <= n; last += 53) {
            QCOMPARE(byBlock.YRange(first, last).Minimum, byPoint.YRange(first, last).Minimum);
            QCOMPARE(byBlock.YRange(first, last).Maximum, byPoint.YRange(first, last).Maximum);
        }
    }
}

// Room is only handed out where it fits in what was reserved; a build that is handed none
// still lands in order through AppendBlock. A descending block written into the room is put
// in front, point by point, as a walk with a negative step needs.
void tst_LineSeries::blockRoomOnlyWhereItFits()
{
    TLineSeries series;
    series.Reserve(100);
    QCOMPARE(series.AppendRoom(101).Xs, nullptr);

    TLineSeries::TPointRoom room = series.AppendRoom(50);
    QVERIFY(room.Xs && room.Ys);
    QCOMPARE(static_cast<const double *>(room.Xs), series.XData());
    for (int i = 0; i < 3; ++i) {
        room.Xs[i] = i + 1;
        room.Ys[i] = 10 * (i + 1);
    }
    series.AppendBlock(room.Xs, room.Ys, 3);
    QCOMPARE(series.Count(), 3);
    QCOMPARE(series.YExtent().Maximum, 30.0);

    room = series.AppendRoom(97);
    QVERIFY(room.Xs);
    QCOMPARE(series.AppendRoom(1).Xs, nullptr);   // one room at a time
    room.Xs[0] = 0.5;
    room.Ys[0] = 5;
    room.Xs[1] = 0.25;
    room.Ys[1] = 2.5;
    series.AppendBlock(room.Xs, room.Ys, 2);
    Points actual;
    for (int i = 0; i < series.Count(); ++i)
        actual.append({series.X(i), series.Y(i)});
    QCOMPARE(actual, (Points{{0.25, 2.5}, {0.5, 5}, {1, 10}, {2, 20}, {3, 30}}));
}

QTEST_MAIN(tst_LineSeries)
#include "tst_line_series.moc"
