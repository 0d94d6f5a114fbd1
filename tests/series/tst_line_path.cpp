#include "line_path.h"
#include "line_series.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>

using Points = QList<QPointF>;
using Polylines = QList<QPolygonF>;

namespace {

// A control of 400 × 300 logical pixels whose plotting rectangle spans x 40 … 340 and
// y 260 (bottom) … 20 (top).
const QRectF Control(0, 0, 400, 300);
AxisMap XMap(double minimum, double maximum) { return {minimum, maximum, 40, 340}; }
AxisMap YMap(double minimum, double maximum) { return {minimum, maximum, 260, 20}; }

Polylines ToList(const std::vector<QPolygonF> &path) { return Polylines(path.begin(), path.end()); }

enum class Data { Sine, SineMillion, RandomMillion, RandomHundredThousand };

// Large series are built once and shared read-only by the rows that draw them.
const TLineSeries &SharedSeries(Data data)
{
    static std::map<Data, std::unique_ptr<TLineSeries>> cache;
    auto &series = cache[data];
    if (series)
        return *series;
    series = std::make_unique<TLineSeries>();
    switch (data) {
    case Data::Sine:
        for (double x = -2 * std::numbers::pi; x <= 2 * std::numbers::pi; x += 0.01)
            series->AddPoint(x, std::sin(x));
        break;
    case Data::SineMillion: {
        constexpr int count = 1'000'000;
        series->Reserve(count);
        for (int i = 0; i < count; ++i) {
            const double x = -2 * std::numbers::pi + 4 * std::numbers::pi * i / (count - 1);
            series->AddPoint(x, std::sin(x));
        }
        break;
    }
    case Data::RandomMillion:
    case Data::RandomHundredThousand: {
        std::mt19937_64 random(1222);
        std::exponential_distribution<double> gap(1);
        std::uniform_real_distribution<double> value(-1.5, 1.5);
        double x = 0;
        const int count = data == Data::RandomMillion ? 1'000'000 : 100'000;
        for (int i = 0; i < count; ++i) {
            // runs of equal x put whole vertical strokes into one column
            if (i % 97 != 0)
                x += gap(random);
            series->AddPoint(x, value(random));
        }
        break;
    }
    }
    return *series;
}

// Drawn as the chart draws, which is also compared with the engine drawing every segment; or
// by the engine alone, what any other way of drawing must match.
QImage Draw(const std::vector<QPolygonF> &path, QSize size, double devicePixelRatio,
           LineDrawing drawing = LineDrawing::DirectWhereItMatches)
{
    QImage image(size * devicePixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    // the chart may leave a transform of its own behind; the drawing must not depend on it
    painter.translate(7, 3);
    DrawLinePath(painter, path, Qt::red, devicePixelRatio, drawing);
    painter.end();
    // written straight into the image or drawn by the engine alone, the picture is the same
    if (drawing == LineDrawing::DirectWhereItMatches && image != Draw(path, size, devicePixelRatio, LineDrawing::Engine))
        QTest::qFail("the line written straight into the image differs from the engine's", __FILE__, __LINE__);
    return image;
}

} // namespace

Q_DECLARE_METATYPE(Data)

class tst_LinePath : public QObject {
    Q_OBJECT

private slots:
    void drawingRules_data();
    void drawingRules();
    void farOutCurveIsClipped_data();
    void farOutCurveIsClipped();
    void aggregatedDrawsSamePixels_data();
    void aggregatedDrawsSamePixels();
    void thinsAtExactColumnEdges_data();
    void thinsAtExactColumnEdges();
    void searchesColumnsAcrossHugeSpans_data();
    void searchesColumnsAcrossHugeSpans();
    void thinsUnevenColumns_data();
    void thinsUnevenColumns();
    void keptColumnsDrawTheSame_data();
    void keptColumnsDrawTheSame();
    void drawsInDevicePixels_data();
    void drawsInDevicePixels();
    void drawsEachSegmentOnItsOwn_data();
    void drawsEachSegmentOnItsOwn();
    void reachesTheControlsEdges_data();
    void reachesTheControlsEdges();
};

void tst_LinePath::drawingRules_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<QPointF>("xRange");
    QTest::addColumn<double>("devicePixelRatio");
    QTest::addColumn<Polylines>("expected");

    const Points tent{{0, 0}, {10, 10}, {20, 0}};
    const Points ramp{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};

    // the line enters at the axis's left end, at the height between the points around Minimum
    QTest::newRow("entry interpolated") << tent << QPointF(5, 20) << 1.0
        << Polylines{{{40.5, 160.5}, {140.5, 60.5}, {340.5, 260.5}}};
    QTest::newRow("entry interpolated, dpr 1.5") << tent << QPointF(5, 20) << 1.5
        << Polylines{{{60.5, 240.5}, {210.5, 90.5}, {510.5, 390.5}}};
    QTest::newRow("first point on Minimum, no entry") << tent << QPointF(0, 20) << 1.0
        << Polylines{{{40.5, 260.5}, {190.5, 60.5}, {340.5, 260.5}}};

