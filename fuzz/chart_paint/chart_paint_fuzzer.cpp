// The chart painted in an arbitrary state: any doubles for the axes' ends and label steps, any
// control size up to 4000 px, and a few points. Every paint ends, and each drawn axis shows at
// most MaxLabelsPerAxis labels, none outside its range by more than the placement tolerance.
//
// The input: a flags byte, the width and height (two bytes each), six doubles (the bottom and
// left axes' ends and steps), then points, two doubles each, to its end. With flag 0x80 a byte
// after the doubles counts the points instead, and what follows them is the mouse: events of
// seven bytes, each an operation byte and a position (whole pixels as a 16-bit integer and
// 1/256ths as a byte, for x and then y), which is the range and precision a platform delivers.
// The chart must keep the rules through any of them: an undo brings back, bit for bit, what the
// first zoom or scroll saved; nothing changes the axes without saving or undoing; a zoom or
// scroll leaves every axis off automatic with finite ends in order.
#include "axis_labels.h"
#include "chart_view.h"
#include "errors.h"
#include "line_series.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPointingDevice>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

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


// The ways the axes are compared: the ranges bit for bit, and the automatic switch.
using Views = std::array<TAxisView, 4>;

Views ViewsOf(const TChart &chart)
{
    return {chart.BottomAxis().View(), chart.LeftAxis().View(), chart.TopAxis().View(), chart.RightAxis().View()};
}

bool SameViews(const Views &a, const Views &b)
{
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i].Range.SameBits(b[i].Range) || a[i].Automatic != b[i].Automatic)
            return false;
    }
    return true;
}

[[noreturn]] void FailMouse(const char *what, std::size_t event)
{
    std::fprintf(stderr, "%s (mouse event %zu)\n", what, event);
    std::abort();
}

// Painted twice into an image of at most 256 px a side, the chart must give the same pixels:
// the second paint reuses what the first kept (the layout, the picture of the chart).
void PaintTwice(TChart &chart, double ratio)
{
    // The raster engine clips to the image; a small one keeps a run fast while the chart still
    // lays out and paints at its full size.
    QImage image(std::clamp(chart.width(), 1, 256), std::clamp(chart.height(), 1, 256),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    chart.render(&image);
    QImage again(image.size(), image.format());
    again.setDevicePixelRatio(ratio);
    again.fill(Qt::white);
    chart.render(&again);
    if (again != image) {
        std::fprintf(stderr, "a second paint of the same chart gave other pixels\n");
        std::abort();
    }
}

void Send(TChart &chart, QEvent::Type type, const QPointF &point, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, chart.mapToGlobal(point), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&chart, &event);
}

// The buttons an event may name: the three usual ones, the side buttons, and none.
constexpr std::array<Qt::MouseButton, 8> Buttons = {Qt::LeftButton,   Qt::RightButton, Qt::MiddleButton,
                                                    Qt::BackButton,   Qt::ForwardButton, Qt::TaskButton,
                                                    Qt::ExtraButton4, Qt::NoButton};

// The mouse from the rest of the input, with the chart's rules checked after every step.
class MouseDriver {
public:
    MouseDriver(TChart &chart, double ratio, std::uint8_t flags, const std::array<double, 6> &axes)
        : chart_(chart), ratio_(ratio), flags_(flags), axes_(axes)
    {
        // shown, as a control the mouse reaches is, so that a new size reaches it at once
        chart_.setAttribute(Qt::WA_DontShowOnScreen);
        chart_.show();
    }

    void Run(Input &input)
    {
        while (!input.Empty()) {
            const auto operation = input.Next<std::uint8_t>();
            const QPointF point = Position(input);
            Step([&] { Apply(operation, point); });
        }
        // a drag still under way ends; a zoom or scroll that saved the axes is then undone
        if (chart_.MouseState().State != ChartMouseState::Kind::Idle) {
            const QPointF at = chart_.MouseState().Current;
            Step([&] { Release(Qt::LeftButton, at); });
        }
        if (chart_.HasSavedView()) {
            const QPointF centre = chart_.PlotRect().center();
            Step([&] {
                Press(Qt::LeftButton, centre);
                Release(Qt::LeftButton, centre - QPointF(ZoomThreshold + 1, ZoomThreshold + 1));
            });
            if (chart_.HasSavedView())
                FailMouse("an undo drag from the plot's centre left the saved axes", events_);
        }
    }

private:
    static QPointF Position(Input &input)
    {
        const double x = input.Next<std::int16_t>() + input.Next<std::uint8_t>() / 256.0;
        const double y = input.Next<std::int16_t>() + input.Next<std::uint8_t>() / 256.0;
        return {x, y};
    }

