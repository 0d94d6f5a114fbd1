#include "line_path.h"
#include "line_raster.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

using Polylines = QList<QPolygonF>;
using Segment = std::array<int, 4>;  // x0, y0, x1, y1 in device pixels

namespace {

constexpr QRgb White = 0xffffffff;
constexpr QRgb Engine = 0xffff0000;
constexpr QRgb Ours = 0xff0000ff;

QPen LinePen(const QColor &colour)
{
    QPen pen(colour, 1, Qt::SolidLine, Qt::SquareCap);
    pen.setCosmetic(true);
    return pen;
}

// Compares RasterizeLine with the engine one segment at a time on one white image: the engine
// draws the segment in one colour, and must light one pixel a step along the major axis; ours
// is written over it in another, and the two agree when no pixel of the engine's is left and
// ours lit as many. Only a band along the segment is looked at and cleared, two pixels either
// side of the ideal line and past its ends, so a sweep of a million segments stays affordable;
// a pixel lit outside every band stays on the image for Strays() to find.
class TSegmentComparison {
public:
    explicit TSegmentComparison(QSize size) : image_(size, QImage::Format_RGB32)
    {
        image_.fill(White);
        painter_.begin(&image_);
        painter_.setPen(LinePen(QColor::fromRgb(Engine)));
        pixels_ = reinterpret_cast<QRgb *>(image_.bits());
        stride_ = image_.bytesPerLine() / 4;
    }

    bool Same(const Segment &s)
    {
        const auto [x0, y0, x1, y1] = s;
        painter_.drawLine(QLineF(x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5));
        qsizetype engineLit = 0;
        VisitBand(s, [&](QRgb &pixel) { engineLit += pixel == Engine; });
        RasterizeLine(pixels_, stride_, image_.rect(), x0, y0, x1, y1, Ours);
        qsizetype engineLeft = 0, ours = 0;
        VisitBand(s, [&](QRgb &pixel) {
            engineLeft += pixel == Engine;
            ours += pixel == Ours;
            pixel = White;
        });
        ++compared_;
        const int major = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        return engineLit == major + 1 && engineLeft == 0 && ours == major + 1;
    }

    // What was lit outside the bands, by either side: empty when nothing was.
    QString Strays() const
    {
        qsizetype count = 0;
        QPoint first;
        for (int y = 0; y < image_.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image_.constScanLine(y));
            for (int x = 0; x < image_.width(); ++x)
                if (row[x] != White && count++ == 0)
                    first = QPoint(x, y);
        }
        return count == 0 ? QString()
                          : QStringLiteral("%1 pixels lit outside the segments' bands, first at (%2, %3), %4")
                                .arg(count).arg(first.x()).arg(first.y())
                                .arg(image_.pixel(first) == Engine ? QStringLiteral("the engine's") : QStringLiteral("ours"));
    }

    qsizetype Compared() const { return compared_; }
    QSize Size() const { return image_.size(); }

private:
    // Each pixel of the image within two of the ideal line across the major axis, from two
    // before the first end to two past the last.
    template <class Visit>
    void VisitBand(const Segment &s, Visit &&visit)
    {
        const auto [x0, y0, x1, y1] = s;
        const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
        const int from = steep ? y0 : x0, to = steep ? y1 : x1;
        const int across0 = steep ? x0 : y0, across1 = steep ? x1 : y1;
        const double slope = from == to ? 0 : double(across1 - across0) / (to - from);
        const int lowest = std::min(from, to), highest = std::max(from, to);
        const int majorEnd = steep ? image_.height() - 1 : image_.width() - 1;
        const int acrossEnd = steep ? image_.width() - 1 : image_.height() - 1;
        for (int along = std::max(lowest - 2, 0); along <= std::min(highest + 2, majorEnd); ++along) {
            const int centre = int(std::lround(across0 + (std::clamp(along, lowest, highest) - from) * slope));
            for (int across = std::max(centre - 2, 0); across <= std::min(centre + 2, acrossEnd); ++across)
                visit(steep ? Pixel(across, along) : Pixel(along, across));
        }
    }

    QRgb &Pixel(int x, int y) { return pixels_[y * stride_ + x]; }

