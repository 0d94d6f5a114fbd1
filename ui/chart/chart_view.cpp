// The chart control: its series, its paint, and what the mouse does to its axes.
#include "chart_view.h"

#include "chart_palette.h"
#include "direct_image.h"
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
#include <cmath>
#include <limits>

namespace {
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

// One device pixel wide at any pixel ratio. Qt fades a line thinner than a pixel, and 1 / 1.5
// times 1.5 is 1 only once rounded to a double: a Qt built to keep wider intermediates (an x87
// unit at its own precision) sees it a hair below. Where the exact product falls short the
// width is taken an ulp wider, whose product rounds to 1 all the same.
QPen DevicePixelPen(const QColor &colour, double ratio, Qt::PenStyle style = Qt::SolidLine)
{
    double width = 1 / ratio;
    if (std::fma(width, ratio, -1.0) < 0)
        width = std::nextafter(width, 2.0);
    QPen pen(colour, width, style, Qt::FlatCap, Qt::MiterJoin);
    pen.setCosmetic(false);
    return pen;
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
    // what the picture shows: compared on every paint, so kept apart from the image
    struct Key {
        TChartLayoutKey Layout;
        quint64 Changes = 0;
        ChartColours Colours;
        double Ratio = 0;
        QImage::Format Format = QImage::Format_Invalid;
        bool operator==(const Key &) const = default;
    };
    Key Shown;
    QImage Image;   // null until the same chart is painted again
};

TChart::TChart(QWidget *parent)
    : QWidget(parent),
      texts_{QStringLiteral("Y=Sin(x)"), ChartFont(13), ChartFont(11)},
      axes_{TAxis(TAxisPosition::Bottom, [this] { ScheduleRepaint(); }),
            TAxis(TAxisPosition::Left, [this] { ScheduleRepaint(); }),
            TAxis(TAxisPosition::Top, [this] { ScheduleRepaint(); }),
            TAxis(TAxisPosition::Right, [this] { ScheduleRepaint(); })}
{
    texts_.TitleFont.setItalic(true);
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
    connect(series, &TLineSeries::Changed, this, &TChart::SeriesChanged);
    connect(series, &QObject::destroyed, this, [this, series] {
        series_.removeOne(series);
        ScheduleRepaint();
    });
    // what it holds already is drawn
    ScheduleRepaint();
}

// A build of millions of points tells of each of them; the chart takes in the first of a turn
// of the event loop, and its paint reads the whole series anyway.
void TChart::SeriesChanged()
{
    ++changes_;
    if (seriesChangeTold_)
        return;
    seriesChangeTold_ = true;
    QMetaObject::invokeMethod(this, [this] { seriesChangeTold_ = false; }, Qt::QueuedConnection);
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
    // A scroll keeps its rectangle so that labels changing width cannot shift the picture; a
    // new size shifts it anyway, and the rectangle of the old one would stand partly outside
    // the control with the vertical labels, laid out for the new size, beside it. The scroll
    // goes on in the new size's rectangle.
    if (mouse_.State == ChartMouseState::Kind::Panning) {
        const ChartMouseState scroll = mouse_;
        mouse_ = {};
        const QRectF plot = CurrentLayout().Plot;
        mouse_ = scroll;
        mouse_.Plot = plot;
    }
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
    const TChartLayout &layout = CurrentLayout();
    return {{layout.Key.Bottom, layout.BottomStep, layout.BottomLabels.size()},
            {layout.Key.Left, layout.LeftStep, layout.LeftLabels.size()}};
}

QList<TChart::AxisLabel> TChart::AxisLabels(const TAxis &axis) const
{
    switch (axis.Position()) {
    case TAxisPosition::Bottom: return CurrentLayout().BottomLabels;
    case TAxisPosition::Left: return CurrentLayout().LeftLabels;
    case TAxisPosition::Top:
    case TAxisPosition::Right: break;
    }
    return {};
}

// An automatic drawn axis spans the series' finite values; one without any keeps its range.
TRange TChart::DisplayedRange(const TAxis &axis) const
{
    const bool horizontal = axis.Position() == TAxisPosition::Bottom;
    if (!axis.Automatic() || (!horizontal && axis.Position() != TAxisPosition::Left))
        return axis.Range();
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    for (const TLineSeries *series : series_) {
        const TRange extent = horizontal ? series->XExtent() : series->YExtent();
        lowest = std::min(lowest, extent.Minimum);
        highest = std::max(highest, extent.Maximum);
    }
    if (!(lowest <= highest))
        return axis.Range();
    return {lowest, highest};
}

// Taken afresh at every use rather than invalidated by the setters: the separators change
// outside the chart, and an automatic axis follows points added without a repaint between.
TChartLayoutKey TChart::CurrentLayoutKey() const
{
    TChartLayoutKey key;
    key.Bottom = DisplayedRange(BottomAxis());
    key.Left = DisplayedRange(LeftAxis());
    key.Top = TopAxis().Range();
    key.Right = RightAxis().Range();
    key.BottomIncrement = BottomAxis().Increment();
    key.LeftIncrement = LeftAxis().Increment();
    key.Size = size();
    key.Separators = CurrentSeparators();
    if (mouse_.State == ChartMouseState::Kind::Panning)
        key.KeptPlot = mouse_.Plot;
    key.FontGeneration = fontGeneration_;
    return key;
}

const TChartLayout &TChart::CurrentLayout() const
{
    layout_ = ChartLayout(CurrentLayoutKey(), texts_, std::move(layout_));
    return layout_;
}

bool TChart::DragStartsAt(const TChartLayout &layout, const QPointF &point) const
{
    if (layout.Plot.contains(point) || BottomAxisBand(layout.Plot, layout.Metrics).contains(point)
        || LeftAxisBand(layout.Plot, layout.Metrics).contains(point))
        return true;
    const double ratio = devicePixelRatioF();
    for (qsizetype i = 0; i < series_.size(); ++i) {
        if (NearPolylines(SeriesLine(i, layout, ratio), ratio, point, LineHitTolerance))
            return true;
    }
    return false;
}

std::vector<QPolygonF> TChart::SeriesLine(qsizetype index, const TChartLayout &layout, double devicePixelRatio) const
{
    if (lineColumns_.size() < std::size_t(series_.size()))
        lineColumns_.resize(std::size_t(series_.size()));
    return LinePath(*series_[index], layout.Bottom, layout.Left, QRectF(rect()), devicePixelRatio,
                    lineColumns_[std::size_t(index)]);
}

void TChart::SaveViewIfUnsaved()
{
    if (saved_)
        return;
    saved_ = {BottomAxis().View(), LeftAxis().View(), TopAxis().View(), RightAxis().View()};
}

void TChart::UndoZoom()
{
    if (!saved_)
        return;
    const std::array<TAxisView, 4> saved = *saved_;
    saved_.reset();
    for (std::size_t i = 0; i < axes_.size(); ++i)
        axes_[i].RestoreView(saved[i]);
}

void TChart::AssignDraggedRanges(const TChartLayout &layout, const QPointF &from, const QPointF &to,
                                 TRange (*rangeOf)(const AxisMap &, double, double))
{
    // every range first, from the maps as they were, then the assignments
    const std::array<std::pair<TAxisPosition, TRange>, 4> ranges = {{
        {TAxisPosition::Bottom, rangeOf(layout.Bottom, from.x(), to.x())},
        {TAxisPosition::Top, rangeOf(layout.Top, from.x(), to.x())},
        {TAxisPosition::Left, rangeOf(layout.Left, from.y(), to.y())},
        {TAxisPosition::Right, rangeOf(layout.Right, from.y(), to.y())},
    }};
    for (const auto &[position, range] : ranges)
        Axis(position).SetRangeUnchecked(range.Minimum, range.Maximum);
}

void TChart::Follow(const ChartMouseStep &step)
{
    mouse_ = step.State;
    if (step.Repaint)
        update();
    // a scroll is told of once, when it ends, not at each step
    if (step.ScrollEnded)
        emit Dragged(ChartOutcome::Scrolled);
    switch (step.Do) {
    case ChartMouseStep::Action::None:
        return;
    case ChartMouseStep::Action::Zoom:
        SaveViewIfUnsaved();
        AssignDraggedRanges(CurrentLayout(), step.From, step.To, ZoomedRange);
        emit Dragged(ChartOutcome::Zoomed);
        return;
    case ChartMouseStep::Action::Scroll:
        if (step.From == step.To)
            return;
        SaveViewIfUnsaved();
        AssignDraggedRanges(CurrentLayout(), step.From, step.To, ScrolledRange);
        return;
    case ChartMouseStep::Action::Undo: {
        const ChartOutcome outcome = saved_ ? ChartOutcome::Undone : ChartOutcome::NothingToUndo;
        UndoZoom();
        emit Dragged(outcome);
        return;
    }
    }
}

void TChart::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    const Qt::MouseButton button = event->button();
    if (!PressMayStartDrag(mouse_, button))
        return;
    const QPointF point = event->position();
    const TChartLayout &layout = CurrentLayout();
    Follow(MousePressed(mouse_, button, point, DragStartsAt(layout, point), layout.Plot));
}

