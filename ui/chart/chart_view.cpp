// The chart control: the axis setters, the layout, the paint recipe, and the mouse.
#include "chart_view.h"

#include "axis_labels.h"
#include "chart_palette.h"
#include "direct_image.h"
#include "errors.h"
#include "line_path.h"
#include "shaped_text.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPen>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {
// Narrower zoomed or scrolled spans are widened to this, so the axis keeps a usable scale.
constexpr double MinimumUncheckedSpan = 1e-10;

// The chart's texts are "Arial". Where it is missing, Liberation Sans keeps the metrics the
// label rules were made for, and DejaVu Sans, which every Debian desktop has, is the last
// resort; both carry the Cyrillic of the zoom hints. A substitute is only used when the
// family itself is not installed.
QFont ChartFont(int pixelSize)
{
    static const bool substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("Arial"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        return true;
    }();
    Q_UNUSED(substituted);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    return font;
}

// A 96 dpi device of pixel ratio 1 to measure texts on, whatever screen the chart is on.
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

// Wide enough for any label of a control this size; the alignment places the text.
double LabelRoom(const QSize &controlSize) { return std::max<double>(controlSize.width(), 1); }

// One device pixel wide at any pixel ratio.
QPen DevicePixelPen(const QColor &colour, double ratio, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour, 1 / ratio, style, Qt::FlatCap, Qt::MiterJoin);
    pen.setCosmetic(false);
    return pen;
}

// The walk may reach a little below Minimum, and those labels stand just off the axis's
// end; labels outside the control (only a walk that outran the axis's resolution puts them
// there) are not shown.
QList<TChart::AxisLabel> MakeLabels(const std::vector<double> &values, const AxisMap &map, double controlExtent,
                                    NumberSeparators separators)
{
    QList<TChart::AxisLabel> labels;
    labels.reserve(qsizetype(values.size()));
    for (const double value : values) {
        const double pixel = map.ToPixel(value);
        if (pixel >= 0 && pixel <= controlExtent)
            labels.append({value, FormatAxisLabel(value, separators.Decimal, separators.Thousands)});
    }
    return labels;
}

// Bit for bit, so that a range that only changed the sign of a zero still counts as changed.
bool SameBits(double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); }
bool SameRange(const AxisRange &a, const AxisRange &b)
{
    return SameBits(a.Minimum, b.Minimum) && SameBits(a.Maximum, b.Maximum);
}

using ShapedTextList = std::vector<std::shared_ptr<const TShapedText>>;

// The text as shaped for an earlier layout, when one of those was made of the same, else shaped
// afresh: a scroll along one axis leaves the other's labels and the title as they were.
std::shared_ptr<const TShapedText> Shaped(const QString &text, const QFont &font, double roomWidth,
                                          const ShapedTextList &earlier)
{
    const auto kept = std::find_if(earlier.begin(), earlier.end(), [&](const auto &shaped) {
        return shaped && shaped->MadeOf(text, font, roomWidth);
    });
    return kept != earlier.end() ? *kept : std::make_shared<const TShapedText>(text, font, roomWidth);
}

ShapedTextList ShapedTexts(const QList<TChart::AxisLabel> &labels, const QFont &font, double roomWidth,
                           const ShapedTextList &earlier)
{
    ShapedTextList texts;
    texts.reserve(std::size_t(labels.size()));
    for (const TChart::AxisLabel &label : labels)
        texts.push_back(Shaped(label.Text, font, roomWidth, earlier));
    return texts;
}

// Whether a pixel on an axis's map lies on the axis, give or take the width of its line.
bool OnAxis(const AxisMap &map, double pixel)
{
    return pixel >= std::min(map.PixelStart, map.PixelEnd) - 1 && pixel <= std::max(map.PixelStart, map.PixelEnd) + 1;
}
}

// A picture of the whole chart without the rubber band, for the repaints that change nothing
// (a zoom's rubber band moving over it, a window uncovering it). It is made at the second
// paint of the same chart, so a scroll or a build, each of whose frames differ, never pays for it.
struct TChart::Picture {
    LayoutKey Layout;
    quint64 Changes = 0;
    ChartColours Colours;
    double Ratio = 0;
    QImage::Format Format = QImage::Format_Invalid;
    QImage Image;   // null until the same chart is painted again

