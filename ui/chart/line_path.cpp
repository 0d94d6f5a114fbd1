// The series' line as drawn: the range chosen, columns thinned through the block index, clipping.
#include "line_path.h"

#include "direct_image.h"
#include "line_raster.h"
#include "line_series.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <QLineF>
#include <QList>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// Columns of more points than this are thinned through the series' index.
constexpr int ShortColumn = 8;
// Clipped pieces end this far outside the control, so their ends never show.
constexpr double ClipMarginDevicePx = 4;
// Beyond this a coordinate only says "very far out"; keeping it finite keeps the clipping
// arithmetic finite (differences of two such values stay below the double range).
constexpr double CoordinateLimit = 1e300;

// The device pixel a coordinate falls in. Qt's aliased rasteriser lights pixel c for any
// coordinate in [c, c + 1), so that is the column (or row) of a value.
double DevicePixel(double logical, double devicePixelRatio)
{
    const double device = logical * devicePixelRatio;
    if (std::isnan(device))
        return device;
    return std::floor(std::clamp(device, -CoordinateLimit, CoordinateLimit));
}

// One axis's mapping straight to device pixels, as DevicePixel(map.ToPixel(value)) but with
// the span's division done once: a repaint maps some thousands of values. Every operand is
// multiplied by a power of two chosen once for the map, so that the loop has no branch on the
// scale: 0.5 where differences from Minimum may overflow (see HalvingScale), 2^512 where the
// span is so small that its reciprocal would, else 1; scaled operands round as the plain ones
// would with no limit to the exponent. Every column and row of the line comes from here, so
// the line agrees with itself exactly; against ToPixel it may differ where a value falls
// within rounding of a pixel edge.
class DeviceAxis {
public:
    DeviceAxis(const AxisMap &map, double devicePixelRatio)
    {
        const double pixels = (map.PixelEnd - map.PixelStart) * devicePixelRatio;
        if (map.Minimum == map.Maximum || pixels == 0) {
            constant_ = true;
            middle_ = DevicePixel((map.PixelStart + map.PixelEnd) / 2, devicePixelRatio);
            return;
        }
        scale_ = HalvingScale(map.Minimum);
        // The quotient past the largest double, stored so as to be infinite also from the x87's
        // wider registers, says that the span lies below 2^-1000 or so, and so do both ends
        // (the span is at least their spacing): scaled, they stay far below overflow.
        if (!std::isfinite(AsDouble(pixels / (map.Maximum - map.Minimum))))
            scale_ = 0x1p512;
        unscale_ = 1 / scale_;   // exact, a power of two: a product where a quotient would be slower
        minimum_ = map.Minimum * scale_;
        start_ = map.PixelStart * devicePixelRatio;
        factor_ = pixels / (map.Maximum * scale_ - minimum_);
    }

    double Pixel(double value) const
    {
        if (constant_)
            return middle_;
        // a NaN passes the clamp and the floor as it is
        return std::floor(Clamp(start_ + (value * scale_ - minimum_) * factor_));
    }

    // Roughly the value at a device coordinate, as a first guess for searches; NaN when every
    // value maps to one place.
    double Value(double device) const
    {
        if (constant_)
            return std::numeric_limits<double>::quiet_NaN();
        return (minimum_ + (device - start_) / factor_) * unscale_;
    }

private:
    static double Clamp(double device)
    {
        return device < -CoordinateLimit ? -CoordinateLimit : (device > CoordinateLimit ? CoordinateLimit : device);
    }

    bool constant_ = false;
    double middle_ = 0;
    double scale_ = 1;
    double unscale_ = 1;
    double minimum_ = 0;
    double start_ = 0;
    double factor_ = 0;
};

// Vertices sit on pixel centres: an integer coordinate lies on the rasteriser's rounding edge,
// where an error of 1e-9 from the device scaling moves the line by a whole pixel.
double PixelCentre(double pixel) { return pixel + 0.5; }