void TChart::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    Follow(MouseMoved(mouse_, event->position()));
}

void TChart::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    Follow(MouseReleased(mouse_, event->button(), event->position(), saved_.has_value()));
}

void TChart::paintEvent(QPaintEvent *)
{
    // what is drawn now takes in every change so far
    repaintPending_ = false;
    seriesChangeTold_ = false;
    QPainter painter(this);
    // the device painted on decides: a render() into an image may have its own ratio, which
    // only the painter's device transform shows
    const double scale = painter.deviceTransform().m11();
    const double ratio = scale > 0 ? scale : devicePixelRatioF();
    const TChartLayout &layout = CurrentLayout();
    // worked out once a paint, from the palette's contrasts, for every part drawn
    const ChartColours colours = ChartColoursFor(palette());
    DrawChart(painter, layout, colours, ratio);
    DrawRubberBand(painter, colours, ratio);
}

void TChart::DrawChart(QPainter &painter, const TChartLayout &layout, const ChartColours &colours, double ratio)
{
    // The picture is copied pixel for pixel: only onto an image of the raster engine at whole
    // device pixels, and only when the chart covers what it had (an opaque background)...
    QRect clip;
    const QImage *const target = DirectImage(painter, clip);
    const QTransform device = painter.deviceTransform();
    const QSizeF deviceSize = QSizeF(size()) * ratio;
    const bool copyable = target && colours.Background.alpha() == 255 && device.type() <= QTransform::TxScale
                          && device.m11() == ratio && device.m22() == ratio && device.dx() == std::floor(device.dx())
                          && device.dy() == std::floor(device.dy()) && deviceSize.width() == std::floor(deviceSize.width())
                          && deviceSize.height() == std::floor(deviceSize.height()) && !deviceSize.isEmpty();
    // and only where the whole chart is painted: the engine cuts a segment that leaves what it
    // paints before stepping along it, so a chart drawn in part has pixels of its own
    const bool whole = copyable
                       && clip.contains(QRect(QPoint(int(device.dx()), int(device.dy())), deviceSize.toSize()));
    if (!whole) {
        picture_.reset();
        DrawUncached(painter, layout, colours, ratio);
        return;
    }
    const Picture::Key shown{layout.Key, changes_, colours, ratio, target->format()};
    if (!picture_ || !(picture_->Shown == shown)) {
        // one picture per chart, its image made again only when the same chart comes back
        if (!picture_)
            picture_ = std::make_unique<Picture>();
        picture_->Shown = shown;
        picture_->Image = QImage();
        DrawUncached(painter, layout, colours, ratio);
        return;
    }
    if (picture_->Image.isNull()) {
        QImage image(deviceSize.toSize(), shown.Format);
        image.setDevicePixelRatio(ratio);
        QPainter picturePainter(&image);
        DrawUncached(picturePainter, layout, colours, ratio);
        picturePainter.end();
        picture_->Image = std::move(image);
    }
    painter.drawImage(QPointF(0, 0), picture_->Image);
}