    bool Shows(const Picture &other) const
    {
        return Layout == other.Layout && Changes == other.Changes && Colours == other.Colours
               && Ratio == other.Ratio && Format == other.Format;
    }
};

// The checks are written as "not in order" rather than "out of order" so that a NaN, which
// compares false with everything, is refused too.
void TAxis::SetMinimum(double value)
{
    if (!(value <= maximum_))
        throw AxisException(QStringLiteral("Axis Minimum Value must be <= Maximum"));
    if (value == minimum_)
        return;
    minimum_ = value;
    Changed();
}

void TAxis::SetMaximum(double value)
{
    if (!(value >= minimum_))
        throw AxisException(QStringLiteral("Axis Maximum Value must be >= Minimum"));
    if (value == maximum_)
        return;
    maximum_ = value;
    Changed();
}

void TAxis::SetIncrement(double value)
{
    if (!(value >= 0))
        throw AxisException(QStringLiteral("Axis increment must be >= 0"));
    if (value == increment_)
        return;
    increment_ = value;
    Changed();
}

void TAxis::SetAutomatic(bool on)
{
    if (automatic_ == on && automaticMinimum_ == on && automaticMaximum_ == on)
        return;
    automatic_ = automaticMinimum_ = automaticMaximum_ = on;
    Changed();
}

void TAxis::SetRangeUnchecked(double minimum, double maximum)
{
    // an undefined end cannot be drawn or scrolled back from; keep the range that works
    if (std::isnan(minimum) || std::isnan(maximum))
        return;
    if (maximum < minimum)
        std::swap(minimum, maximum);
    if (maximum - minimum < MinimumUncheckedSpan)
        maximum = minimum + MinimumUncheckedSpan;
    const bool same = minimum == minimum_ && maximum == maximum_ && !automatic_ && !automaticMinimum_
                      && !automaticMaximum_;
    minimum_ = minimum;
    maximum_ = maximum;
    automatic_ = automaticMinimum_ = automaticMaximum_ = false;
    if (!same)
        Changed();
}

void TAxis::RestoreView(const TAxisView &view)
{
    minimum_ = view.Minimum;
    maximum_ = view.Maximum;
    automatic_ = view.Automatic;
    automaticMinimum_ = view.AutomaticMinimum;
    automaticMaximum_ = view.AutomaticMaximum;
    Changed();
}

void TAxis::Changed()
{
    if (chart_)
        chart_->ScheduleRepaint();
}

TChart::TChart(QWidget *parent)
    : QWidget(parent), title_(QStringLiteral("Y=Sin(x)")), titleFont_(ChartFont(13)), labelFont_(ChartFont(11))
{
    titleFont_.setItalic(true);
    setFocusPolicy(Qt::NoFocus);
    // an installed or removed font may change what "Arial" resolves to, and the texts' sizes
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, [this] {
            ++fontGeneration_;
            ScheduleRepaint();
        });
    }
    // every paint fills the whole control with the chart's background
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TChart::~TChart()
{
    // the series leave the list as they go, which the list must outlive
    const auto series = series_;
    qDeleteAll(series);
}

void TChart::AddSeries(TLineSeries *series)
{
    series->setParent(this);
    series_.append(series);
    connect(series, &TLineSeries::Changed, this, &TChart::ScheduleRepaint);
    connect(series, &QObject::destroyed, this, [this, series] {
        series_.removeOne(series);
        ScheduleRepaint();
    });
    // the series tells of its changes afresh, and what it holds already is drawn
    series->ChangesTakenIn();
    ScheduleRepaint();
}

// A hidden chart is painted in full when it is shown, which clears the flag.
void TChart::ScheduleRepaint()
{
    ++changes_;
    if (!repaintPending_) {
        repaintPending_ = true;
        if (isVisible())
            update();
    }
    emit Changed();
}

void TChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // the labels chosen depend on the size; Qt repaints a resized widget itself
    emit Changed();
}

void TChart::SetDirectLineDrawing(bool on)
{
    if (on == directLines_)
        return;
    directLines_ = on;
    ScheduleRepaint();
}

QRectF TChart::PlotRect() const { return CurrentLayout().Plot; }

TChart::AxesView TChart::ShownAxes() const
{
    const Layout &layout = CurrentLayout();
    return {{layout.BottomShown.Minimum, layout.BottomShown.Maximum, layout.BottomStep, layout.BottomLabels.size()},
            {layout.LeftShown.Minimum, layout.LeftShown.Maximum, layout.LeftStep, layout.LeftLabels.size()}};
}

QList<TChart::AxisLabel> TChart::AxisLabels(const TAxis &axis) const
{
    if (&axis == &bottom_)
        return CurrentLayout().BottomLabels;
    if (&axis == &left_)
        return CurrentLayout().LeftLabels;
    return {};
}

AxisRange TChart::DisplayedRange(const TAxis &axis) const
{
    const AxisRange stored{axis.Minimum(), axis.Maximum()};
    const bool horizontal = &axis == &bottom_;
    if (!axis.Automatic() || (!horizontal && &axis != &left_))
        return stored;

    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    for (const TLineSeries *series : series_) {
        const TValueRange extent = horizontal ? series->XExtent() : series->YExtent();
        lowest = std::min(lowest, extent.Minimum);
        highest = std::max(highest, extent.Maximum);
    }
    if (!(lowest <= highest))
        return stored;
    AxisRange range{axis.AutomaticMinimum() ? lowest : stored.Minimum, axis.AutomaticMaximum() ? highest : stored.Maximum};
    if (range.Maximum < range.Minimum)
        range = {lowest, highest};
    return range;
}

bool TChart::LayoutKey::operator==(const LayoutKey &other) const
{
    return SameRange(Bottom, other.Bottom) && SameRange(Left, other.Left) && SameRange(Top, other.Top)
           && SameRange(Right, other.Right) && SameBits(BottomIncrement, other.BottomIncrement)
           && SameBits(LeftIncrement, other.LeftIncrement) && Size == other.Size
           && Separators.Decimal == other.Separators.Decimal && Separators.Thousands == other.Separators.Thousands
           && PlotKept == other.PlotKept && (!PlotKept || KeptPlot == other.KeptPlot)
           && FontGeneration == other.FontGeneration;
}

// Taken afresh at every use rather than invalidated by the setters: the separators change
// outside the chart, and an automatic axis follows points added without a repaint between.
TChart::LayoutKey TChart::CurrentLayoutKey() const
{
    LayoutKey key;
    key.Bottom = DisplayedRange(bottom_);
    key.Left = DisplayedRange(left_);
    key.Top = {top_.Minimum(), top_.Maximum()};
    key.Right = {right_.Minimum(), right_.Maximum()};
    key.BottomIncrement = bottom_.Increment();
    key.LeftIncrement = left_.Increment();
    key.Size = size();
    key.Separators = CurrentSeparators();
    key.PlotKept = mouse_.State == ChartMouseState::Kind::Panning;
    if (key.PlotKept)
        key.KeptPlot = mouse_.Plot;
    key.FontGeneration = fontGeneration_;
    return key;
}

const TChart::Layout &TChart::CurrentLayout() const
{
    LayoutKey key = CurrentLayoutKey();
    if (!layoutKey_ || !(*layoutKey_ == key)) {
        layout_ = ComputeLayout(key);
        layoutKey_ = std::move(key);
        ++layoutComputations_;
    }
    return layout_;
}