// Liang–Barsky clipping of a to b against rect. Each crossing is computed from the end
// nearer to it, so an end billions of pixels out does not swamp the one inside.
bool ClipSegment(QPointF &a, QPointF &b, const QRectF &rect)
{
    const double ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
    const double dx = bx - ax, dy = by - ay;
    double enter = 0, leave = 1;
    int enterEdge = -1, leaveEdge = -1;
    const double edgeValue[4] = {rect.left(), rect.right(), rect.top(), rect.bottom()};
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - rect.left(), rect.right() - ax, ay - rect.top(), rect.bottom() - ay};
    for (int edge = 0; edge < 4; ++edge) {
        if (p[edge] == 0) {
            if (q[edge] < 0)
                return false;
            continue;
        }
        const double t = q[edge] / p[edge];
        if (p[edge] < 0) {
            if (t > enter) {
                enter = t;
                enterEdge = edge;
            }
        } else if (t < leave) {
            leave = t;
            leaveEdge = edge;
        }
    }
    if (enter > leave)
        return false;

    auto crossing = [&](int edge) {
        const double e = edgeValue[edge];
        if (edge < 2) {
            const double fromA = (e - ax) / dx;
            const double fromB = (bx - e) / dx;
            return QPointF(e, fromA <= fromB ? ay + fromA * dy : by - fromB * dy);
        }
        const double fromA = (e - ay) / dy;
        const double fromB = (by - e) / dy;
        return QPointF(fromA <= fromB ? ax + fromA * dx : bx - fromB * dx, e);
    };
    if (enterEdge >= 0)
        a = crossing(enterEdge);
    if (leaveEdge >= 0)
        b = crossing(leaveEdge);
    return true;
}

// Collects vertices, drops repeats (a zero-length segment draws nothing of its own) and cuts
// the line into pieces wherever it leaves the clip rectangle.
class PathBuilder {
public:
    PathBuilder(const QRectF &clipRect, double devicePixelRatio)
        : rect_(clipRect.left() * devicePixelRatio - ClipMarginDevicePx,
                clipRect.top() * devicePixelRatio - ClipMarginDevicePx,
                clipRect.width() * devicePixelRatio + 2 * ClipMarginDevicePx,
                clipRect.height() * devicePixelRatio + 2 * ClipMarginDevicePx)
    {
    }

    void Add(double x, double y)
    {
        if (std::isnan(x) || std::isnan(y))
            return;
        const QPointF vertex(x, y);
        if (hasLast_ && Same(vertex, last_))
            return;
        if (hasLast_) {
            const int from = Outcode(last_);
            const int to = Outcode(vertex);
            if ((from | to) == 0) {
                // wholly inside: the common case, and no division
                if (piece_.isEmpty())
                    piece_.append(last_);
                piece_.append(vertex);
            } else if ((from & to) != 0) {
                EndPiece();  // wholly beyond one edge
            } else {
                AddClipped(vertex);
            }
        }
        last_ = vertex;
        hasLast_ = true;
        ++vertices_;
    }

    // Room for this many vertices in the first piece, so that it does not regrow.
    void Reserve(qsizetype vertices) { piece_.reserve(vertices); }

    std::vector<QPolygonF> Finish()
    {
        // a lone vertex is the whole line when only one point is drawn
        if (vertices_ == 1 && rect_.contains(last_))
            piece_.append(last_);
        EndPiece();
        return std::move(pieces_);
    }

private:
    // Exact: vertices on pixel centres are equal or at least half a pixel apart, and QPointF's
    // own comparison is fuzzy.
    static bool Same(const QPointF &a, const QPointF &b) { return a.x() == b.x() && a.y() == b.y(); }

    // Which sides of the clip rectangle a vertex lies beyond, one bit a side.
    int Outcode(const QPointF &point) const
    {
        return (point.x() < rect_.left() ? 1 : 0) | (point.x() > rect_.right() ? 2 : 0)
               | (point.y() < rect_.top() ? 4 : 0) | (point.y() > rect_.bottom() ? 8 : 0);
    }

    void AddClipped(const QPointF &vertex)
    {
        QPointF a = last_, b = vertex;
        if (!ClipSegment(a, b, rect_)) {
            EndPiece();
            return;
        }
        if (piece_.isEmpty() || !Same(a, piece_.last())) {
            EndPiece();
            piece_.append(a);
        }
        if (!Same(b, piece_.last()))
            piece_.append(b);
        if (!Same(b, vertex))
            EndPiece();
    }

