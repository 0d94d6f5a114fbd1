// The plotting rectangle, the hit bands and the mouse decisions.
#include "chart_geometry.h"

#include <algorithm>
#include <cmath>

// A 400 by 300 control with title height 20, label height 15, left labels 30 wide and an overhang
// of 12 gets left 40, top 28, right margin 16 and bottom margin 25, so the plot is 344 by 247 at
// (40, 28).
QRectF PlotRectangle(const QSizeF &controlSize, const ChartMetrics &metrics)
{
    const double top = ChartOuterMargin + metrics.TitleHeight + TitleGap;
    const double bottom = ChartOuterMargin + metrics.LabelHeight + TickLabelGap + TickLength;
    // Labels wider than their share of the control (a value with hundreds of digits) run off
    // its edge rather than squeeze the plot away.
    const double labelWidth = std::min(metrics.LeftLabelWidth, controlSize.width() * MaxLabelShare);
    const double overhang = std::min(metrics.RightOverhang, controlSize.width() * MaxOverhangShare);
    const double left = ChartOuterMargin + labelWidth + TickLabelGap + TickLength;
    const double right = ChartOuterMargin + std::max(MinimumRightMargin, std::ceil(overhang));
    // whole pixels, so the axis lines fall on pixel rows at a ratio of 1
    const double x = std::round(left);
    const double y = std::round(top);
    // The far edge is rounded before x is taken off, so both edges land on whole pixels.
    const double width = std::max(1.0, std::round(controlSize.width() - right) - x);
    // Must stay independent of LeftLabelWidth: ChartLayout picks the vertical labels from this
    // height before it knows how wide they are.
    const double height = std::max(1.0, std::round(controlSize.height() - bottom) - y);
    return QRectF(x, y, width, height);
}

QRectF BottomAxisBand(const QRectF &plot, const ChartMetrics &metrics)
{
    // Widened by the overhang at both ends, since the first label can reach past the axis as the
    // last one does.
    return QRectF(plot.left() - metrics.RightOverhang, plot.bottom(), plot.width() + 2 * metrics.RightOverhang,
                  TickLength + TickLabelGap + metrics.LabelHeight);
}

QRectF LeftAxisBand(const QRectF &plot, const ChartMetrics &metrics)
{
    const double width = TickLength + TickLabelGap + metrics.LeftLabelWidth;
    const double halfLabel = metrics.LabelHeight / 2;
    return QRectF(plot.left() - width, plot.top() - halfLabel, width, plot.height() + 2 * halfLabel);
}

AxisMap HorizontalMap(double minimum, double maximum, const QRectF &plot)
{
    return {minimum, maximum, plot.left(), plot.right()};
}

AxisMap VerticalMap(double minimum, double maximum, const QRectF &plot)
{
    // Pixel y grows downwards, so the minimum goes with the bottom edge.
    return {minimum, maximum, plot.bottom(), plot.top()};
}

namespace {
double DistanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    // A segment of no length gives t = 0, the distance to its one point; NearPolylines relies on
    // this for single-point polylines.
    double t = lengthSquared > 0 ? QPointF::dotProduct(p - a, ab) / lengthSquared : 0;
    // Without the clamp, points beyond an end would be measured against the endless line.
    t = std::clamp(t, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}
}

bool NearPolylines(const std::vector<QPolygonF> &devicePolylines, double devicePixelRatio, const QPointF &point,
                   double tolerance)
{
    const QPointF devicePoint = point * devicePixelRatio;
    const double deviceTolerance = tolerance * devicePixelRatio;
    for (const QPolygonF &polyline : devicePolylines) {
        if (polyline.size() == 1 && DistanceToSegment(devicePoint, polyline[0], polyline[0]) <= deviceTolerance)
            return true;
        for (qsizetype i = 1; i < polyline.size(); ++i) {
            if (DistanceToSegment(devicePoint, polyline[i - 1], polyline[i]) <= deviceTolerance)
                return true;
        }
    }
    return false;
}

double SnapToDevicePixel(double logical, double devicePixelRatio)
{
    // At ratio 2, 10.3 falls in device pixel 20, whose centre is 20.5, giving 10.25.
    return (std::floor(logical * devicePixelRatio) + 0.5) / devicePixelRatio;
}

ZoomOutcome ZoomReleaseOutcome(const QPointF &press, const QPointF &release, bool hasSaved)
{
    const double dx = release.x() - press.x();
    const double dy = release.y() - press.y();
    // Both distances must pass the threshold: 40 across and 10 down does nothing, nor does exactly
    // 16. The negated form also turns away NaN.
    if (!(std::abs(dx) > ZoomThreshold && std::abs(dy) > ZoomThreshold))
        return ZoomOutcome::Nothing;
    if (dx > 0 && dy > 0)
        return ZoomOutcome::Zoom;
    return hasSaved ? ZoomOutcome::Undo : ZoomOutcome::NothingToUndo;
}

TRange ZoomedRange(const AxisMap &map, double fromPixel, double toPixel)
{
    const double a = map.ToValue(fromPixel);
    const double b = map.ToValue(toPixel);
    if (!std::isfinite(a) || !std::isfinite(b))
        return {map.Minimum, map.Maximum};
    // A downward drag on a vertical axis runs from the higher value to the lower, so the ends are
    // sorted.
    return {std::min(a, b), std::max(a, b)};
}

TRange ScrolledRange(const AxisMap &map, double fromPixel, double toPixel)
{
    // the value that lay under the pointer before the move must lie under it after
    const double shift = map.ToValue(fromPixel) - map.ToValue(toPixel);
    // If the pixels stand for 5 and 7, the shift is -2 and a range of 0 to 10 becomes -2 to 8.
    const double minimum = map.Minimum + shift;
    const double maximum = map.Maximum + shift;
    // A finite shift can still overflow once added to an end, so the sums are checked too.
    if (!std::isfinite(shift) || !std::isfinite(minimum) || !std::isfinite(maximum))
        return {map.Minimum, map.Maximum};
    return {minimum, maximum};
}
