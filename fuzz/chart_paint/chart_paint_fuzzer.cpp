// The chart painted in an arbitrary state: any doubles for the axes' ends and label steps, any
// control size up to 4000 px, and a few points. Every paint ends, and each drawn axis shows at
// most MaxLabelsPerAxis labels, none outside its range by more than the placement tolerance.
#include "axis_labels.h"
#include "chart_view.h"
#include "errors.h"
#include "line_series.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class Input {
public:
    Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return size_ == 0; }

    template <class T>
    T Next()
    {
        T value{};
        unsigned char bytes[sizeof(T)] = {};
        const std::size_t n = std::min(sizeof(T), size_);
        std::memcpy(bytes, data_, n);
        data_ += n;
        size_ -= n;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

    double Double() { return std::bit_cast<double>(Next<std::uint64_t>()); }

private:
    const std::uint8_t *data_;
    std::size_t size_;
};

[[noreturn]] void Fail(const char *what, const char *axis, double minimum, double maximum, double value)
{
    std::fprintf(stderr, "%s on the %s axis: range %a … %a, value %a\n", what, axis, minimum, maximum, value);
    std::abort();
}

// Puts [minimum, maximum] on the axis the way the input asks: through the unchecked range of
// zoom and scroll, or through the checked setters in an order that lets both ends through
// when they are in order. A refusal leaves whatever the axis held.
void SetAxis(TAxis &axis, std::uint8_t how, double minimum, double maximum, double increment)
{
    if (how & 1) {
        axis.SetRangeUnchecked(minimum, maximum);
    } else {
        try {
            if (minimum <= axis.Maximum()) {
                axis.SetMinimum(minimum);
                axis.SetMaximum(maximum);
            } else {
                axis.SetMaximum(maximum);
                axis.SetMinimum(minimum);
            }
        } catch (const AxisException &) {
        }
    }
    try {
        axis.SetIncrement(increment);
    } catch (const AxisException &) {
    }
    if (how & 2)
        axis.SetAutomatic(false);
}

// The range the axis is drawn over: its own, or the data's while it is automatic.
void DisplayedRange(const TChart &chart, const TAxis &axis, bool horizontal, double &minimum, double &maximum)
{
    minimum = axis.Minimum();
    maximum = axis.Maximum();
    if (!axis.Automatic() || chart.Series().isEmpty())
        return;
    const TLineSeries &series = *chart.Series().front();
    if (series.Count() == 0)
        return;
    const TRange extent = horizontal ? series.XExtent() : series.YExtent();
    if (extent.Minimum <= extent.Maximum) {
        minimum = extent.Minimum;
        maximum = extent.Maximum;
    }
}

void CheckLabels(const TChart &chart, const TAxis &axis, bool horizontal)
{
    const char *name = horizontal ? "bottom" : "left";
    double minimum = 0;
    double maximum = 0;
    DisplayedRange(chart, axis, horizontal, minimum, maximum);
    const QList<TChart::AxisLabel> labels = chart.AxisLabels(axis);
    if (labels.size() > MaxLabelsPerAxis)
        Fail("more labels than MaxLabelsPerAxis", name, minimum, maximum, double(labels.size()));
    if (minimum == maximum) {
        // the one label stands at the plot's middle, which a control too small for its
        // margins leaves outside itself
        const QPointF middle = chart.PlotRect().center();
        const bool inside = horizontal ? middle.x() <= chart.width() : middle.y() <= chart.height();
        if (labels.size() != (inside ? 1 : 0) || (inside && labels.front().Value != minimum))
            Fail("equal ends must show their single value", name, minimum, maximum, double(labels.size()));
        return;
    }
    // the walk may end below Minimum by its tolerance; the same again covers that bound's rounding
    const double lowest = std::max(minimum - 2e-12 * (1 + std::abs(minimum)), -std::numeric_limits<double>::max());
    for (const TChart::AxisLabel &label : labels) {
        if (!(label.Value >= lowest && label.Value <= maximum))
            Fail("label outside the axis range", name, minimum, maximum, label.Value);
        if (label.Text.isEmpty())
            Fail("label without text", name, minimum, maximum, label.Value);
    }
}

}   // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input input(data, size);
    const auto flags = input.Next<std::uint8_t>();
    const int width = input.Next<std::uint16_t>() % 4001;
    const int height = input.Next<std::uint16_t>() % 4001;
    const double bottomMin = input.Double();
    const double bottomMax = input.Double();
    const double bottomIncrement = input.Double();
    const double leftMin = input.Double();
    const double leftMax = input.Double();
    const double leftIncrement = input.Double();

    TChart chart;
    chart.resize(width, height);
    // points as the series would hold them: finite, kept in ascending x by the series itself
    auto *series = new TLineSeries;
    chart.AddSeries(series);
    while (!input.Empty()) {
        const double x = input.Double();
        const double y = input.Double();
        if (std::isfinite(x) && std::isfinite(y))
            series->AddPoint(x, y);
    }
    SetAxis(chart.BottomAxis(), flags, bottomMin, bottomMax, bottomIncrement);
    SetAxis(chart.LeftAxis(), flags >> 2, leftMin, leftMax, leftIncrement);
    if (flags & 0x10)
        chart.TopAxis().SetRangeUnchecked(bottomMin, leftMax);
    if (flags & 0x20)
        chart.RightAxis().SetRangeUnchecked(leftMin, bottomMax);

    CheckLabels(chart, chart.BottomAxis(), true);
    CheckLabels(chart, chart.LeftAxis(), false);

    // The raster engine clips to the image; a small one keeps a run fast while the chart still
    // lays out and paints at its full size.
    const double ratio = flags & 0x40 ? 1.5 : 1.0;
    QImage image(std::clamp(width, 1, 256), std::clamp(height, 1, 256), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    chart.render(&image);
    // painted again, the chart reuses what it kept of the first paint (the layout) and makes
    // its picture of the whole chart, which it copies: the pixels must be the same
    QImage again(image.size(), image.format());
    again.setDevicePixelRatio(ratio);
    again.fill(Qt::white);
    chart.render(&again);
    if (again != image) {
        std::fprintf(stderr, "a second paint of the same chart gave other pixels\n");
        std::abort();
    }
    return 0;
}