    void EndPiece()
    {
        if (!piece_.isEmpty())
            pieces_.push_back(std::move(piece_));
        piece_ = QPolygonF();
    }

    QRectF rect_;
    QPointF last_;
    bool hasLast_ = false;
    int vertices_ = 0;
    QPolygonF piece_;
    std::vector<QPolygonF> pieces_;
};

// The points the drawing rules choose: [First, Last] of the series, and the height of the
// entry at the axis's left end when First is not the series' first point.
struct DrawnRange {
    int First = 0;
    int Last = -1;
    bool HasEntry = false;
    double EntryY = 0;
};

DrawnRange ChooseDrawnRange(const TLineSeries &series, const AxisMap &xMap)
{
    DrawnRange range;
    const int count = series.Count();
    const double *x = series.XData();
    const double *y = series.YData();
    range.First = series.LowerBound(xMap.Minimum, 0, count);
    if (range.First == count)
        return range;  // every point lies left of the range
    range.Last = std::min(series.LowerBound(xMap.Maximum, range.First, count), count - 1);
    if (range.First > 0) {
        // interpolate in values, then map; x1 - x0 and y1 - y0 may exceed the double range,
        // and are then taken in halves (see HalvingScale): stored, so that past the largest
        // double they are infinite also from the x87's wider registers
        const int before = range.First - 1;
        const double x0 = x[before], x1 = x[range.First], y0 = y[before], y1 = y[range.First];
        const double xScale = std::isfinite(AsDouble(x1 - x0)) ? 1.0 : 0.5;
        const double yScale = std::isfinite(AsDouble(y1 - y0)) ? 1.0 : 0.5;
        const double t = (xMap.Minimum * xScale - x0 * xScale) / (x1 * xScale - x0 * xScale);
        range.EntryY = (y0 * yScale + t * (y1 * yScale - y0 * yScale)) / yScale;
        range.HasEntry = true;
    }
    return range;
}

class DeviceMapper {
public:
    DeviceMapper(const TLineSeries &series, const AxisMap &x, const AxisMap &y, double devicePixelRatio)
        : x_(series.XData()), y_(series.YData()), xMap_(x), columns_(x, devicePixelRatio), rows_(y, devicePixelRatio),
          devicePixelRatio_(devicePixelRatio)
    {
    }

    // Every column, of a point or of a bound, comes from this one function, so the columns
    // found by searching agree exactly with those of the vertices.
    double ColumnOf(double value) const { return columns_.Pixel(value); }
    double ColumnStart(double column) const { return columns_.Value(column); }
    double Column(int index) const { return ColumnOf(x_[index]); }
    double Row(double value) const { return rows_.Pixel(value); }

    // The least x that lies right of `column`, given a value `left` in a column at most
    // `column` and a value `right` further right. The search keeps to [left, right], values of
    // points, rather than all doubles, so it maps no value far outside theirs.
    double ColumnBound(double column, double left, double right) const;

    void AddPoint(PathBuilder &path, int index) const
    {
        path.Add(PixelCentre(Column(index)), PixelCentre(Row(y_[index])));
    }

    void AddPointInColumn(PathBuilder &path, int index, double column) const
    {
        path.Add(PixelCentre(column), PixelCentre(Row(y_[index])));
    }

    void AddEntry(PathBuilder &path, const DrawnRange &range) const
    {
        if (range.HasEntry)
            path.Add(PixelCentre(DevicePixel(xMap_.PixelStart, devicePixelRatio_)), PixelCentre(Row(range.EntryY)));
    }

private:
    const double *x_;
    const double *y_;
    AxisMap xMap_;
    DeviceAxis columns_;
    DeviceAxis rows_;
    double devicePixelRatio_;
};

// Doubles in order as integers: consecutive keys are neighbouring doubles, so a bisection
// over keys ends on the exact double where a rounded mapping changes.
std::int64_t OrderedKey(double value)
{
    const auto bits = std::bit_cast<std::int64_t>(value);
    return bits >= 0 ? bits : -(bits & std::numeric_limits<std::int64_t>::max());
}

