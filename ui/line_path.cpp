#include "line_path.h"

#include "line_series.h"

std::vector<QPolygonF> LinePath(const TLineSeries &, const AxisMap &, const AxisMap &, const QRectF &, double) { return {}; }
std::vector<QPolygonF> FullLinePath(const TLineSeries &, const AxisMap &, const AxisMap &, const QRectF &, double) { return {}; }
void DrawLinePath(QPainter &, const std::vector<QPolygonF> &, const QColor &, double) {}