void TChart::DrawUncached(QPainter &painter, const TChartLayout &layout, const ChartColours &colours, double ratio) const
{
    painter.fillRect(rect(), colours.Background);
    DrawFrame(painter, layout, colours, ratio);
    DrawLabels(painter, layout, colours);
    DrawTitle(painter, layout, colours);
    DrawSeries(painter, layout, ratio);
}

void TChart::DrawFrame(QPainter &painter, const TChartLayout &layout, const ChartColours &colours, double ratio) const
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
    for (const TAxisLabel &label : layout.BottomLabels) {
        const double pixel = layout.Bottom.ToPixel(label.Value);
        if (!OnAxis(layout.Bottom, pixel))
            continue;
        const double x = SnapToDevicePixel(pixel, ratio);
        lines.append(QLineF(x, top, x, bottom));
    }
    for (const TAxisLabel &label : layout.LeftLabels) {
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
    for (const TAxisLabel &label : layout.BottomLabels) {
        const double x = SnapToDevicePixel(layout.Bottom.ToPixel(label.Value), ratio);
        lines.append(QLineF(x, bottom, x, tickEndY));
    }
    const double tickEndX = SnapToDevicePixel(plot.left() - TickLength, ratio);
    for (const TAxisLabel &label : layout.LeftLabels) {
        const double y = SnapToDevicePixel(layout.Left.ToPixel(label.Value), ratio);
        lines.append(QLineF(tickEndX, y, left, y));
    }
    drawLines(DevicePixelPen(colours.Axis, ratio));
    painter.restore();
}

void TChart::DrawLabels(QPainter &painter, const TChartLayout &layout, const ChartColours &colours) const
{
    painter.save();
    painter.setFont(texts_.LabelFont);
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

void TChart::DrawTitle(QPainter &painter, const TChartLayout &layout, const ChartColours &colours) const
{
    if (!layout.TitleText)
        return;
    painter.save();
    painter.setFont(texts_.TitleFont);
    painter.setPen(colours.Title);
    layout.TitleText->Draw(painter, QRectF(0, ChartOuterMargin, width(), layout.Metrics.TitleHeight),
                           Qt::AlignHCenter | Qt::AlignTop, QRectF(rect()));
    painter.restore();
}

void TChart::DrawSeries(QPainter &painter, const TChartLayout &layout, double ratio) const
{
    for (qsizetype i = 0; i < series_.size(); ++i)
        DrawLinePath(painter, SeriesLine(i, layout, ratio), QColor::fromRgba(series_[i]->SeriesColor()), ratio,
                     directLines_ ? LineDrawing::DirectWhereItMatches : LineDrawing::Engine);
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
        painter.setFont(texts_.LabelFont);
        const QFontMetrics metrics(texts_.LabelFont, MeasuringDevice());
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
