#pragma once
// The chart's logging category, "sinplot.chart": silent unless its info messages are enabled
// (QT_LOGGING_RULES="sinplot.chart.info=true").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(ChartLog)
