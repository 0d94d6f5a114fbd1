#pragma once
// The seven plot settings with their start values, and the number text of the fields.

#include <QChar>
#include <QString>

// The seven numbers behind the window's fields, in the fields' order.
struct PlotSettings {
    double Xmin = 0;
    double Xmax = 0;
    double Ymin = 0;
    double Ymax = 0;
    double MarkStepX = 0;
    double MarkStepY = 0;
    double CalcStep = 0;
};

// The values the window starts with: x over two periods, y a little beyond ±1.
PlotSettings StartPlotSettings();

// General format with 15 significant digits, no exponent, no grouping.
QString FormatNumber(double value, QChar decimalSeparator);

// Reads a field's whole text; throws EConvertError or EOverflow. The result is the
// correctly rounded double of the text's decimal value.
double ParseNumber(const QString &text, QChar decimalSeparator);

// The same, with the user's current decimal separator.
QString FormatNumber(double value);
double ParseNumber(const QString &text);
