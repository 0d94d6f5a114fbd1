#include "plot_settings.h"

#include "number_separators.h"

PlotSettings StartPlotSettings() { return {}; }
QString FormatNumber(double, QChar) { return {}; }
double ParseNumber(const QString &, QChar) { return 0; }
QString FormatNumber(double value) { return FormatNumber(value, CurrentSeparators().Decimal); }
double ParseNumber(const QString &text) { return ParseNumber(text, CurrentSeparators().Decimal); }
