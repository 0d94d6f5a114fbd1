#include "line_series.h"

#include "chart_view.h"

TLineSeries::TLineSeries(TChart *chart) : QObject(chart), chart_(chart) { chart_->series_.append(this); }
TLineSeries::~TLineSeries() { chart_->series_.removeOne(this); }
void TLineSeries::Clear() {}
void TLineSeries::Reserve(std::int64_t) {}
void TLineSeries::AddPoint(double, double, const QString &, QRgb) {}
int TLineSeries::Count() const { return 0; }
double TLineSeries::X(int) const { return 0; }
double TLineSeries::Y(int) const { return 0; }
void TLineSeries::SetSeriesColor(QRgb colour) { seriesColor_ = colour; }