    QImage image_;
    QPainter painter_;
    QRgb *pixels_ = nullptr;
    qsizetype stride_ = 0;
    qsizetype compared_ = 0;
};

QString Describe(const Segment &s)
{
    return QStringLiteral("(%1, %2) to (%3, %4)").arg(s[0]).arg(s[1]).arg(s[2]).arg(s[3]);
}

// The engine's drawing of the same segments, as DrawLinePath had it before it drew any itself:
// each segment on its own, a vertical run as one.
void DrawWithEngine(QPainter &painter, const std::vector<QPolygonF> &path, const QColor &colour, double ratio)
{
    QList<QLineF> segments;
    for (const QPolygonF &piece : path) {
        qsizetype i = 0;
        while (i + 1 < piece.size()) {
            const double x = piece[i].x();
            qsizetype end = i + 1;
            double low = piece[i].y(), high = low;
            for (; end < piece.size() && piece[end].x() == x; ++end) {
                low = std::min(low, piece[end].y());
                high = std::max(high, piece[end].y());
            }
            segments.append(end == i + 1 ? QLineF(piece[i], piece[i + 1]) : QLineF(x, low, x, high));
            i = end == i + 1 ? i + 1 : end - 1;
        }
    }
    painter.save();
    painter.resetTransform();
    painter.scale(1 / ratio, 1 / ratio);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(LinePen(colour));
    painter.drawLines(segments);
    painter.restore();
}

// Random polylines on pixel centres over and around an area of the given size: a zigzag of
// short, long, flat, steep and vertical segments, some reaching far outside.
std::vector<QPolygonF> RandomPath(QSize size, unsigned seed, int vertices = 400)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(-40, size.width() + 40), y(-40, size.height() + 40), small(-6, 6);
    std::uniform_int_distribution<int> kind(0, 9);
    std::vector<QPolygonF> path(3);
    for (QPolygonF &piece : path) {
        QPoint at(x(random), y(random));
        for (int i = 0; i < vertices; ++i) {
            // as LinePath gives them: no vertex twice in a row
            if (piece.isEmpty() || piece.last() != QPointF(at) + QPointF(0.5, 0.5))
                piece.append(QPointF(at) + QPointF(0.5, 0.5));
            switch (kind(random)) {
            case 0: at = QPoint(x(random), y(random)); break;
            case 1: at.ry() += small(random); break;  // vertical
            default: at += QPoint(small(random), small(random)); break;
            }
            at.setX(std::clamp(at.x(), -40, size.width() + 40));
            at.setY(std::clamp(at.y(), -40, size.height() + 40));
        }
    }
    return path;
}

// A widget drawing a path through DrawLinePath or through the engine.
class TLineWidget : public QWidget {
public:
    TLineWidget(std::vector<QPolygonF> path, bool ours, QWidget *parent)
        : QWidget(parent), path_(std::move(path)), ours_(ours)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QColor Colour = Qt::darkGreen;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const double ratio = painter.deviceTransform().m11();
        if (ours_)
            DrawLinePath(painter, path_, Colour, ratio);
        else
            DrawWithEngine(painter, path_, Colour, ratio);
    }

private:
    std::vector<QPolygonF> path_;
    bool ours_;
};

} // namespace

Q_DECLARE_METATYPE(QImage::Format)

class tst_LineRaster : public QObject {
    Q_OBJECT

private slots:
    void matchesEngineOnShortSegments_data();
    void matchesEngineOnShortSegments();
    void matchesEngineOnLongSegments();
    void drawsEnginePixels_data();
    void drawsEnginePixels();
    void drawsEnginePixelsInWidget_data();
    void drawsEnginePixelsInWidget();
};

void tst_LineRaster::matchesEngineOnShortSegments_data()
{
    QTest::addColumn<QPoint>("start");
    // within an image of 701 × 651; every segment of up to 300 pixels a side from the start
    // whose far end lies in the image too
    QTest::newRow("middle") << QPoint(350, 320);
    QTest::newRow("odd, even") << QPoint(301, 300);
    QTest::newRow("top left corner") << QPoint(0, 0);
    QTest::newRow("bottom right corner") << QPoint(700, 650);
    QTest::newRow("right edge") << QPoint(700, 299);
}

