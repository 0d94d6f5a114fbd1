#pragma once
// The series' line as drawn: the points chosen, thinned per device column, and clipped.

#include "axis_map.h"

#include <QColor>
#include <QPolygonF>
#include <QRectF>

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

// How DrawLinePath may draw: writing segments straight into an image where the engine's own
// pixels are known to result (see RasterizeLineMatchesEngine), or every segment by the engine.
enum class LineDrawing { DirectWhereItMatches, Engine };

// Draws such polylines (device pixels) as an aliased line one device pixel wide, on a painter
// whose device has the given pixel ratio; the painter's state is restored afterwards. Each
// segment is drawn on its own, so the pixels are those of the segments, whatever lies between.
void DrawLinePath(QPainter &painter, const std::vector<QPolygonF> &devicePolylines, const QColor &colour,
                  double devicePixelRatio, LineDrawing drawing = LineDrawing::DirectWhereItMatches);