double FromOrderedKey(std::int64_t key)
{
    return key >= 0 ? std::bit_cast<double>(key)
                    : std::bit_cast<double>(-key | std::numeric_limits<std::int64_t>::min());
}

// Steps between two keys, as unsigned: the full range of keys exceeds that of int64.
std::uint64_t KeyDistance(std::int64_t low, std::int64_t high)
{
    return static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
}

std::int64_t KeyOffset(std::int64_t key, std::uint64_t steps, bool up)
{
    const auto base = static_cast<std::uint64_t>(key);
    return static_cast<std::int64_t>(up ? base + steps : base - steps);
}

double DeviceMapper::ColumnBound(double column, double left, double right) const
{
    auto isRight = [&](std::int64_t key) { return ColumnOf(FromOrderedKey(key)) > column; };
    std::int64_t low = OrderedKey(left);    // not right of the column
    std::int64_t high = OrderedKey(right);  // right of it

    // The inverse mapping lands within a few doubles of the bound; gallop out from there until
    // the bound is bracketed, then bisect.
    const double guess = ColumnStart(column + 1);
    if (!std::isnan(guess)) {
        const std::int64_t start = std::clamp(OrderedKey(guess), low, high);
        const bool startIsRight = isRight(start);
        (startIsRight ? high : low) = start;
        for (std::uint64_t step = 1; step < KeyDistance(low, high); step *= 2) {
            const std::int64_t probe = KeyOffset(start, step, !startIsRight);
            if (startIsRight ? !(probe > low) : !(probe < high))
                break;
            const bool probeIsRight = isRight(probe);
            (probeIsRight ? high : low) = probe;
            if (probeIsRight != startIsRight)
                break;
            // Points of both signs far from zero lie more than 2^63 keys apart, and the next
            // doubling would wrap the step to zero and leave the probe standing at start.
            if (step > std::numeric_limits<std::uint64_t>::max() / 2)
                break;
        }
    }
    while (KeyDistance(low, high) > 1) {
        const std::int64_t middle = KeyOffset(low, KeyDistance(low, high) / 2, true);
        (isRight(middle) ? high : low) = middle;
    }
    return FromOrderedKey(high);
}

// Where the segments may be written straight into the image the painter draws on: the pixels
// there, their row length, the offset from the path's device pixels to the image's, the clip
// and the pixel value. Only for the one case whose pixels RasterizeLine was found to match.
struct DirectTarget {
    std::uint32_t *Pixels = nullptr;
    std::ptrdiff_t Stride = 0;
    int OffsetX = 0;
    int OffsetY = 0;
    QRect Image;
    QRect Clip;
    std::uint32_t Pixel = 0;
};

bool IsWholeInt(double value) { return std::floor(value) == value && std::abs(value) < (1 << 24); }

// A clip path that is one rectangle on whole pixels, as a rectangle clip gives.
std::optional<QRect> PixelRect(const QPainterPath &path)
{
    const QRectF bounds = path.boundingRect();
    if (path.elementCount() < 4 || path.elementCount() > 5 || !IsWholeInt(bounds.left()) || !IsWholeInt(bounds.top())
        || !IsWholeInt(bounds.right()) || !IsWholeInt(bounds.bottom()))
        return std::nullopt;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type != (i == 0 ? QPainterPath::MoveToElement : QPainterPath::LineToElement)
            || (e.x != bounds.left() && e.x != bounds.right()) || (e.y != bounds.top() && e.y != bounds.bottom()))
            return std::nullopt;
    }
    return QRect(QPoint(int(bounds.left()), int(bounds.top())), QPoint(int(bounds.right()) - 1, int(bounds.bottom()) - 1));
}