    // the last point drawn is the first at or beyond Maximum; its segment leaves the plot
    QTest::newRow("last drawn beyond Maximum") << ramp << QPointF(0, 2.5) << 1.0
        << Polylines{{{40.5, 260.5}, {160.5, 240.5}, {280.5, 220.5}, {400.5, 200.5}}};
    QTest::newRow("last drawn on Maximum") << ramp << QPointF(0, 3) << 1.0
        << Polylines{{{40.5, 260.5}, {140.5, 240.5}, {240.5, 220.5}, {340.5, 200.5}}};
    QTest::newRow("Maximum beyond the last point") << Points{{0, 0}, {1, 1}} << QPointF(0, 100) << 1.0
        << Polylines{{{40.5, 260.5}, {43.5, 240.5}}};

    // vertically nothing is cut inside the control, above the plot or below it
    QTest::newRow("beyond the y range, inside the control") << Points{{0, -1.5}, {10, 12.5}, {20, 0}}
        << QPointF(0, 20) << 1.0 << Polylines{{{40.5, 290.5}, {190.5, 10.5}, {340.5, 260.5}}};

    QTest::newRow("every point left of the range") << tent << QPointF(21, 30) << 1.0 << Polylines{};
    QTest::newRow("every point right of the range") << Points{{10, 0}, {12, 5}} << QPointF(0, 9.5) << 1.0
        << Polylines{{{355.5, 260.5}}};

    // x ranges and gaps wider than the largest double: the points spread over the plot, the
    // ends on its edges, and the entry halfway up between points 2e308 apart
    QTest::newRow("x -1e308 … 1e308") << Points{{-1e308, 0}, {-4.3e307, 3}, {1.1e307, 6}, {6.7e307, 9}, {1e308, 12}}
        << QPointF(-1e308, 1e308) << 1.0
        << Polylines{{{40.5, 260.5}, {125.5, 200.5}, {206.5, 140.5}, {290.5, 80.5}, {340.5, 20.5}}};
    QTest::newRow("entry between points 2e308 apart") << Points{{-1e308, 0}, {1e308, 12}} << QPointF(0, 1e308) << 1.0
        << Polylines{{{40.5, 140.5}, {340.5, 20.5}}};
    QTest::newRow("entry between heights 2e308 apart") << Points{{-1e308, -1e308}, {1e308, 1e308}} << QPointF(0, 1e308)
        << 1.0 << Polylines{{{40.5, 260.5}, {40.5, -4}}};

    // a span of one subnormal spacing: its reciprocal is past the largest double
    QTest::newRow("x 0 … 5e-324") << Points{{0, 0}, {5e-324, 12}} << QPointF(0, 5e-324) << 1.0
        << Polylines{{{40.5, 260.5}, {340.5, 20.5}}};

    // every x maps to the middle; the entry still starts at the axis's left end
    QTest::newRow("Minimum equals Maximum") << tent << QPointF(5, 5) << 1.0
        << Polylines{{{40.5, 160.5}, {190.5, 60.5}}};
    QTest::newRow("Minimum equals Maximum on a point") << tent << QPointF(10, 10) << 1.0
        << Polylines{{{40.5, 60.5}, {190.5, 60.5}}};
}

void tst_LinePath::drawingRules()
{
    QFETCH(Points, points);
    QFETCH(QPointF, xRange);
    QFETCH(double, devicePixelRatio);
    QFETCH(Polylines, expected);

    TLineSeries series;
    for (const QPointF &point : points)
        series.AddPoint(point.x(), point.y());
    const AxisMap x = XMap(xRange.x(), xRange.y());
    const AxisMap y = YMap(0, 12);

    QCOMPARE(ToList(FullLinePath(series, x, y, Control, devicePixelRatio)), expected);
    QCOMPARE(ToList(LinePath(series, x, y, Control, devicePixelRatio)), expected);
}

void tst_LinePath::farOutCurveIsClipped_data()
{
    QTest::addColumn<double>("yMinimum");
    QTest::addColumn<double>("yMaximum");
    QTest::addColumn<double>("devicePixelRatio");

    QTest::newRow("0 … 1e-9")            << 0.0     << 1e-9   << 1.0;
    QTest::newRow("0 … 1e-9, dpr 1.25")  << 0.0     << 1e-9   << 1.25;
    QTest::newRow("0 … 1e-300")          << 0.0     << 1e-300 << 2.0;
    QTest::newRow("subnormal span")      << 0.0     << 5e-324 << 1.0;
    QTest::newRow("-1e308 … -1e307")     << -1e308  << -1e307 << 1.0;
}