    // The rules, seen from outside the chart: saving happens with the first zoom or scroll,
    // which takes every axis off automatic and assigns finite ends in order; an undo restores
    // what was saved; anything else leaves the axes as they were.
    template <class Event>
    void Step(Event event)
    {
        const Views before = ViewsOf(chart_);
        const bool hadSaved = chart_.HasSavedView();
        event();
        ++events_;
        const Views after = ViewsOf(chart_);
        const bool hasSaved = chart_.HasSavedView();
        if (!hadSaved && hasSaved)
            saved_ = before;
        if (hadSaved && !hasSaved) {
            if (!SameViews(after, saved_))
                FailMouse("an undo did not restore the saved axes", events_);
        } else if (!hasSaved && !assigned_ && !SameViews(after, before)) {
            FailMouse("the axes changed with nothing saved", events_);
        } else if (hasSaved && !assigned_) {
            for (std::size_t i = 0; i < after.size(); ++i) {
                if (after[i].Range.SameBits(before[i].Range) && after[i].Automatic == before[i].Automatic)
                    continue;
                const TRange range = after[i].Range;
                if (after[i].Automatic || !std::isfinite(range.Minimum) || !std::isfinite(range.Maximum)
                    || !(range.Minimum <= range.Maximum))
                    FailMouse("a zoom or scroll left an axis automatic, unbounded or out of order", events_);
            }
        }
        if (!hadSaved && hasSaved) {
            for (const TAxisView &view : after) {
                if (view.Automatic)
                    FailMouse("the first zoom or scroll left an axis automatic", events_);
            }
        }
        assigned_ = false;
        CheckLabels(chart_, chart_.BottomAxis(), true);
        CheckLabels(chart_, chart_.LeftAxis(), false);
    }

    void Apply(std::uint8_t operation, const QPointF &point)
    {
        const Qt::MouseButton button = Buttons[(operation >> 2) & 7];
        switch (operation & 3) {
        case 0:
            Press(button, point);
            break;
        case 1:
            Send(chart_, QEvent::MouseMove, point, Qt::NoButton, held_);
            break;
        case 2:
            Release(button, point);
            break;
        default:
            Other(operation >> 2, point);
            break;
        }
    }

    void Press(Qt::MouseButton button, const QPointF &point)
    {
        held_ |= button;
        Send(chart_, QEvent::MouseButtonPress, point, button, held_);
    }

    void Release(Qt::MouseButton button, const QPointF &point)
    {
        held_ &= ~Qt::MouseButtons(button);
        Send(chart_, QEvent::MouseButtonRelease, point, button, held_);
    }

    // What else happens while the mouse is busy: a paint (the rubber band with it), a new size,
    // or the axes assigned again through the checked setters, as the window's axes button does.
    void Other(std::uint8_t what, const QPointF &point)
    {
        switch (what % 3) {
        case 0:
            PaintTwice(chart_, ratio_);
            break;
        case 1:
            chart_.resize(int(std::abs(point.x())) % 4001, int(std::abs(point.y())) % 4001);
            break;
        default:
            SetAxis(chart_.BottomAxis(), flags_, axes_[0], axes_[1], axes_[2]);
            SetAxis(chart_.LeftAxis(), flags_ >> 2, axes_[3], axes_[4], axes_[5]);
            // a change of its own, which neither saves nor undoes
            assigned_ = true;
            break;
        }
    }

    TChart &chart_;
    double ratio_;
    std::uint8_t flags_;
    std::array<double, 6> axes_;
    Qt::MouseButtons held_;
    Views saved_{};
    bool assigned_ = false;
    std::size_t events_ = 0;
};

}   // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *application = nullptr;
    application = new QApplication(*argc, *argv);
    // The application outlives the runs and is deleted at exit, where whatever static Qt made
    // after the deletion was registered has already gone. Two of them must still be there: the
    // list of input devices, which the mouse events' device (the application's child) leaves
    // when it goes, and the per-thread font data, whose faces and glyph caches the application
    // frees on its way out (without it they are lost, and LeakSanitizer reports them). So the
    // device is made and one chart laid out and painted first, and the deletion registered
    // after them.
    QPointingDevice::primaryPointingDevice();
    {
        TChart chart;
        chart.resize(320, 240);
        QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
        chart.render(&image);
    }
    std::atexit([] { delete application; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input input(data, size);
    const auto flags = input.Next<std::uint8_t>();
    const int width = input.Next<std::uint16_t>() % 4001;
    const int height = input.Next<std::uint16_t>() % 4001;
    std::array<double, 6> axes{};
    for (double &value : axes)
        value = input.Double();
    const bool mouse = flags & 0x80;
    // without the mouse, points fill the input to its end
    std::size_t points = mouse ? input.Next<std::uint8_t>() : SIZE_MAX;

    TChart chart;
    chart.resize(width, height);
    // points as the series would hold them: finite, kept in ascending x by the series itself
    auto *series = new TLineSeries;
    chart.AddSeries(series);
    for (; points != 0 && !input.Empty(); --points) {
        const double x = input.Double();
        const double y = input.Double();
        if (std::isfinite(x) && std::isfinite(y))
            series->AddPoint(x, y);
    }
    SetAxis(chart.BottomAxis(), flags, axes[0], axes[1], axes[2]);
    SetAxis(chart.LeftAxis(), flags >> 2, axes[3], axes[4], axes[5]);
    if (flags & 0x10)
        chart.TopAxis().SetRangeUnchecked(axes[0], axes[4]);
    if (flags & 0x20)
        chart.RightAxis().SetRangeUnchecked(axes[3], axes[1]);

    CheckLabels(chart, chart.BottomAxis(), true);
    CheckLabels(chart, chart.LeftAxis(), false);

    const double ratio = flags & 0x40 ? 1.5 : 1.0;
    if (mouse)
        MouseDriver(chart, ratio, flags, axes).Run(input);
    PaintTwice(chart, ratio);
    return 0;
}