TChart::Layout TChart::ComputeLayout(const LayoutKey &key) const
{
    // Labels are chosen in logical pixels, measured on a fixed 96 dpi device, so every screen
    // and pixel ratio shows the same labels.
    const QFontMetrics labelMetrics(labelFont_, MeasuringDevice());
    const QFontMetrics titleMetrics(titleFont_, MeasuringDevice());

    Layout layout;
    layout.Metrics.TitleHeight = title_.isEmpty() ? 0 : titleMetrics.height();
    layout.Metrics.LabelHeight = labelMetrics.height();

    const AxisRange bottom = key.Bottom;
    const AxisRange left = key.Left;
    const QSize size = key.Size;
    const auto label = [&key](double value) {
        return FormatAxisLabel(value, key.Separators.Decimal, key.Separators.Thousands);
    };
    layout.BottomShown = bottom;
    layout.LeftShown = left;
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
    for (const AxisLabel &label : std::as_const(layout.LeftLabels))
        leftWidth = std::max<double>(leftWidth, labelMetrics.horizontalAdvance(label.Text));
    layout.Metrics.LeftLabelWidth = leftWidth;

    layout.Plot = key.PlotKept ? key.KeptPlot : PlotRectangle(size, layout.Metrics);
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
    const bool keep = layoutKey_ && layoutKey_->FontGeneration == key.FontGeneration;
    const Layout none;
    const Layout &earlier = keep ? layout_ : none;
    layout.BottomTexts = ShapedTexts(layout.BottomLabels, labelFont_, 2 * room, earlier.BottomTexts);
    layout.LeftTexts = ShapedTexts(layout.LeftLabels, labelFont_, room, earlier.LeftTexts);
    if (!title_.isEmpty())
        layout.TitleText = Shaped(title_, titleFont_, size.width(), {earlier.TitleText});
    return layout;
}

bool TChart::DragStartsAt(const Layout &layout, const QPointF &point) const
{
    if (layout.Plot.contains(point) || BottomAxisBand(layout.Plot, layout.Metrics).contains(point)
        || LeftAxisBand(layout.Plot, layout.Metrics).contains(point))
        return true;
    const double ratio = devicePixelRatioF();
    for (const TLineSeries *series : series_) {
        const auto polylines = LinePath(*series, layout.Bottom, layout.Left, QRectF(rect()), ratio);
        if (NearPolylines(polylines, ratio, point, LineHitTolerance))
            return true;
    }
    return false;
}

void TChart::SaveViewIfUnsaved()
{
    if (saved_)
        return;
    saved_ = {bottom_.View(), left_.View(), top_.View(), right_.View()};
}

void TChart::UndoZoom()
{
    if (!saved_)
        return;
    const std::array<TAxisView, 4> saved = *saved_;
    saved_.reset();
    bottom_.RestoreView(saved[0]);
    left_.RestoreView(saved[1]);
    top_.RestoreView(saved[2]);
    right_.RestoreView(saved[3]);
}

void TChart::ApplyZoom(const Layout &layout, const QPointF &from, const QPointF &to)
{
    SaveViewIfUnsaved();
    AssignDraggedRanges(layout, from, to, ZoomedRange);
}

void TChart::ApplyScroll(const Layout &layout, const QPointF &from, const QPointF &to)
{
    if (from == to)
        return;
    SaveViewIfUnsaved();
    AssignDraggedRanges(layout, from, to, ScrolledRange);
}

void TChart::AssignDraggedRanges(const Layout &layout, const QPointF &from, const QPointF &to,
                                 AxisRange (*rangeOf)(const AxisMap &, double, double))
{
    // every range first, from the maps as they were, then the assignments
    const std::array<std::pair<TAxis *, AxisRange>, 4> ranges = {{
        {&bottom_, rangeOf(layout.Bottom, from.x(), to.x())},
        {&top_, rangeOf(layout.Top, from.x(), to.x())},
        {&left_, rangeOf(layout.Left, from.y(), to.y())},
        {&right_, rangeOf(layout.Right, from.y(), to.y())},
    }};
    for (const auto &[axis, range] : ranges)
        axis->SetRangeUnchecked(range.Minimum, range.Maximum);
}

