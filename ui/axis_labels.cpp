/*
 * Gives fixed answers whatever the arguments: step 1, no values, null text.
 */
#include "axis_labels.h"

double AxisLabelStep(double, double, double, double, double) { return 1; }
std::vector<double> AxisLabelValues(double, double, double) { return {}; }
QString FormatAxisLabel(double, QChar, QChar) { return {}; }
