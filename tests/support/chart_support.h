#pragma once

#include "chart_view.h"

#include <QStringList>
#include <QTest>

// A left drag across the middle of the plotting rectangle, 100 px each way; towards the
// lower right it zooms, the other way it undoes.
inline void Drag(TChart &chart, bool towardsLowerRight)
{
    const QPoint centre = chart.PlotRect().center().toPoint();
    const QPoint upperLeft = centre - QPoint(50, 50);
    const QPoint lowerRight = centre + QPoint(50, 50);
    const QPoint from = towardsLowerRight ? upperLeft : lowerRight;
    const QPoint to = towardsLowerRight ? lowerRight : upperLeft;
    QTest::mousePress(&chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(&chart, to);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, to);
}

// The texts of an axis's labels, top down.
inline QStringList Texts(const QList<TChart::AxisLabel> &labels)
{
    QStringList texts;
    for (const TChart::AxisLabel &label : labels)
        texts << label.Text;
    return texts;
}
