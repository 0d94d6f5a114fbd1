// The layout of a paint, computed only when what it depends on has changed.
#include "chart_layout.h"

#include "axis_labels.h"
#include "shaped_text.h"

#include <QFontMetrics>
#include <QImage>

#include <algorithm>
#include <bit>

namespace {

bool SameBits(double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); }

// The walk may reach a little below Minimum, and those labels stand just off the axis's
// end; labels outside the control (only a walk that outran the axis's resolution puts them
// there) are not shown.
QList<TAxisLabel> MakeLabels(const std::vector<double> &values, const AxisMap &map, double controlExtent,
                             NumberSeparators separators)
{
    QList<TAxisLabel> labels;
    labels.reserve(qsizetype(values.size()));
    for (const double value : values) {
        const double pixel = map.ToPixel(value);
        if (pixel >= 0 && pixel <= controlExtent)
            labels.append({value, FormatAxisLabel(value, separators.Decimal, separators.Thousands)});
    }
    return labels;
}

using ShapedTextList = std::vector<std::shared_ptr<const TShapedText>>;

// The text as shaped for the earlier layout, when one of those was made of the same, else shaped
// afresh: a scroll along one axis leaves the other's labels and the title as they were.
std::shared_ptr<const TShapedText> Shaped(const QString &text, const QFont &font, double roomWidth,
                                          const ShapedTextList &earlier)
{
    const auto kept = std::find_if(earlier.begin(), earlier.end(), [&](const auto &shaped) {
        return shaped && shaped->MadeOf(text, font, roomWidth);
    });
    return kept != earlier.end() ? *kept : std::make_shared<const TShapedText>(text, font, roomWidth);
}

ShapedTextList ShapedTexts(const QList<TAxisLabel> &labels, const QFont &font, double roomWidth,
                           const ShapedTextList &earlier)
{
    ShapedTextList texts;
    texts.reserve(std::size_t(labels.size()));
    for (const TAxisLabel &label : labels)
        texts.push_back(Shaped(label.Text, font, roomWidth, earlier));
    return texts;
}

} // namespace

bool TChartLayoutKey::operator==(const TChartLayoutKey &other) const
{
    return Bottom.SameBits(other.Bottom) && Left.SameBits(other.Left) && Top.SameBits(other.Top)
           && Right.SameBits(other.Right) && SameBits(BottomIncrement, other.BottomIncrement)
           && SameBits(LeftIncrement, other.LeftIncrement) && Size == other.Size
           && Separators.Decimal == other.Separators.Decimal && Separators.Thousands == other.Separators.Thousands
           && KeptPlot == other.KeptPlot && FontGeneration == other.FontGeneration;
}

const QPaintDevice *MeasuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

double LabelRoom(const QSize &controlSize) { return std::max<double>(controlSize.width(), 1); }

TChartLayout ChartLayout(const TChartLayoutKey &key, const TChartTexts &texts, TChartLayout earlier)
{
    if (earlier.Computations > 0) {
        if (earlier.Key == key)
            return earlier;
        // a scroll starting on this layout keeps its rectangle, so the layout stays what it is
        if (key.KeptPlot && !earlier.Key.KeptPlot && *key.KeptPlot == earlier.Plot) {
            TChartLayoutKey unkept = key;
            unkept.KeptPlot.reset();
            if (earlier.Key == unkept) {
                earlier.Key = key;
                return earlier;
            }
        }
    }

    // Labels are chosen in logical pixels, measured on a fixed 96 dpi device, so every screen
    // and pixel ratio shows the same labels.
    const QFontMetrics labelMetrics(texts.LabelFont, MeasuringDevice());
    const QFontMetrics titleMetrics(texts.TitleFont, MeasuringDevice());

    TChartLayout layout;
    layout.Key = key;
    layout.Computations = earlier.Computations + 1;
    layout.Metrics.TitleHeight = texts.Title.isEmpty() ? 0 : titleMetrics.height();
    layout.Metrics.LabelHeight = labelMetrics.height();

    const TRange bottom = key.Bottom;
    const TRange left = key.Left;
    const QSize size = key.Size;
    const auto label = [&key](double value) {
        return FormatAxisLabel(value, key.Separators.Decimal, key.Separators.Thousands);
    };
    const double bottomLabelWidth = std::max(labelMetrics.horizontalAdvance(label(bottom.Minimum)),
                                             labelMetrics.horizontalAdvance(label(bottom.Maximum)));
    layout.Metrics.RightOverhang = bottomLabelWidth / 2;

    // the plot's height does not depend on the vertical labels' width, so they come first
    const QRectF firstPlot = PlotRectangle(size, layout.Metrics);
    const AxisMap firstLeftMap = VerticalMap(left.Minimum, left.Maximum, firstPlot);
    const double leftStep = AxisLabelStep(left.Minimum, left.Maximum, key.LeftIncrement,
                                          layout.Metrics.LabelHeight, firstPlot.height());
    layout.LeftStep = leftStep;
    layout.LeftLabels = MakeLabels(AxisLabelValues(left.Minimum, left.Maximum, leftStep), firstLeftMap, size.height(),
                                   key.Separators);
    double leftWidth = 0;
    for (const TAxisLabel &label : std::as_const(layout.LeftLabels))
        leftWidth = std::max<double>(leftWidth, labelMetrics.horizontalAdvance(label.Text));
    layout.Metrics.LeftLabelWidth = leftWidth;

    layout.Plot = key.KeptPlot ? *key.KeptPlot : PlotRectangle(size, layout.Metrics);
    layout.Bottom = HorizontalMap(bottom.Minimum, bottom.Maximum, layout.Plot);
    layout.Left = VerticalMap(left.Minimum, left.Maximum, layout.Plot);
    layout.Top = HorizontalMap(key.Top.Minimum, key.Top.Maximum, layout.Plot);
    layout.Right = VerticalMap(key.Right.Minimum, key.Right.Maximum, layout.Plot);

    const double bottomStep = AxisLabelStep(bottom.Minimum, bottom.Maximum, key.BottomIncrement, bottomLabelWidth,
                                            layout.Plot.width());
    layout.BottomStep = bottomStep;
    layout.BottomLabels = MakeLabels(AxisLabelValues(bottom.Minimum, bottom.Maximum, bottomStep), layout.Bottom,
                                     size.width(), key.Separators);

    const double room = LabelRoom(size);
    // texts shaped before the font database changed may have been shaped with another font
    if (earlier.Key.FontGeneration != key.FontGeneration)
        earlier = {};
    layout.BottomTexts = ShapedTexts(layout.BottomLabels, texts.LabelFont, 2 * room, earlier.BottomTexts);
    layout.LeftTexts = ShapedTexts(layout.LeftLabels, texts.LabelFont, room, earlier.LeftTexts);
    if (!texts.Title.isEmpty())
        layout.TitleText = Shaped(texts.Title, texts.TitleFont, size.width(), {earlier.TitleText});
    return layout;
}
