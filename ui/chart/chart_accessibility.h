#pragma once
// What a screen reader hears of the chart: a name, and a description of what it shows.

#include "chart_axis.h"
#include "number_separators.h"

#include <QString>
#include <QtGlobal>

class TChart;

struct ChartDescriptionFacts {
    QString Title;
    TShownAxis Bottom;   // the drawn axes, as the chart shows them at its size
    TShownAxis Left;
    qint64 PointCount = 0;
    bool CanUndo = false;      // a zoom or scroll has saved a view to go back to
};

QString ChartAccessibleName(const QString &title);

// Numbers read as the axis labels show them, with the given separators.
QString ChartDescription(const ChartDescriptionFacts &facts, NumberSeparators separators);

// The facts of the chart as it stands, at its current size.
ChartDescriptionFacts DescribedFacts(const TChart &chart);

// Gives every chart its accessible interface (name, description, chart role), which tells
// assistive tools when the description changes. Called once from the program's entry point,
// before any chart is created; safe to call again.
void InstallChartAccessibility();