void tst_LinePath::farOutCurveIsClipped()
{
    QFETCH(double, yMinimum);
    QFETCH(double, yMaximum);
    QFETCH(double, devicePixelRatio);

    const TLineSeries &series = SharedSeries(Data::Sine);
    const AxisMap x = XMap(-2 * std::numbers::pi, 2 * std::numbers::pi);
    const AxisMap y = YMap(yMinimum, yMaximum);
    const QRectF allowed(-5, -5, Control.width() * devicePixelRatio + 10, Control.height() * devicePixelRatio + 10);
    for (const auto &path : {FullLinePath(series, x, y, Control, devicePixelRatio),
                             LinePath(series, x, y, Control, devicePixelRatio)}) {
        for (const QPolygonF &piece : path)
            for (const QPointF &vertex : piece)
                QVERIFY2(std::isfinite(vertex.x()) && std::isfinite(vertex.y()) && allowed.contains(vertex),
                         qPrintable(QStringLiteral("vertex (%1, %2)").arg(vertex.x()).arg(vertex.y())));
    }
    // and the path stays the same picture
    QCOMPARE(Draw(LinePath(series, x, y, Control, devicePixelRatio), Control.size().toSize(), devicePixelRatio),
             Draw(FullLinePath(series, x, y, Control, devicePixelRatio), Control.size().toSize(), devicePixelRatio, LineDrawing::Engine));
}

void tst_LinePath::aggregatedDrawsSamePixels_data()
{
    QTest::addColumn<Data>("data");
    QTest::addColumn<double>("xMinimum");
    QTest::addColumn<double>("xMaximum");
    QTest::addColumn<double>("yMinimum");
    QTest::addColumn<double>("yMaximum");
    QTest::addColumn<double>("devicePixelRatio");

    struct Named {
        const char *name;
        Data data;
    };
    struct Drawn {
        Named near;
        // Far out, every segment of random points crosses the whole plot: 10^5 of them
        // already fill every column, where a million take seconds to draw one by one.
        Named farOut;
    };
    const Drawn datas[] = {{{"sine 0.01", Data::Sine}, {"sine 0.01", Data::Sine}},
                           {{"sine 1M", Data::SineMillion}, {"sine 1M", Data::SineMillion}},
                           {{"random 1M", Data::RandomMillion}, {"random 100k", Data::RandomHundredThousand}}};
    struct XRange {
        const char *name;
        double minimum, maximum;
    };
    const auto xRanges = [](const TLineSeries &series) {
        const TRange extent = series.XExtent();
        const double span = extent.Maximum - extent.Minimum;
        const double middle = extent.Minimum + span / 2;
        return std::array<XRange, 4>{{
            {"full", extent.Minimum, extent.Maximum},
            {"zoomed to a tenth", middle - span / 20, middle + span / 20},
            // entry between points and a last point past the right end
            {"scrolled 1%", extent.Minimum + span / 100, extent.Maximum + span / 100},
            {"single x", middle, middle},
        }};
    };
    struct YRange {
        const char *name;
        double minimum, maximum;
        bool farOut;
    };
    // the curve inside, billions of pixels out, wholly below, and squashed into one row
    const YRange yRanges[] = {
        {"y ±1.5", -1.5, 1.5, false}, {"y 0…1e-9", 0, 1e-9, true}, {"y 2…3", 2, 3, false}, {"y ±1e6", -1e6, 1e6, false}};
    for (const Drawn &drawn : datas) {
        for (std::size_t xIndex = 0; xIndex < 4; ++xIndex)
            for (const YRange &yRange : yRanges) {
                const Named &data = yRange.farOut ? drawn.farOut : drawn.near;
                const XRange xRange = xRanges(SharedSeries(data.data))[xIndex];
                for (double devicePixelRatio : {1.0, 1.25, 1.5, 2.0})
                    QTest::addRow("%s, %s, %s, dpr %g", data.name, xRange.name, yRange.name, devicePixelRatio)
                        << data.data << xRange.minimum << xRange.maximum << yRange.minimum << yRange.maximum
                        << devicePixelRatio;
            }
    }
}

void tst_LinePath::aggregatedDrawsSamePixels()
{
    QFETCH(Data, data);
    QFETCH(double, xMinimum);
    QFETCH(double, xMaximum);
    QFETCH(double, yMinimum);
    QFETCH(double, yMaximum);
    QFETCH(double, devicePixelRatio);

    // a plotting rectangle of 257 × 222 inside a control of 297 × 257
    const QSize size(297, 257);
    const QRectF control(QPointF(0, 0), size);
    const AxisMap x{xMinimum, xMaximum, 30, 287};
    const AxisMap y{yMinimum, yMaximum, 237, 15};
    const TLineSeries &series = SharedSeries(data);

    const auto aggregated = LinePath(series, x, y, control, devicePixelRatio);
    const QImage expected = Draw(FullLinePath(series, x, y, control, devicePixelRatio), size, devicePixelRatio, LineDrawing::Engine);
    const QImage actual = Draw(aggregated, size, devicePixelRatio);
    for (int row = 0; row < expected.height(); ++row)
        for (int column = 0; column < expected.width(); ++column)
            if (actual.pixel(column, row) != expected.pixel(column, row))
                QFAIL(qPrintable(QStringLiteral("first difference at device pixel (%1, %2): %3, every segment %4")
                                     .arg(column).arg(row)
                                     .arg(actual.pixel(column, row), 8, 16, QLatin1Char('0'))
                                     .arg(expected.pixel(column, row), 8, 16, QLatin1Char('0'))));
}

