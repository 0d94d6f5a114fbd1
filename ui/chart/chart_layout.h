#pragma once
// The layout of a paint: the plotting rectangle, the maps, the label steps, values and texts,
// as one value computed from what it depends on and the layout before it.

#include "axis_map.h"
#include "chart_geometry.h"
#include "number_separators.h"
#include "value_range.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

class QPaintDevice;
class TShapedText;

struct TAxisLabel {
    double Value = 0;
    QString Text;
};

// Everything a layout is computed from, besides the chart's fixed texts.
struct TChartLayoutKey {
    TRange Bottom, Left;   // as displayed: an automatic axis takes the series' extent
    TRange Top, Right;
    double BottomIncrement = 0, LeftIncrement = 0;
    QSize Size;
    NumberSeparators Separators;
    std::optional<QRectF> KeptPlot;   // a scroll keeps the rectangle it started with
    quint64 FontGeneration = 0;       // the font database's changes, counted

    bool operator==(const TChartLayoutKey &other) const;
};

// What the chart writes, fixed when it is made.
struct TChartTexts {
    QString Title;
    QFont TitleFont;
    QFont LabelFont;
};

struct TChartLayout {
    TChartLayoutKey Key;
    qint64 Computations = 0;   // how many layouts were computed up to this one; 0: none yet
    ChartMetrics Metrics;
    QRectF Plot;
    AxisMap Bottom, Left, Top, Right;
    double BottomStep = 0, LeftStep = 0;
    QList<TAxisLabel> BottomLabels, LeftLabels;
    // the label texts shaped once, one for each label, as drawn in the room given to each
    std::vector<std::shared_ptr<const TShapedText>> BottomTexts, LeftTexts;
    std::shared_ptr<const TShapedText> TitleText;
};

// The layout for key. The earlier one is given back as it is when it stands for the same (a
// scroll starting keeps the rectangle it has); otherwise the layout is computed afresh, and
// keeps those of the earlier one's shaped texts that are made of the same.
TChartLayout ChartLayout(const TChartLayoutKey &key, const TChartTexts &texts, TChartLayout earlier);

// A 96 dpi device of pixel ratio 1 to measure texts on, whatever screen the chart is on.
const QPaintDevice *MeasuringDevice();

// Wide enough for any label of a control this size; the alignment places the text.
double LabelRoom(const QSize &controlSize);
