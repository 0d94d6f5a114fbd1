#include "chart_view.h"

#include "errors.h"

#include <algorithm>
#include <cmath>

namespace {
// Narrower zoomed or scrolled spans are widened to this, so the axis keeps a usable scale.
constexpr double MinimumUncheckedSpan = 1e-10;
}

// The checks are written as "not in order" rather than "out of order" so that a NaN, which
// compares false with everything, is refused too.
void TAxis::SetMinimum(double value)
{
    if (!(value <= maximum_))
        throw AxisException(QStringLiteral("Axis Minimum Value must be <= Maximum"));
    if (value == minimum_)
        return;
    minimum_ = value;
    Changed();
}

void TAxis::SetMaximum(double value)
{
    if (!(value >= minimum_))
        throw AxisException(QStringLiteral("Axis Maximum Value must be >= Minimum"));
    if (value == maximum_)
        return;
    maximum_ = value;
    Changed();
}

void TAxis::SetIncrement(double value)
{
    if (!(value >= 0))
        throw AxisException(QStringLiteral("Axis increment must be >= 0"));
    if (value == increment_)
        return;
    increment_ = value;
    Changed();
}

void TAxis::SetAutomatic(bool on)
{
    if (automatic_ == on && automaticMinimum_ == on && automaticMaximum_ == on)
        return;
    automatic_ = automaticMinimum_ = automaticMaximum_ = on;
    Changed();
}

void TAxis::SetRangeUnchecked(double minimum, double maximum)
{
    // an undefined end cannot be drawn or scrolled back from; keep the range that works
    if (std::isnan(minimum) || std::isnan(maximum))
        return;
    if (maximum < minimum)
        std::swap(minimum, maximum);
    if (maximum - minimum < MinimumUncheckedSpan)
        maximum = minimum + MinimumUncheckedSpan;
    const bool same = minimum == minimum_ && maximum == maximum_ && !automatic_ && !automaticMinimum_
                      && !automaticMaximum_;
    minimum_ = minimum;
    maximum_ = maximum;
    automatic_ = automaticMinimum_ = automaticMaximum_ = false;
    if (!same)
        Changed();
}

void TAxis::Changed()
{
    if (chart_)
        chart_->ScheduleRepaint();
}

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

// Called for every added point, so only the first call after a paint reaches update(). A
// hidden chart is painted in full when it is shown, so it needs no request at all.
void TChart::ScheduleRepaint()
{
    if (repaintPending_ || !isVisible())
        return;
    repaintPending_ = true;
    update();
}

void TChart::paintEvent(QPaintEvent *)
{
    repaintPending_ = false;
}