void tst_LinePath::thinsAtExactColumnEdges_data()
{
    QTest::addColumn<double>("devicePixelRatio");
    QTest::newRow("dpr 1")    << 1.0;
    QTest::newRow("dpr 1.25") << 1.25;
    QTest::newRow("dpr 1.5")  << 1.5;
    QTest::newRow("dpr 2")    << 2.0;
}

// Points a few doubles either side of every column edge, each one row below the one before:
// a point thinned with the wrong column moves its row into the neighbouring column.
void tst_LinePath::thinsAtExactColumnEdges()
{
    QFETCH(double, devicePixelRatio);

    const QSize size(297, 257);
    const QRectF control(QPointF(0, 0), size);
    const AxisMap x{0.1, 257.3, 30, 287};
    const AxisMap y{0, 222, 237, 15};
    TLineSeries series;
    int row = 0;
    for (int edge = int(30 * devicePixelRatio) + 1; edge <= int(287 * devicePixelRatio); ++edge) {
        double value = x.ToValue(edge / devicePixelRatio);
        for (int i = 0; i < 3; ++i)
            value = std::nextafter(value, -1.0);
        for (int i = 0; i < 7; ++i) {
            series.AddPoint(value, row++ % 200);
            value = std::nextafter(value, 1e300);
        }
    }

    QCOMPARE(Draw(LinePath(series, x, y, control, devicePixelRatio), size, devicePixelRatio),
             Draw(FullLinePath(series, x, y, control, devicePixelRatio), size, devicePixelRatio, LineDrawing::Engine));
}