void tst_LineRaster::matchesEngineOnShortSegments()
{
    QFETCH(QPoint, start);
    TSegmentComparison comparison(QSize(701, 651));
    const QRect image(QPoint(0, 0), comparison.Size());
    qsizetype different = 0;
    QString first;
    for (int dx = -300; dx <= 300; ++dx) {
        for (int dy = -300; dy <= 300; ++dy) {
            const Segment s{start.x(), start.y(), start.x() + dx, start.y() + dy};
            if ((dx == 0 && dy == 0) || !image.contains(s[2], s[3]))
                continue;
            if (!comparison.Same(s) && different++ == 0)
                first = Describe(s);
        }
    }
    QVERIFY2(different == 0, qPrintable(QStringLiteral("%1 of %2 differ, first %3")
                                            .arg(different).arg(comparison.Compared()).arg(first)));
    const QString strays = comparison.Strays();
    QVERIFY2(strays.isEmpty(), qPrintable(strays));
    QVERIFY(comparison.Compared() > 80'000);
}

void tst_LineRaster::matchesEngineOnLongSegments()
{
    // a screen of 8K at its full size: segments up to its diagonal, which fixed-point stepping
    // drifts along, and ends on its edges
    TSegmentComparison comparison(QSize(7680, 4320));
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> x(0, 7679), y(0, 4319), edge(0, 3), length(1000, 8000);
    std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
    qsizetype different = 0;
    QString first;
    for (int i = 0; i < 400; ++i) {
        Segment s{x(random), y(random), 0, 0};
        if (i % 2 == 0) {
            // from one end, a given length in a random direction, kept to the image
            const double a = angle(random);
            const int l = length(random);
            s[2] = std::clamp(int(std::lround(s[0] + l * std::cos(a))), 0, 7679);
            s[3] = std::clamp(int(std::lround(s[1] + l * std::sin(a))), 0, 4319);
        } else {
            // from an edge of the image to anywhere
            switch (edge(random)) {
            case 0: s[0] = 0; break;
            case 1: s[0] = 7679; break;
            case 2: s[1] = 0; break;
            default: s[1] = 4319; break;
            }
            s[2] = x(random);
            s[3] = y(random);
        }
        if (s[0] == s[2] && s[1] == s[3])
            continue;
        if (!comparison.Same(s) && different++ == 0)
            first = Describe(s);
    }
    QVERIFY2(different == 0, qPrintable(QStringLiteral("%1 of %2 differ, first %3")
                                            .arg(different).arg(comparison.Compared()).arg(first)));
    const QString strays = comparison.Strays();
    QVERIFY2(strays.isEmpty(), qPrintable(strays));
}

void tst_LineRaster::drawsEnginePixels_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QVariant>("clip");  // a path, a rectangle or a region
    QTest::addColumn<unsigned>("seed");

    const QVariant none;
    const QVariant rect = QRect(31, 17, 190, 143);
    QPainterPath rectPath;
    rectPath.addRect(31, 17, 190, 143);
    QPainterPath fractional;
    fractional.addRect(30.5, 17.25, 190, 143.5);
    QPainterPath ellipse;
    ellipse.addEllipse(20, 10, 230, 180);
    const QRegion twoRects = QRegion(10, 10, 100, 90) + QRegion(120, 40, 100, 120);
    const QColor red = Qt::red;

    QTest::newRow("RGB32") << QImage::Format_RGB32 << 1.0 << red << none << 1u;
    QTest::newRow("ARGB32") << QImage::Format_ARGB32 << 1.0 << red << none << 2u;
    QTest::newRow("ARGB32 premultiplied") << QImage::Format_ARGB32_Premultiplied << 1.0 << red << none << 3u;
    QTest::newRow("RGB32, ratio 2") << QImage::Format_RGB32 << 2.0 << red << none << 4u;
    QTest::newRow("RGB32, ratio 1.5") << QImage::Format_RGB32 << 1.5 << red << none << 5u;
    QTest::newRow("clip rectangle") << QImage::Format_RGB32 << 1.0 << red << rect << 6u;
    QTest::newRow("clip rectangle as a path") << QImage::Format_RGB32 << 1.0 << red << QVariant::fromValue(rectPath) << 14u;
    QTest::newRow("clip region of one rectangle") << QImage::Format_ARGB32 << 1.0 << red
                                                  << QVariant::fromValue(QRegion(12, 30, 200, 100)) << 15u;
    QTest::newRow("clip rectangle, ratio 2") << QImage::Format_ARGB32_Premultiplied << 2.0 << red << rect << 7u;
    // the engine's own drawing
    QTest::newRow("clip rectangle off the pixels") << QImage::Format_RGB32 << 1.0 << red << QVariant::fromValue(fractional) << 8u;
    QTest::newRow("clip ellipse") << QImage::Format_RGB32 << 1.0 << red << QVariant::fromValue(ellipse) << 9u;
    QTest::newRow("clip region of two rectangles") << QImage::Format_RGB32 << 1.0 << red << QVariant::fromValue(twoRects) << 16u;
    QTest::newRow("RGB16") << QImage::Format_RGB16 << 1.0 << red << rect << 10u;
    QTest::newRow("RGBA8888") << QImage::Format_RGBA8888 << 1.0 << red << none << 11u;
    QTest::newRow("translucent colour") << QImage::Format_RGB32 << 1.0 << QColor(255, 0, 0, 128) << none << 12u;
    QTest::newRow("16-bit colour") << QImage::Format_RGB32 << 1.0 << QColor::fromRgba64(0x1234, 0x5678, 0x9abc) << none
                                   << 13u;
}

