#pragma once
// The series' line as drawn: the points chosen, thinned per device column, and clipped.

#include "axis_map.h"

#include <QColor>
#include <QPointer>
#include <QPolygonF>
#include <QRectF>

#include <cstdint>
#include <vector>

class QPainter;
class TLineSeries;

// The series' line as drawn: polylines in device pixels with vertices snapped to the device
// pixel grid, chosen by the drawing rules (entry interpolated at the axis's left end, last
// point the first at or beyond Maximum) and clipped mathematically to clipRect (the control,
// in logical pixels). The maps give logical pixels; devicePixelRatio scales them.
//
// LinePath keeps, of a device column with more than a few points, only the first, lowest,
// highest and last (its end searched from where the column before predicts it, its extremes
// through the series' block index, so the cost grows with the columns, not with the points);
// FullLinePath keeps every point. Drawn by DrawLinePath, the two give the same pixels.
std::vector<QPolygonF> LinePath(const TLineSeries &series, const AxisMap &x, const AxisMap &y,
                                const QRectF &clipRect, double devicePixelRatio);
std::vector<QPolygonF> FullLinePath(const TLineSeries &series, const AxisMap &x, const AxisMap &y,
                                    const QRectF &clipRect, double devicePixelRatio);

// What a LinePath found of a series' dense columns, kept for the next LinePath of that series.
// A column found then is taken as it was, its points unread, where it starts at the same point
// and its last point still falls in its new column and the point after it beyond: x ascends and
// the columns with it, so its points are the same and so are its extremes. After a scroll by
// whole device pixels every column but those coming into view is such a column, and the step
// costs the same at any number of points. A change of the series' points, or another series,
// starts it afresh; the path is that of the LinePath above either way.
class TLineColumns {
public:
    // A dense column: its points [Start, End), whether any of them has a y, the x of its last
    // point and of the one after it, the first and the last y, and the lowest and highest.
    struct TColumn {
        int Start = 0;
        int End = 0;
        bool HasY = false;
        double LastX = 0;
        double EndX = 0;
        double FirstY = 0;
        double LastY = 0;
        double Minimum = 0;
        double Maximum = 0;
    };

private:
    friend std::vector<QPolygonF> LinePath(const TLineSeries &series, const AxisMap &x, const AxisMap &y,
                                           const QRectF &clipRect, double devicePixelRatio, TLineColumns &columns);

    QPointer<const TLineSeries> series_;
    std::uint64_t pointChanges_ = 0;
    std::vector<TColumn> kept_;    // found by the last LinePath, by Start
    std::vector<TColumn> found_;   // the one running now; the two swap at its end
};

std::vector<QPolygonF> LinePath(const TLineSeries &series, const AxisMap &x, const AxisMap &y,
                                const QRectF &clipRect, double devicePixelRatio, TLineColumns &columns);

// How DrawLinePath may draw: writing segments straight into an image where the engine's own
// pixels are known to result (see RasterizeLineMatchesEngine), or every segment by the engine.
enum class LineDrawing { DirectWhereItMatches, Engine };

// Draws such polylines (device pixels) as an aliased line one device pixel wide, on a painter
// whose device has the given pixel ratio; the painter's state is restored afterwards. Each
// segment is drawn on its own, so the pixels are those of the segments, whatever lies between.
void DrawLinePath(QPainter &painter, const std::vector<QPolygonF> &devicePolylines, const QColor &colour,
                  double devicePixelRatio, LineDrawing drawing = LineDrawing::DirectWhereItMatches);