void tst_LinePath::searchesColumnsAcrossHugeSpans_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<double>("devicePixelRatio");

    // Four states the chart paint fuzzer found, as the series receives them: a dense column of
    // points near -7.9e269 on an x axis from -8.8e285 to past zero, so the end of that column
    // lies more than 2^63 doubles from the far end of the search, and y up to ±1e270.
    const Points reachingE53{
        {-7.9140592507382e+269, -7.9140592507382e+269}, {-7.9140592507382e+269, -7.9140592507382e+269},
        {-7.9140592507382e+269, -7.9140592507382e+269}, {-7.9140592507382e+269, -7.9140592507382e+269},
        {3.1641553217461485e+30, -7.914059250737992e+269}, {2.630220594341516e+53, 2.6849558426848867e+20},
        {4.476745383116363e-265, 2.6849559099960928e+20}, {1.1063021106835579e-94, 2.6849559374441254e+20},
        {-3.948133237066173e+85, -1.9852354238428461e-268}, {-2.4229657992031664e+76, -5.909608180717562e-269},
        {-1.528770139960957e-44, -1.9853831111535732e-268}, {8.3e-322, -7.624837688512187e+220},
        {3.0069410506004454e-197, -7.914059250720418e+269}, {-7.9140592507382e+269, -7.9140592507382e+269},
        {-7.9140592507382e+269, -7.9140592507382e+269}, {-7.9140592507382e+269, -7.9140592507382e+269},
        {-7.9140592507382e+269, -7.9140592507382e+269}, {-7.9140592507382e+269, -7.9140592507382e+269},
        {-7.914055753627552e+269, -7.9140592507382e+269}, {0.4794255386042034, -5.28318530717959},
        {0.8414709848078947, -4.78318530717959}, {3.642685434227717e-286, -4.5578141784087056e+209},
        {7.2689538713173495e-286, -7.467573993885828e-57}, {-8.842898983851885e+285, -8.929660684703179e-179},
        {3.642686010238098e-286, -0.5365729168995832}, {6.21681469282041, -0.06632189735120399}};
    const Points reachingE97{
        {-5.78318530717959, -7.914059250738131e+269}, {-7.9140592507382e+269, -7.9140592507382e+269},
        {-7.9140592507382e+269, -7.9140592507382e+269}, {-7.9140592507382e+269, -7.9140592507382e+269},
        {-7.9140592507382e+269, -7.9140592507382e+269}, {-7.684872607291063e+269, -7.9140592507382e+269},
        {-1.0070380953872249e-82, 5.471525982545158e-145}, {-4.535792633364498e+218, 5.471525982545166e-145},
        {-5.466872940550667e+209, 5.47152598254517e-145}, {2.0574318526287145e-188, 2.612327657590324e+19},
        {-3.862450976156319e+263, 6.985774877029162e-37}, {1.746781001336712e-305, 0.0},
        {8.619223956338714e+97, 3.630618216936522e-31}, {8.619228767025342e+97, -7.913760896679481e+269},
        {-7.9140592507382e+269, -7.9140592507382e+269}, {-7.9140592507382e+269, -7.9140592507382e+269},
        {-7.9140592507382e+269, -7.9140592507382e+269}, {-7.9140592507382e+269, -7.9140592507382e+269},
        {3.6427603149295583e-286, -7.467573993885828e-57}, {-8.842898983851885e+285, -8.929660684703179e-179},
        {3.642686010238098e-286, 7.609359044729198e+273}, {6.2067896e-317, 0.0}};
    const Points reachingE253{
        {-7.914059236916304e+269, -7.9140592507382e+269}, {-7.9140592507382e+269, -7.9140592507382e+269},
        {-7.91405917201618e+269, -7.9140592507382e+269}, {-7.9140592507382e+269, -7.9140592507382e+269},
        {-7.913163990412234e+269, -7.9140592507382e+269}, {-1.2350346323040137e+148, 7.001080202405274e-207},
        {-1.1906937748231927e+207, 1.6300660097983838e-216}, {-1.3331730120737634e+231, 3.7952931825965265e-226},
        {-3.195164467086885e+218, 5.987842199429087e-240}, {9.50947197790273e-310, -5.909608180687426e-269},
        {-1.528770139960957e-44, -1.9853831111535732e-268}, {8.3e-322, 2.1477283910677554e-91},
        {1.4548738916698868e+253, 0.9092974257308019}, {-3.78318530717959, 6.63746230693021e+129},
        {-7.91405264918023e+269, -7.9140592507382e+269}, {-7.9140592507382e+269, 1.757803790459625e+159},
        {-7.913062973073647e+269, -7.9140592507382e+269}, {-7.9140592507382e+269, -7.9140592507382e+269},
        {-7.914055753627552e+269, -7.9140592507382e+269}, {0.4794255386042034, -5.28318530717959},
        {0.8414709848078947, -4.78318530717959}, {3.642685434227717e-286, -4.5578141784087056e+209},
        {3.6426860092612715e-286, -7.467573993885828e-57}, {-8.842898983851885e+285, -8.929660684703179e-179},
        {3.642686010238098e-286, 7.609359044729198e+273}, {6.2067896e-317, 0.0}};
    const Points reachingE253Shorter{
        {-5.78318530717959, -7.914059250738131e+269}, {-7.9140592507382e+269, -7.9140592507382e+269},
        {-7.9140592507382e+269, -7.9140592507382e+269}, {-7.914039097901166e+269, -7.9140592507382e+269},
        {-7.9140592507382e+269, -7.9140592507382e+269}, {-7.684872607291063e+269, -7.9140592507382e+269},
        {-1.0070380953872249e-82, 5.471525982545158e-145}, {-4.535792633364498e+218, 5.471525982545166e-145},
        {-5.466872940550667e+209, 5.47152598254517e-145}, {1.4548738916698785e+253, 0.9092974257308019},
        {-3.78318530717959, 6.63746230693021e+129}, {-7.91405264918023e+269, -7.9140592507382e+269},
        {-7.9140592507382e+269, -7.9140592507382e+269}, {-7.9140592507382e+269, -7.9140592507382e+269},
        {-7.9140592507382e+269, -7.9140592507382e+269}, {-7.914055753627552e+269, -7.9140592507382e+269},
        {0.4794255386042034, -5.28318530717959}, {0.8414709848078947, -4.78318530717959},
        {3.642685434227717e-286, -4.5578141784087056e+209}, {3.6426860092612715e-286, -7.467573993885828e-57},
        {-8.842898983851885e+285, -8.929660684703179e-179}, {3.642686010238098e-286, 7.609359044729198e+273},
        {6.2067896e-317, 0.0}};
    const struct {
        const char *name;
        const Points &points;
    } states[] = {{"x -8.8e285 … 2.6e53", reachingE53},
                  {"x -8.8e285 … 8.6e97, y to 7.6e273", reachingE97},
                  {"x -8.8e285 … 1.5e253, y to 7.6e273", reachingE253},
                  {"x -8.8e285 … 1.5e253, fewer points", reachingE253Shorter}};
    for (const auto &state : states)
        for (double devicePixelRatio : {1.0, 1.25, 1.5, 2.0})
            QTest::addRow("%s, dpr %g", state.name, devicePixelRatio) << state.points << devicePixelRatio;
}