void TChart::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // one drag at a time: other buttons pressed meanwhile do nothing
    if (mouse_.State != ChartMouseState::Kind::Idle)
        return;
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    const QPointF point = event->position();
    const Layout &layout = CurrentLayout();
    if (!DragStartsAt(layout, point))
        return;
    mouse_.State = button == Qt::LeftButton ? ChartMouseState::Kind::Zooming : ChartMouseState::Kind::Panning;
    mouse_.Press = mouse_.Last = mouse_.Current = point;
    mouse_.Plot = layout.Plot;
    // a scroll keeps the rectangle the layout in hand already has: that layout stays valid
    if (mouse_.State == ChartMouseState::Kind::Panning && layoutKey_) {
        layoutKey_->PlotKept = true;
        layoutKey_->KeptPlot = mouse_.Plot;
    }
    if (mouse_.State == ChartMouseState::Kind::Zooming)
        update();
}

void TChart::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    const QPointF point = event->position();
    switch (mouse_.State) {
    case ChartMouseState::Kind::Idle:
        return;
    case ChartMouseState::Kind::Zooming:
        mouse_.Current = point;
        update();
        return;
    case ChartMouseState::Kind::Panning: {
        // a copy: the assignments of the scroll change what the cached layout stands for
        const Layout layout = CurrentLayout();
        if (!layout.Plot.contains(point)) {
            mouse_ = {};
            update();
            return;
        }
        ApplyScroll(layout, mouse_.Last, point);
        mouse_.Last = mouse_.Current = point;
        return;
    }
    }
}

void TChart::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const QPointF point = event->position();
    switch (mouse_.State) {
    case ChartMouseState::Kind::Idle:
        return;
    case ChartMouseState::Kind::Zooming: {
        if (event->button() != Qt::LeftButton)
            return;
        const QPointF press = mouse_.Press;
        mouse_ = {};
        update();   // the rubber band goes
        switch (ZoomReleaseOutcome(press, point, saved_.has_value())) {
        case ZoomOutcome::Nothing:
            return;
        case ZoomOutcome::Zoom:
            ApplyZoom(Layout(CurrentLayout()), press, point);
            return;
        case ZoomOutcome::Undo:
        case ZoomOutcome::NothingToUndo:
            UndoZoom();
            return;
        }
        return;
    }
    case ChartMouseState::Kind::Panning:
        mouse_ = {};
        update();   // the layout may take its own plotting rectangle again
        return;
    }
}

void TChart::paintEvent(QPaintEvent *)
{
    // what is drawn now takes in every change so far
    repaintPending_ = false;
    for (TLineSeries *series : std::as_const(series_))
        series->ChangesTakenIn();
    QPainter painter(this);
    // the device painted on decides: a render() into an image may have its own ratio, which
    // only the painter's device transform shows
    const double scale = painter.deviceTransform().m11();
    const double ratio = scale > 0 ? scale : devicePixelRatioF();
    const Layout &layout = CurrentLayout();
    const ChartColours colours = ChartColoursFor(palette());
    DrawChart(painter, layout, colours, ratio);
    DrawRubberBand(painter, colours, ratio);
}

void TChart::DrawChart(QPainter &painter, const Layout &layout, const ChartColours &colours, double ratio)
{
    // The picture is copied pixel for pixel: only onto an image of the raster engine at whole
    // device pixels, and only when the chart covers what it had (an opaque background).
    QRect clip;
    const QImage *const target = DirectImage(painter, clip);
    const QTransform device = painter.deviceTransform();
    const QSizeF deviceSize = QSizeF(size()) * ratio;
    const bool copyable = target && colours.Background.alpha() == 255 && device.type() <= QTransform::TxScale
                          && device.m11() == ratio && device.m22() == ratio && device.dx() == std::floor(device.dx())
                          && device.dy() == std::floor(device.dy()) && deviceSize.width() == std::floor(deviceSize.width())
                          && deviceSize.height() == std::floor(deviceSize.height()) && !deviceSize.isEmpty();
    if (!copyable) {
        picture_.reset();
        DrawUncached(painter, layout, colours, ratio);
        return;
    }
    auto shown = std::make_unique<Picture>();
    shown->Layout = *layoutKey_;
    shown->Changes = changes_;
    shown->Colours = colours;
    shown->Ratio = ratio;
    shown->Format = target->format();
    if (!picture_ || !picture_->Shows(*shown)) {
        picture_ = std::move(shown);
        DrawUncached(painter, layout, colours, ratio);
        return;
    }
    if (picture_->Image.isNull()) {
        QImage image(deviceSize.toSize(), picture_->Format);
        image.setDevicePixelRatio(ratio);
        QPainter picturePainter(&image);
        DrawUncached(picturePainter, layout, colours, ratio);
        picturePainter.end();
        picture_->Image = std::move(image);
    }
    painter.drawImage(QPointF(0, 0), picture_->Image);
}