// The painter's state is that of DrawLinePath: its pen set, the transform to device pixels.
std::optional<DirectTarget> FindDirectTarget(const QPainter &painter, const QColor &colour)
{
    DirectTarget target;
    QImage *const image = DirectImage(painter, target.Clip);
    if (!image)
        return std::nullopt;
    const QImage::Format format = image->format();
    if (!RasterizeLineMatchesEngine(format))
        return std::nullopt;
    // opaque, and exactly an 8-bit colour, so that the engine stores this very value
    const QRgb rgb = colour.rgba();
    if (!colour.isValid() || qAlpha(rgb) != 255 || colour.rgba64() != QRgba64::fromArgb32(rgb))
        return std::nullopt;
    // device pixels of the path to the image's: a whole-pixel shift, as a widget's redirection
    // into its window's backing store gives, and nothing else
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxTranslate || device.m11() != 1 || device.m22() != 1
        || !IsWholeInt(device.dx()) || !IsWholeInt(device.dy()))
        return std::nullopt;

    target.OffsetX = int(device.dx());
    target.OffsetY = int(device.dy());
    target.Image = image->rect();
    if (painter.hasClipping()) {
        const std::optional<QRect> clip = PixelRect(painter.clipPath());
        if (!clip)
            return std::nullopt;
        target.Clip &= clip->translated(target.OffsetX, target.OffsetY);
    }
    target.Pixels = reinterpret_cast<std::uint32_t *>(image->bits());
    target.Stride = image->bytesPerLine() / 4;
    target.Pixel = rgb;
    return target;
}

// The device pixel whose centre a path coordinate is, when it is one.
bool CentredPixel(double coordinate, int offset, int &pixel)
{
    // asked of every segment: a truncating conversion, where floor may be a call into the library
    const double p = coordinate - 0.5;
    if (!(std::abs(p) < (1 << 24)))
        return false;
    const int whole = int(p);
    if (double(whole) != p)
        return false;
    pixel = whole + offset;
    return true;
}

} // namespace

std::vector<QPolygonF> FullLinePath(const TLineSeries &series, const AxisMap &x, const AxisMap &y,
                                    const QRectF &clipRect, double devicePixelRatio)
{
    const DrawnRange range = ChooseDrawnRange(series, x);
    const DeviceMapper mapper(series, x, y, devicePixelRatio);
    PathBuilder path(clipRect, devicePixelRatio);
    if (range.Last >= range.First) {
        mapper.AddEntry(path, range);
        for (int i = range.First; i <= range.Last; ++i)
            mapper.AddPoint(path, i);
    }
    return path.Finish();
}

