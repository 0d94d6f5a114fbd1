// The axis setters and their checks.
#include "chart_axis.h"

#include "errors.h"

#include <cmath>
#include <utility>

namespace {
// Narrower zoomed or scrolled spans are widened to this, so the axis keeps a usable scale.
constexpr double MinimumUncheckedSpan = 1e-10;
}

// The checks are written as "not in order" rather than "out of order" so that a NaN, which
// compares false with everything, is refused too.
void TAxis::SetMinimum(double value)
{
    if (!(value <= range_.Maximum))
        throw AxisException(QStringLiteral("Axis Minimum Value must be <= Maximum"));
    if (value == range_.Minimum)
        return;
    range_.Minimum = value;
    Changed();
}

void TAxis::SetMaximum(double value)
{
    if (!(value >= range_.Minimum))
        throw AxisException(QStringLiteral("Axis Maximum Value must be >= Minimum"));
    if (value == range_.Maximum)
        return;
    range_.Maximum = value;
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
    if (automatic_ == on)
        return;
    automatic_ = on;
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
    const bool same = minimum == range_.Minimum && maximum == range_.Maximum && !automatic_;
    range_ = {minimum, maximum};
    automatic_ = false;
    if (!same)
        Changed();
}

void TAxis::RestoreView(const TAxisView &view)
{
    range_ = view.Range;
    automatic_ = view.Automatic;
    Changed();
}

void TAxis::Changed()
{
    if (changed_)
        changed_();
}
