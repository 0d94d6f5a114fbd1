#pragma once
// The axis label rule: the step in use, the values labelled, and their text.

#include <QChar>
#include <QString>

#include <vector>

// Bounds that keep a pathological axis from stalling a paint.
inline constexpr int MaxLabelsPerAxis = 2000;
inline constexpr double MaxLabelSteps = 10000;    // at this many steps or more no label is shown
inline constexpr double MinLabelStep = 1e-12;

// The label step actually used on an axis of the given length, for labels of the given size
// (text width on a horizontal axis, text height on a vertical one).
double AxisLabelStep(double minimum, double maximum, double increment, double labelSizePx, double axisLengthPx);

// The gap left between two labels of the given size.
double AxisLabelGap(double labelSizePx);

// The smallest value of the form 1, 2 or 5 × 10^k above step, as the double nearest to it.
double Next125Step(double step);

// The label values from the top down, placed by repeated subtraction; bounded.
std::vector<double> AxisLabelValues(double minimum, double maximum, double step);

// "#,##0.###"; a null thousands separator means no grouping; a value that rounds to zero is "0".
QString FormatAxisLabel(double value, QChar decimalSeparator, QChar thousandsSeparator);
QString FormatAxisLabel(double value);   // with the separators in force