void TChart::DrawUncached(QPainter &painter, const Layout &layout, const ChartColours &colours, double ratio) const
{
    painter.fillRect(rect(), colours.Background);
    DrawFrame(painter, layout, colours, ratio);
    DrawLabels(painter, layout, colours);
    DrawTitle(painter, layout, colours);
    DrawSeries(painter, layout, ratio);
}

void TChart::DrawFrame(QPainter &painter, const Layout &layout, const ChartColours &colours, double ratio) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRectF &plot = layout.Plot;
    const double left = SnapToDevicePixel(plot.left(), ratio);
    const double right = SnapToDevicePixel(plot.right(), ratio);
    const double top = SnapToDevicePixel(plot.top(), ratio);
    const double bottom = SnapToDevicePixel(plot.bottom(), ratio);

    // Each pen's lines go to the engine in one call; a non-cosmetic pen strokes every line of
    // the call on its own, so the pixels are those of one call per line.
    QVarLengthArray<QLineF, 64> lines;
    const auto drawLines = [&painter, &lines](const QPen &pen) {
        painter.setPen(pen);
        painter.drawLines(lines.constData(), int(lines.size()));
        lines.clear();
    };

    // the grid stays on the wall; a label just past an axis's end keeps only its tick
    for (const AxisLabel &label : layout.BottomLabels) {
        const double pixel = layout.Bottom.ToPixel(label.Value);
        if (!OnAxis(layout.Bottom, pixel))
            continue;
        const double x = SnapToDevicePixel(pixel, ratio);
        lines.append(QLineF(x, top, x, bottom));
    }
    for (const AxisLabel &label : layout.LeftLabels) {
        const double pixel = layout.Left.ToPixel(label.Value);
        if (!OnAxis(layout.Left, pixel))
            continue;
        const double y = SnapToDevicePixel(pixel, ratio);
        lines.append(QLineF(left, y, right, y));
    }
    drawLines(DevicePixelPen(colours.Grid, ratio));

    // the wall's own edges, lighter than the two drawn axes
    lines.append(QLineF(left, top, right, top));
    lines.append(QLineF(right, top, right, bottom));
    drawLines(DevicePixelPen(colours.WallEdge, ratio));

    lines.append(QLineF(left, top, left, bottom));
    lines.append(QLineF(left, bottom, right, bottom));
    const double tickEndY = SnapToDevicePixel(plot.bottom() + TickLength, ratio);
    for (const AxisLabel &label : layout.BottomLabels) {
        const double x = SnapToDevicePixel(layout.Bottom.ToPixel(label.Value), ratio);
        lines.append(QLineF(x, bottom, x, tickEndY));
    }
    const double tickEndX = SnapToDevicePixel(plot.left() - TickLength, ratio);
    for (const AxisLabel &label : layout.LeftLabels) {
        const double y = SnapToDevicePixel(layout.Left.ToPixel(label.Value), ratio);
        lines.append(QLineF(tickEndX, y, left, y));
    }
    drawLines(DevicePixelPen(colours.Axis, ratio));
    painter.restore();
}