namespace {

using TColumn = TLineColumns::TColumn;

// All vertices of a dense column share its x, so the segments inside it are vertical and, each
// lighting both its end pixels, cover exactly [lowest, highest]: first, both extremes and last
// draw the same pixels. The segments into and out of the column run between the same points as
// before.
void AddDenseColumn(PathBuilder &path, const DeviceMapper &mapper, double column, const TColumn &found)
{
    if (!found.HasY)
        return;
    const double rowA = mapper.Row(found.Minimum);
    const double rowB = mapper.Row(found.Maximum);
    const double centre = PixelCentre(column);
    path.Add(centre, PixelCentre(mapper.Row(found.FirstY)));
    path.Add(centre, PixelCentre(std::min(rowA, rowB)));
    path.Add(centre, PixelCentre(std::max(rowA, rowB)));
    path.Add(centre, PixelCentre(mapper.Row(found.LastY)));
}

// The thinned line; with Keeping, the dense columns `kept` by the LinePath before (not empty)
// are taken where they still hold, and with `found`, this one's are kept for the next. A path
// with none kept (a thousand points on the window's chart have no dense column) runs the loop
// compiled without them: with their checks in it, it was measurably slower.
template <bool Keeping>
std::vector<QPolygonF> ThinnedPath(const TLineSeries &series, const AxisMap &x, const AxisMap &y,
                                   const QRectF &clipRect, double devicePixelRatio,
                                   const std::vector<TColumn> *kept, std::vector<TColumn> *found)
{
    // columns are found by searching x, which needs x to map left to right
    if (!(x.PixelEnd >= x.PixelStart) || !(x.Maximum >= x.Minimum))
        return FullLinePath(series, x, y, clipRect, devicePixelRatio);

    const DrawnRange range = ChooseDrawnRange(series, x);
    const DeviceMapper mapper(series, x, y, devicePixelRatio);
    PathBuilder path(clipRect, devicePixelRatio);
    if (range.Last < range.First)
        return path.Finish();
    // at most four vertices a column of the control, and the entry
    const auto columns = static_cast<qsizetype>(std::clamp(clipRect.width() * devicePixelRatio, 0.0, 1e5));
    path.Reserve(std::min<qsizetype>(4 * columns + 8, range.Last - range.First + 2));
    mapper.AddEntry(path, range);

    const double *const xs = series.XData();
    const double *const ys = series.YData();
    const int end = range.Last + 1;
    const double lastColumn = mapper.Column(range.Last);
    int i = range.First;
    double column = mapper.Column(i);
    // points in the last dense column, the guess for the next one's; none before the first
    int denseWidth = 0;
    // the kept columns not yet passed
    const TColumn *keptAt = Keeping ? kept->data() : nullptr;
    const TColumn *const keptEnd = Keeping ? keptAt + kept->size() : nullptr;
    while (i < end) {
        // i is the first point of its column. A column found before that starts here, and whose
        // end the columns of the points either side of it still confirm, is the same column:
        // x ascends, and so do the columns of its points. Its points need not be read again.
        if (Keeping && keptAt) {
            while (keptAt != keptEnd && keptAt->Start < i)
                ++keptAt;
            if (keptAt == keptEnd) {
                keptAt = nullptr;
            } else if (keptAt->Start == i) {
                const TColumn &before = *keptAt;
                double nextColumn = column;
                if (before.End < end && mapper.ColumnOf(before.LastX) == column
                    && (nextColumn = mapper.ColumnOf(before.EndX)) != column) {
                    AddDenseColumn(path, mapper, column, before);
                    found->push_back(before);
                    denseWidth = before.End - before.Start;
                    i = before.End;
                    column = nextColumn;
                    continue;
                }
            }
        }
        // A column of a few points is drawn as it is: mapping them costs less than searching.
        if (i + ShortColumn >= end || mapper.Column(i + ShortColumn) != column) {
            double next = column;
            do {
                mapper.AddPointInColumn(path, i, column);
                if (++i < end)
                    next = mapper.Column(i);
            } while (i < end && next == column);
            column = next;
            continue;
        }
        int next = end;
        double nextColumn = lastColumn;
        if (lastColumn != column) {
            // The inverse mapping finds the column's end within rounding, and the columns of the
            // points either side confirm it; only a point within rounding of the edge needs the
            // exact bound.
            const double guess = mapper.ColumnStart(column + 1);
            const int from = i + ShortColumn + 1;
            next = std::isnan(guess) ? end
                   : denseWidth > 0  ? series.LowerBoundNear(guess, from, end, i + denseWidth)
                                     : series.LowerBound(guess, from, end);
            if (next == end || mapper.Column(next - 1) != column || (nextColumn = mapper.Column(next)) == column) {
                const double bound = mapper.ColumnBound(column, series.X(i), series.X(range.Last));
                next = series.LowerBoundNear(bound, from, end, next);
                nextColumn = mapper.Column(next);
            }
        }
        denseWidth = next - i;

        TColumn dense{.Start = i, .End = next};
        int first = i;
        while (first < next && std::isnan(ys[first]))
            ++first;
        int last = next - 1;
        while (last > first && std::isnan(ys[last]))
            --last;
        if (first < next) {
            const TRange values = series.YRange(first, last + 1);
            dense.HasY = true;
            dense.FirstY = ys[first];
            dense.LastY = ys[last];
            dense.Minimum = values.Minimum;
            dense.Maximum = values.Maximum;
        }
        AddDenseColumn(path, mapper, column, dense);
        // a column cut off by the end of the drawn range may go on in the next path
        if (found && next < end) {
            dense.LastX = xs[next - 1];
            dense.EndX = xs[next];
            found->push_back(dense);
        }
        i = next;
        column = nextColumn;
    }
    return path.Finish();
}

} // namespace

std::vector<QPolygonF> LinePath(const TLineSeries &series, const AxisMap &x, const AxisMap &y,
                                const QRectF &clipRect, double devicePixelRatio)
{
    return ThinnedPath<false>(series, x, y, clipRect, devicePixelRatio, nullptr, nullptr);
}

