#pragma once
// What a screen reader hears of the chart: a name, a description of what it shows, and an
// announcement of the outcome of each action on it.

#include "chart_axis.h"
#include "chart_outcome.h"
#include "number_separators.h"

#include <QString>
#include <QtGlobal>

class QAccessibleInterface;
class QObject;
class TChart;

struct ChartDescriptionFacts {
    QString Title;
    TShownAxis Bottom;   // the drawn axes, as the chart shows them at its size
    TShownAxis Left;
    qint64 PointCount = 0;
    bool CanUndo = false;      // a zoom or scroll has saved a view to go back to
    TRange PointsX{};          // the x extent of the points (meaningful only with points)
};

QString ChartAccessibleName(const QString &title);

// Numbers read as the axis labels show them, with the given separators.
QString ChartDescription(const ChartDescriptionFacts &facts, NumberSeparators separators);

// The facts of the chart as it stands, at its current size.
ChartDescriptionFacts DescribedFacts(const TChart &chart);

// The short sentence spoken after the action: what the chart now shows, with numbers written
// as the axis labels write them.
QString ChartAnnouncement(ChartOutcome outcome, const ChartDescriptionFacts &facts, NumberSeparators separators);

// Queues one polite announcement of the outcome, made once control is back in the event loop
// and the chart has taken in every change of the action; a later action before then replaces
// it. Nothing is queued while no assistive tool listens. The chart's interface announces the
// chart's own drags (TChart::Dragged); this is for the actions of the window around it.
void AnnounceChartOutcome(TChart &chart, ChartOutcome outcome);

// The factory of the chart's accessible interface (name, description, chart role), which tells
// assistive tools when the description changes and announces each outcome; null for an object
// that is no chart of ours. For QAccessible::installFactory.
QAccessibleInterface *ChartAccessibleFactory(const QString &className, QObject *object);