// Drawn with the axes at the data's extent, as an automatic axis shows it, on the plotting
// rectangle the chart lays out for them (the wide labels of such ends push its left edge to
// 129); these paints once never ended. The thinned line must still light the pixels of every
// segment.
void tst_LinePath::searchesColumnsAcrossHugeSpans()
{
    QFETCH(Points, points);
    QFETCH(double, devicePixelRatio);

    const QSize size(297, 257);
    const QRectF control(QPointF(0, 0), size);
    TLineSeries series;
    for (const QPointF &point : points)
        series.AddPoint(point.x(), point.y());
    const TRange xExtent = series.XExtent();
    const TRange yExtent = series.YExtent();
    const AxisMap x{xExtent.Minimum, xExtent.Maximum, 129, 248};
    const AxisMap y{yExtent.Minimum, yExtent.Maximum, 235, 23};

    QCOMPARE(Draw(LinePath(series, x, y, control, devicePixelRatio), size, devicePixelRatio),
             Draw(FullLinePath(series, x, y, control, devicePixelRatio), size, devicePixelRatio, LineDrawing::Engine));
}

namespace {

// Points in columns of the given sizes, taken in turn: column k of the plot (x from k to k + 1
// on an axis of one unit a device pixel at ratio 1) holds Sizes[k % n] points spread across
// it, with y from a fixed random walk, and a NaN every NanEvery points if that is given. With
// Runs, each column starts and ends with 150 points of one x (more than a block of the index).
struct Columns {
    QList<int> Sizes;
    bool Runs = false;
    int NanEvery = 0;
};

std::pair<std::vector<double>, std::vector<double>> ColumnPoints(const Columns &columns, int count)
{
    std::vector<double> xs, ys;
    std::mt19937_64 random(20270103);
    std::uniform_real_distribution<double> step(-1, 1);
    double y = 0;
    for (int column = 0; column < count; ++column) {
        const int size = columns.Sizes[column % columns.Sizes.size()];
        for (int i = 0; i < size; ++i) {
            double x = column + 0.05 + 0.9 * (i + 0.5) / size;
            if (columns.Runs && i < 150)
                x = column + 0.05;
            else if (columns.Runs && i >= size - 150)
                x = column + 0.95;
            y += step(random);
            const bool nan = columns.NanEvery > 0 && xs.size() % std::size_t(columns.NanEvery) == 0;
            xs.push_back(x);
            ys.push_back(nan ? std::numeric_limits<double>::quiet_NaN() : y);
        }
    }
    return {xs, ys};
}

void AddInBlocks(TLineSeries &series, const std::vector<double> &xs, const std::vector<double> &ys)
{
    series.Reserve(qsizetype(xs.size()));
    for (std::size_t i = 0; i < xs.size(); i += 512)
        series.AppendBlock(xs.data() + i, ys.data() + i, std::min<std::size_t>(512, xs.size() - i));
}

} // namespace

Q_DECLARE_METATYPE(Columns)

void tst_LinePath::thinsUnevenColumns_data()
{
    QTest::addColumn<Columns>("columns");
    QTest::addColumn<bool>("inBlocks");   // appended as a build does, else point by point
    QTest::addColumn<double>("devicePixelRatio");

    // the search for a column's end starts where the last dense column's width puts it
    const struct {
        const char *name;
        Columns columns;
    } rows[] = {
        {"widths growing by a point", {{40, 41, 42, 43, 44, 45, 46, 47}}},
        {"widths 2000 and 20 in turn", {{2000, 20}}},
        {"widths 9 and 300 in turn", {{9, 300}}},
        {"a point between dense columns", {{500, 1, 1, 700, 1}}},
        {"empty columns between dense ones", {{0, 0, 400, 0, 90}}},
        {"runs of one x at both ends", {{400, 1000, 310}, true}},
        {"NaN at every seventh point", {{30, 400, 1}, false, 7}},
    };
    for (const auto &row : rows)
        for (bool inBlocks : {false, true})
            for (double devicePixelRatio : {1.0, 1.25})
                QTest::addRow("%s, %s, dpr %g", row.name, inBlocks ? "in blocks" : "by point", devicePixelRatio)
                    << row.columns << inBlocks << devicePixelRatio;
}

// Columns whose widths the last one does not predict, runs of one x around their edges and
// columns of one point: each dense column is found exactly, and the line lights the pixels of
// every segment.
void tst_LinePath::thinsUnevenColumns()
{
    QFETCH(Columns, columns);
    QFETCH(bool, inBlocks);
    QFETCH(double, devicePixelRatio);

    const QSize size(297, 257);
    const QRectF control(QPointF(0, 0), size);
    const auto [xs, ys] = ColumnPoints(columns, 257);
    TLineSeries series;
    if (inBlocks)
        AddInBlocks(series, xs, ys);
    else
        for (std::size_t i = 0; i < xs.size(); ++i)
            series.AddPoint(xs[i], ys[i]);
    const TRange yExtent = series.YExtent();
    const AxisMap x{0, 257, 30, 287};
    const AxisMap y{yExtent.Minimum, yExtent.Maximum, 237, 15};

    QCOMPARE(Draw(LinePath(series, x, y, control, devicePixelRatio), size, devicePixelRatio),
             Draw(FullLinePath(series, x, y, control, devicePixelRatio), size, devicePixelRatio, LineDrawing::Engine));
}