std::vector<QPolygonF> LinePath(const TLineSeries &series, const AxisMap &x, const AxisMap &y,
                                const QRectF &clipRect, double devicePixelRatio, TLineColumns &columns)
{
    if (columns.series_ != &series || columns.pointChanges_ != series.PointChanges()) {
        columns.series_ = &series;
        columns.pointChanges_ = series.PointChanges();
        columns.kept_.clear();
    }
    columns.found_.clear();
    auto path = columns.kept_.empty()
                    ? ThinnedPath<false>(series, x, y, clipRect, devicePixelRatio, nullptr, &columns.found_)
                    : ThinnedPath<true>(series, x, y, clipRect, devicePixelRatio, &columns.kept_, &columns.found_);
    columns.kept_.swap(columns.found_);
    return path;
}

void DrawLinePath(QPainter &painter, const std::vector<QPolygonF> &devicePolylines, const QColor &colour,
                  double devicePixelRatio, LineDrawing drawing)
{
    painter.save();
    // resetTransform() alone still leaves the device's own scaling by its pixel ratio in
    // place; undoing it through the world transform gives device pixels
    painter.resetTransform();
    painter.scale(1 / devicePixelRatio, 1 / devicePixelRatio);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Square caps: an aliased segment then lights both its end pixels, so segments drawn on
    // their own meet without gaps and a vertical run covers exactly the rows it spans.
    QPen pen(colour, 1, Qt::SolidLine, Qt::SquareCap);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Each segment on its own, not as polylines: the rasteriser moves the pixels of a polyline's
    // segment by the direction of the one before, so the picture would hang on which vertices
    // lie between, and thinning a column would change it. Alone, a segment's pixels depend on
    // its two ends only. A run of vertical segments on one x lights exactly the pixels of the
    // one segment over their whole extent, which is drawn instead: a dense column goes up and
    // down many times, and painting its pixels once is most of the saving. A lone vertex is
    // a line of no length and adds nothing.
    //
    // Into a 32-bit image on a plain rectangle clip, segments between pixel centres that stay in
    // the image are written directly, where this engine was found to light the very pixels
    // RasterizeLine does: its set-up and spans cost most of a repaint. The rest are left to the
    // engine; the colour is opaque, so the order in which pixels are written does not matter.
    const std::optional<DirectTarget> target =
        drawing == LineDrawing::DirectWhereItMatches ? FindDirectTarget(painter, colour) : std::nullopt;
    QList<QLineF> segments;
    if (!target) {
        qsizetype vertices = 0;
        for (const QPolygonF &piece : devicePolylines)
            vertices += piece.size();
        segments.reserve(vertices);   // at most one segment a vertex: no regrowth while they are made
    }
    auto draw = [&](const QLineF &segment) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (target && CentredPixel(segment.x1(), target->OffsetX, x0) && CentredPixel(segment.y1(), target->OffsetY, y0)
            && CentredPixel(segment.x2(), target->OffsetX, x1) && CentredPixel(segment.y2(), target->OffsetY, y1)
            && target->Image.contains(x0, y0) && target->Image.contains(x1, y1) && (x0 != x1 || y0 != y1))
            RasterizeLine(target->Pixels, target->Stride, target->Clip, x0, y0, x1, y1, target->Pixel);
        else
            segments.append(segment);
    };
    for (const QPolygonF &piece : devicePolylines) {
        qsizetype i = 0;
        while (i + 1 < piece.size()) {
            const double x = piece[i].x();
            if (piece[i + 1].x() != x) {
                draw(QLineF(piece[i], piece[i + 1]));
                ++i;
                continue;
            }
            double low = piece[i].y();
            double high = low;
            qsizetype end = i + 1;
            for (; end < piece.size() && piece[end].x() == x; ++end) {
                low = std::min(low, piece[end].y());
                high = std::max(high, piece[end].y());
            }
            draw(QLineF(x, low, x, high));
            i = end - 1;
        }
    }
    if (!segments.isEmpty())
        painter.drawLines(segments);
    painter.restore();
}
