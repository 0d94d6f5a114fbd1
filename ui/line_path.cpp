#include "line_path.h"

#include "line_series.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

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
        if (hasLast_ && vertex == last_)
            return;
        if (hasLast_) {
            QPointF a = last_, b = vertex;
            if (!ClipSegment(a, b, rect_)) {
                EndPiece();
            } else {
                if (piece_.isEmpty() || a != piece_.last()) {
                    EndPiece();
                    piece_.append(a);
                }
                if (b != piece_.last())
                    piece_.append(b);
                if (b != vertex)
                    EndPiece();
            }
        }
        last_ = vertex;
        hasLast_ = true;
        ++vertices_;
    }

    std::vector<QPolygonF> Finish()
    {
        // a lone vertex is the whole line when only one point is drawn
        if (vertices_ == 1 && rect_.contains(last_))
            piece_.append(last_);
        EndPiece();
        return std::move(pieces_);
    }

private:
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
    range.First = static_cast<int>(std::lower_bound(x, x + count, xMap.Minimum) - x);
    if (range.First == count)
        return range;  // every point lies left of the range
    const int last = static_cast<int>(std::lower_bound(x + range.First, x + count, xMap.Maximum) - x);
    range.Last = std::min(last, count - 1);
    if (range.First > 0) {
        // interpolate in values, then map; long double: y1 - y0 may exceed the double range
        const int before = range.First - 1;
        const long double t = (static_cast<long double>(xMap.Minimum) - x[before])
                              / (static_cast<long double>(x[range.First]) - x[before]);
        range.EntryY = static_cast<double>(y[before] + t * (static_cast<long double>(y[range.First]) - y[before]));
        range.HasEntry = true;
    }
    return range;
}

class DeviceMapper {
public:
    DeviceMapper(const TLineSeries &series, const AxisMap &x, const AxisMap &y, double devicePixelRatio)
        : x_(series.XData()), y_(series.YData()), xMap_(x), yMap_(y), devicePixelRatio_(devicePixelRatio)
    {
    }

    double Column(int index) const { return DevicePixel(xMap_.ToPixel(x_[index]), devicePixelRatio_); }
    double Row(double value) const { return DevicePixel(yMap_.ToPixel(value), devicePixelRatio_); }
    bool HasY(int index) const { return !std::isnan(y_[index]); }

    void AddPoint(PathBuilder &path, int index) const
    {
        path.Add(PixelCentre(Column(index)), PixelCentre(Row(y_[index])));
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
    AxisMap yMap_;
    double devicePixelRatio_;
};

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

std::vector<QPolygonF> LinePath(const TLineSeries &series, const AxisMap &x, const AxisMap &y,
                                const QRectF &clipRect, double devicePixelRatio)
{
    // columns are found by bisection, which needs x to map left to right
    if (!(x.PixelEnd >= x.PixelStart))
        return FullLinePath(series, x, y, clipRect, devicePixelRatio);

    const DrawnRange range = ChooseDrawnRange(series, x);
    const DeviceMapper mapper(series, x, y, devicePixelRatio);
    PathBuilder path(clipRect, devicePixelRatio);
    if (range.Last < range.First)
        return path.Finish();
    mapper.AddEntry(path, range);

    const int end = range.Last + 1;
    int i = range.First;
    while (i < end) {
        const double column = mapper.Column(i);
        // two points a column need no thinning
        if (i + 2 >= end || mapper.Column(i + 2) != column) {
            mapper.AddPoint(path, i);
            ++i;
            continue;
        }
        // gallop, then bisect, to the first index past this column
        int inside = i + 2;
        int step = 2;
        while (inside + step < end && mapper.Column(inside + step) == column) {
            inside += step;
            step *= 2;
        }
        int outside = std::min(inside + step, end);
        while (outside - inside > 1) {
            const int middle = inside + (outside - inside) / 2;
            (mapper.Column(middle) == column ? inside : outside) = middle;
        }

        // All vertices of the column share its x, so the segments inside it are vertical and
        // cover exactly [lowest, highest]: first, both extremes and last draw the same pixels.
        int first = i;
        while (first < outside && !mapper.HasY(first))
            ++first;
        int last = outside - 1;
        while (last > first && !mapper.HasY(last))
            --last;
        if (first < outside) {
            const TValueRange values = series.YRange(first, last + 1);
            const double rowA = mapper.Row(values.Minimum);
            const double rowB = mapper.Row(values.Maximum);
            const double centre = PixelCentre(column);
            mapper.AddPoint(path, first);
            path.Add(centre, PixelCentre(std::min(rowA, rowB)));
            path.Add(centre, PixelCentre(std::max(rowA, rowB)));
            mapper.AddPoint(path, last);
        }
        i = outside;
    }
    return path.Finish();
}

void DrawLinePath(QPainter &painter, const std::vector<QPolygonF> &devicePolylines, const QColor &colour,
                  double devicePixelRatio)
{
    painter.save();
    // resetTransform() alone still leaves the device's own scaling by its pixel ratio in
    // place; undoing it through the world transform gives device pixels
    painter.resetTransform();
    painter.scale(1 / devicePixelRatio, 1 / devicePixelRatio);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(colour, 1);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const QPolygonF &piece : devicePolylines) {
        // a lone vertex is a line of no length: nothing shows
        if (piece.size() >= 2)
            painter.drawPolyline(piece);
    }
    painter.restore();
}