void tst_LinePath::keptColumnsDrawTheSame_data()
{
    QTest::addColumn<double>("devicePixelRatio");
    QTest::newRow("dpr 1")    << 1.0;
    QTest::newRow("dpr 1.25") << 1.25;
    QTest::newRow("dpr 2")    << 2.0;
}

// One TLineColumns through a drag's views and changes of the points: wherever the columns
// found before are taken, and wherever not, the line lights the pixels of every segment.
void tst_LinePath::keptColumnsDrawTheSame()
{
    QFETCH(double, devicePixelRatio);

    const QSize size(297, 257);
    const QRectF control(QPointF(0, 0), size);
    // dense columns of uneven widths, some with NaN at their ends and one of NaN only
    const Columns columns{{120, 80, 200, 3, 150}, false, 0};
    auto [xs, ys] = ColumnPoints(columns, 300);
    for (std::size_t i = 520; i < 600; ++i)
        ys[i] = std::numeric_limits<double>::quiet_NaN();
    ys[1000] = ys[1119] = std::numeric_limits<double>::quiet_NaN();
    auto series = std::make_unique<TLineSeries>();
    AddInBlocks(*series, xs, ys);
    const TRange yExtent = series->YExtent();

    // a device pixel of x at this ratio, of the first view's span
    const double pixel = 257 / (257 * devicePixelRatio);
    enum class Change { None, OtherHeights, MorePoints, OtherSeries };
    const struct {
        const char *name;
        double xMinimum, xMaximum, yShift;
        Change change;
    } views[] = {
        {"first", 0, 257, 0, Change::None},
        {"the same again", 0, 257, 0, Change::None},
        {"a pixel right", pixel, 257 + pixel, 0, Change::None},
        {"three more right", 4 * pixel, 257 + 4 * pixel, 0, Change::None},
        {"two left", 2 * pixel, 257 + 2 * pixel, 0, Change::None},
        {"up", 2 * pixel, 257 + 2 * pixel, 7.5, Change::None},
        {"a fifth of a pixel right", 2.2 * pixel, 257 + 2.2 * pixel, 7.5, Change::None},
        {"zoomed to a tenth", 100, 125.7, 0, Change::None},
        {"a pixel right of the zoom", 100 + pixel / 10, 125.7 + pixel / 10, 0, Change::None},
        {"zoomed out past the points", -300, 600, 0, Change::None},
        {"back to the first", 0, 257, 0, Change::None},
        // the same view of other points: nothing found before may stand
        {"points rebuilt with other heights", 0, 257, 0, Change::OtherHeights},
        {"points added at the end", 0, 257, 0, Change::MorePoints},
        {"another series", 0, 257, 0, Change::OtherSeries},
    };
    TLineColumns kept;
    for (const auto &view : views) {
        switch (view.change) {
        case Change::None:
            break;
        case Change::OtherHeights:
            for (double &value : ys)
                value = -value;
            series->Clear();
            AddInBlocks(*series, xs, ys);
            break;
        case Change::MorePoints:
            series->AddPoint(299.5, yExtent.Maximum);
            break;
        case Change::OtherSeries:
            series = std::make_unique<TLineSeries>();
            AddInBlocks(*series, xs, ys);
            series->AddPoint(299.7, yExtent.Minimum);
            break;
        }
        const AxisMap x{view.xMinimum, view.xMaximum, 30, 287};
        const AxisMap y{yExtent.Minimum + view.yShift, yExtent.Maximum + view.yShift, 237, 15};
        const QImage actual = Draw(LinePath(*series, x, y, control, devicePixelRatio, kept), size, devicePixelRatio);
        const QImage expected = Draw(FullLinePath(*series, x, y, control, devicePixelRatio), size, devicePixelRatio,
                                     LineDrawing::Engine);
        if (actual != expected)
            QFAIL(qPrintable(QStringLiteral("%1: the pixels differ from those of every segment").arg(view.name)));
    }
}

void tst_LinePath::drawsInDevicePixels_data()
{
    QTest::addColumn<double>("devicePixelRatio");
    QTest::newRow("dpr 1")    << 1.0;
    QTest::newRow("dpr 1.25") << 1.25;
    QTest::newRow("dpr 1.5")  << 1.5;
    QTest::newRow("dpr 2")    << 2.0;
}

