/*
 * Defines the chart's logging category, which lets warnings and worse through by default.
 */
#include "chart_log.h"

Q_LOGGING_CATEGORY(ChartLog, "sinplot.chart", QtWarningMsg)
