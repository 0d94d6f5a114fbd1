#include "chart_view.h"

#include "errors.h"

void TAxis::SetMinimum(double value) { minimum_ = value; }
void TAxis::SetMaximum(double value) { maximum_ = value; }
void TAxis::SetIncrement(double value) { increment_ = value; }
void TAxis::SetAutomatic(bool on) { automatic_ = on; }
void TAxis::SetRangeUnchecked(double minimum, double maximum) { minimum_ = minimum; maximum_ = maximum; }

TChart::TChart(QWidget *parent) : QWidget(parent)
{
    for (TAxis *axis : {&bottom_, &left_, &top_, &right_})
        axis->chart_ = this;
}

TChart::~TChart()
{
    // the series unregister themselves as QObject children are deleted; drop them first
    const auto series = series_;
    qDeleteAll(series);
}

QList<TChart::AxisLabel> TChart::AxisLabels(const TAxis &) const { return {}; }

void TChart::ScheduleRepaint() { update(); }