// DrawLinePath on an image gives the engine's own pixels, with whatever clip the painter has
// and with segments crossing the image's edges, whether it writes them itself or not.
void tst_LineRaster::drawsEnginePixels()
{
    QFETCH(QImage::Format, format);
    QFETCH(double, ratio);
    QFETCH(QColor, colour);
    QFETCH(QVariant, clip);
    QFETCH(unsigned, seed);

    const QSize logical(271, 203);
    const auto path = RandomPath(logical * ratio, seed);
    auto draw = [&](bool ours) {
        QImage image(logical * ratio, format);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        if (clip.typeId() == QMetaType::QRect)
            painter.setClipRect(clip.toRect());
        else if (clip.typeId() == QMetaType::QRegion)
            painter.setClipRegion(clip.value<QRegion>());
        else if (clip.typeId() == qMetaTypeId<QPainterPath>())
            painter.setClipPath(clip.value<QPainterPath>());
        // a transform left behind must not matter
        painter.translate(5, 9);
        if (ours)
            DrawLinePath(painter, path, colour, ratio);
        else
            DrawWithEngine(painter, path, colour, ratio);
        return image;
    };
    const QImage expected = draw(false);
    QCOMPARE(draw(true), expected);
    QImage blank(expected.size(), format);
    blank.setDevicePixelRatio(ratio);
    blank.fill(Qt::white);
    QVERIFY(expected != blank);
}

void tst_LineRaster::drawsEnginePixelsInWidget_data()
{
    QTest::addColumn<QRect>("update");

    QTest::newRow("whole widget") << QRect();
    QTest::newRow("part of it") << QRect(40, 23, 101, 77);
}

// In a shown window the painter draws into the window's backing store, shifted by the widget's
// place in it and clipped to what is updated: a widget drawing through DrawLinePath shows the
// same pixels as one drawing through the engine.
void tst_LineRaster::drawsEnginePixelsInWidget()
{
    QFETCH(QRect, update);

    const QSize size(297, 257);
    const auto path = RandomPath(size, 77);
    auto show = [&](bool ours) {
        auto window = std::make_unique<QWidget>();
        window->resize(size + QSize(60, 40));
        auto *line = new TLineWidget(path, ours, window.get());
        line->setGeometry(QRect(QPoint(23, 11), size));
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return QImage();
        if (!update.isNull()) {
            // only the update's pixels take the new colour
            line->Colour = Qt::magenta;
            line->repaint(update);
        }
        return window->screen()->grabWindow(window->winId()).toImage();
    };
    const QImage expected = show(false);
    QVERIFY(!expected.isNull());
    QCOMPARE(show(true), expected);
}

QTEST_MAIN(tst_LineRaster)
#include "tst_line_raster.moc"
