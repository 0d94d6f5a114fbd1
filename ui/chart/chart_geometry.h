#pragma once
// Plotting rectangle, hit bands and the zoom and scroll decisions: pure functions of sizes and points.

#include "axis_map.h"
#include "value_range.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

#include <vector>

// Spacing of the chart's frame, in logical pixels.
inline constexpr double ChartOuterMargin = 4;      // between the control's edge and anything drawn
inline constexpr double TitleGap = 4;              // between the title and the plotting rectangle
inline constexpr double TickLength = 4;            // ticks point outwards, away from the line
inline constexpr double TickLabelGap = 2;          // between a tick's end and its label
inline constexpr double MinimumRightMargin = 8;
inline constexpr double MaxLabelShare = 0.4;       // of the control's width, for the vertical axis's labels
inline constexpr double MaxOverhangShare = 0.15;   // of the control's width, for the last horizontal label
inline constexpr double LineHitTolerance = 3;      // how near the line a press must be to start a drag

// A drag must exceed this many pixels both ways to zoom or undo.
inline constexpr double ZoomThreshold = 16;

// What the layout needs to know of the texts it makes room for.
struct ChartMetrics {
    double TitleHeight = 0;
    double LabelHeight = 0;       // height of one axis label line
    double LeftLabelWidth = 0;    // the widest label of the vertical axis
    double RightOverhang = 0;     // how far the horizontal axis's last label may reach past the axis end
};

// The plotting rectangle inside a control of the given size; never narrower or lower than
// one pixel, so the maps stay defined when the texts need more room than there is.
QRectF PlotRectangle(const QSizeF &controlSize, const ChartMetrics &metrics);

// The bands under the bottom axis and left of the left axis, from just outside the axis line
// across the ticks and labels.
QRectF BottomAxisBand(const QRectF &plot, const ChartMetrics &metrics);
QRectF LeftAxisBand(const QRectF &plot, const ChartMetrics &metrics);

// The maps of a horizontal axis (left … right edge) and a vertical one (bottom … top edge).
AxisMap HorizontalMap(double minimum, double maximum, const QRectF &plot);
AxisMap VerticalMap(double minimum, double maximum, const QRectF &plot);

// Whether a point (logical pixels) lies within tolerance of polylines given in device pixels.
bool NearPolylines(const std::vector<QPolygonF> &devicePolylines, double devicePixelRatio, const QPointF &point,
                   double tolerance);

// The centre of the device pixel row or column that holds a logical coordinate, in logical
// pixels: a one-device-pixel line drawn there is crisp at any pixel ratio.
double SnapToDevicePixel(double logical, double devicePixelRatio);

// What releasing the left button at release would do.
enum class ZoomOutcome {
    Nothing,         // not past the threshold both ways
    Zoom,            // to the right of and below the press
    Undo,            // any other direction, with a saved state to return to
    NothingToUndo,   // the same, with nothing saved
};
ZoomOutcome ZoomReleaseOutcome(const QPointF &press, const QPointF &release, bool hasSaved);

// The range an axis takes from a zoom rectangle's extent between two pixels on its map; the
// axis's own range when that extent is not a finite range.
TRange ZoomedRange(const AxisMap &map, double fromPixel, double toPixel);

// The range shifted so that the value under fromPixel comes to lie under toPixel; the axis's
// own range when the shift leaves the double range.
TRange ScrolledRange(const AxisMap &map, double fromPixel, double toPixel);