// A vertex on a pixel centre lights exactly that pixel, one pixel wide, at every ratio.
void tst_LinePath::drawsInDevicePixels()
{
    QFETCH(double, devicePixelRatio);

    const QSize size(40, 20);
    // strokes across the whole device width at every ratio, and a few past its edge
    const int width = qRound(size.width() * devicePixelRatio);
    std::vector<QPolygonF> path;
    for (int column = 1; column < width + 6; column += 3)
        path.push_back(QPolygonF{{column + 0.5, 2.5}, {column + 0.5, 8.5}});
    path.push_back(QPolygonF{{1.5, 12.5}, {width + 5.5, 12.5}});
    const QImage image = Draw(path, size, devicePixelRatio);
    QCOMPARE(image.width(), width);
    for (int column = 0; column < width; ++column) {
        const bool stroke = column % 3 == 1;
        QCOMPARE(image.pixel(column, 1) == 0xffffffff, true);
        QCOMPARE(image.pixel(column, 5) != 0xffffffff, stroke);
        QCOMPARE(image.pixel(column, 11) == 0xffffffff, true);
        QCOMPARE(image.pixel(column, 12) != 0xffffffff, column >= 1);
        QCOMPARE(image.pixel(column, 13) == 0xffffffff, true);
    }
}

void tst_LinePath::drawsEachSegmentOnItsOwn_data()
{
    QTest::addColumn<QPolygonF>("polyline");
    QTest::addColumn<double>("devicePixelRatio");

    // drawn as one polyline, each of these loses the pixel of its middle vertex
    const QPolygonF acute{{10.5, 10.5}, {1.5, 5.5}, {4.5, 7.5}};
    const QPolygonF backTurn{{6.5, 7.5}, {5.5, 6.5}, {8.5, 6.5}};
    const QPolygonF steepTurn{{9.5, 2.5}, {7.5, 1.5}, {9.5, 8.5}};
    QTest::newRow("acute turn")         << acute     << 1.0;
    QTest::newRow("acute turn, dpr 2")  << acute     << 2.0;
    QTest::newRow("turn back")          << backTurn  << 1.0;
    QTest::newRow("steep turn, dpr 1.5") << steepTurn << 1.5;
}

// The thinned path is the same picture only if a segment's pixels depend on its own two ends,
// not on the segments around it.
void tst_LinePath::drawsEachSegmentOnItsOwn()
{
    QFETCH(QPolygonF, polyline);
    QFETCH(double, devicePixelRatio);

    const QSize size(12, 12);
    const QImage drawn = Draw({polyline}, size, devicePixelRatio);
    QImage segments = drawn.copy();
    segments.fill(Qt::white);
    for (qsizetype i = 1; i < polyline.size(); ++i) {
        const QImage alone = Draw({QPolygonF{polyline[i - 1], polyline[i]}}, size, devicePixelRatio);
        for (int row = 0; row < alone.height(); ++row)
            for (int column = 0; column < alone.width(); ++column)
                if (alone.pixel(column, row) != 0xffffffff)
                    segments.setPixel(column, row, alone.pixel(column, row));
    }
    QCOMPARE(drawn, segments);
    // and every vertex lights its own pixel
    for (const QPointF &vertex : polyline)
        QCOMPARE(drawn.pixel(int(vertex.x()), int(vertex.y())) != 0xffffffff, true);
}

void tst_LinePath::reachesTheControlsEdges_data()
{
    QTest::addColumn<double>("farY");
    QTest::addColumn<double>("devicePixelRatio");

    QTest::newRow("1e9 above")           << 1e9    << 1.0;
    QTest::newRow("1e9 above, dpr 1.25") << 1e9    << 1.25;
    QTest::newRow("1e300 above, dpr 2")  << 1e300  << 2.0;
    QTest::newRow("-1e9 below")          << -1e9   << 1.0;
    QTest::newRow("-1e300 below, dpr 2") << -1e300 << 2.0;
}

// A segment to a point far outside the control runs on to the control's edge and stops there.
void tst_LinePath::reachesTheControlsEdges()
{
    QFETCH(double, farY);
    QFETCH(double, devicePixelRatio);

    TLineSeries series;
    series.AddPoint(5, 6);
    series.AddPoint(5, farY);
    const auto path = LinePath(series, XMap(0, 10), YMap(0, 12), Control, devicePixelRatio);
    for (const QPolygonF &piece : path)
        for (const QPointF &vertex : piece)
            QVERIFY(std::abs(vertex.y()) < 2 * Control.height() * devicePixelRatio);

    const QImage image = Draw(path, Control.size().toSize(), devicePixelRatio);
    // the point at 6 lies in device row 140 × ratio, in the column of x = 5 (logical 190)
    const int column = static_cast<int>(190 * devicePixelRatio);
    const int start = static_cast<int>(140 * devicePixelRatio);
    const int edge = farY > 0 ? 0 : image.height() - 1;
    for (int row = std::min(start, edge); row <= std::max(start, edge); ++row)
        QVERIFY2(image.pixel(column, row) != 0xffffffff, qPrintable(QStringLiteral("row %1").arg(row)));
    QCOMPARE(image.pixel(column - 1, (start + edge) / 2), 0xffffffffu);
    QCOMPARE(image.pixel(column + 1, (start + edge) / 2), 0xffffffffu);
}

QTEST_MAIN(tst_LinePath)
#include "tst_line_path.moc"