void TChart::DrawLabels(QPainter &painter, const Layout &layout, const ChartColours &colours) const
{
    painter.save();
    painter.setFont(labelFont_);
    painter.setPen(colours.Labels);
    const QRectF &plot = layout.Plot;
    const double height = layout.Metrics.LabelHeight;
    const double room = LabelRoom(size());
    const QRectF visible(rect());
    const double labelTop = plot.bottom() + TickLength + TickLabelGap;
    for (qsizetype i = 0; i < layout.BottomLabels.size(); ++i) {
        const double x = layout.Bottom.ToPixel(layout.BottomLabels[i].Value);
        layout.BottomTexts[std::size_t(i)]->Draw(painter, QRectF(x - room, labelTop, 2 * room, height),
                                                 Qt::AlignHCenter | Qt::AlignTop, visible);
    }
    const double labelRight = plot.left() - TickLength - TickLabelGap;
    for (qsizetype i = 0; i < layout.LeftLabels.size(); ++i) {
        const double y = layout.Left.ToPixel(layout.LeftLabels[i].Value);
        layout.LeftTexts[std::size_t(i)]->Draw(painter, QRectF(labelRight - room, y - height / 2, room, height),
                                               Qt::AlignRight | Qt::AlignVCenter, visible);
    }
    painter.restore();
}

void TChart::DrawTitle(QPainter &painter, const Layout &layout, const ChartColours &colours) const
{
    if (!layout.TitleText)
        return;
    painter.save();
    painter.setFont(titleFont_);
    painter.setPen(colours.Title);
    layout.TitleText->Draw(painter, QRectF(0, ChartOuterMargin, width(), layout.Metrics.TitleHeight),
                           Qt::AlignHCenter | Qt::AlignTop, QRectF(rect()));
    painter.restore();
}

void TChart::DrawSeries(QPainter &painter, const Layout &layout, double ratio) const
{
    for (const TLineSeries *series : series_) {
        const auto polylines = LinePath(*series, layout.Bottom, layout.Left, QRectF(rect()), ratio);
        DrawLinePath(painter, polylines, QColor::fromRgba(series->SeriesColor()), ratio,
                     directLines_ ? LineDrawing::DirectWhereItMatches : LineDrawing::Engine);
    }
}

void TChart::DrawRubberBand(QPainter &painter, const ChartColours &colours, double ratio) const
{
    if (mouse_.State != ChartMouseState::Kind::Zooming)
        return;
    const ZoomOutcome outcome = ZoomReleaseOutcome(mouse_.Press, mouse_.Current, saved_.has_value());
    const QRectF band = QRectF(mouse_.Press, mouse_.Current).normalized();
    const QRectF snapped(QPointF(SnapToDevicePixel(band.left(), ratio), SnapToDevicePixel(band.top(), ratio)),
                         QPointF(SnapToDevicePixel(band.right(), ratio), SnapToDevicePixel(band.bottom(), ratio)));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QString hint;
    switch (outcome) {
    case ZoomOutcome::Zoom:
        painter.setPen(DevicePixelPen(colours.ZoomBandEdge, ratio));
        painter.setBrush(colours.ZoomBandFill);
        break;
    case ZoomOutcome::Undo:
        painter.setPen(DevicePixelPen(colours.UndoBandEdge, ratio, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        hint = QStringLiteral("Отменить увеличение");
        break;
    case ZoomOutcome::NothingToUndo:
        painter.setPen(DevicePixelPen(colours.DimBandEdge, ratio, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        hint = QStringLiteral("Нечего отменять");
        break;
    case ZoomOutcome::Nothing:
        painter.setPen(DevicePixelPen(colours.DimBandEdge, ratio, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        break;
    }
    painter.drawRect(snapped);
    if (!hint.isEmpty()) {
        // beside the pointer, kept inside the control
        painter.setFont(labelFont_);
        const QFontMetrics metrics(labelFont_, MeasuringDevice());
        const QSizeF textSize(metrics.horizontalAdvance(hint) + 6, metrics.height() + 2);
        QPointF corner = mouse_.Current + QPointF(8, -textSize.height() - 4);
        corner.setX(std::clamp(corner.x(), 0.0, std::max(0.0, width() - textSize.width())));
        corner.setY(std::clamp(corner.y(), 0.0, std::max(0.0, height() - textSize.height())));
        const QRectF box(corner, textSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.HintFill);
        painter.drawRect(box);
        painter.setPen(colours.HintText);
        painter.drawText(box, Qt::AlignCenter, hint);
    }
    painter.restore();
}
