#pragma once
// The chart control: its axes, its series, its layout, its paint, and mouse zoom and scroll.

#include "chart_axis.h"
#include "chart_layout.h"
#include "chart_mouse.h"
#include "chart_outcome.h"
#include "line_series.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class TLineColumns;
struct ChartColours;

// The chart control: a title, four axes (bottom and left drawn), its line series, mouse zoom
// and scroll.
class TChart : public QWidget {
    Q_OBJECT

public:
    using AxisLabel = TAxisLabel;

    explicit TChart(QWidget *parent = nullptr);
    ~TChart() override;

    TAxis &BottomAxis() { return axes_[std::size_t(TAxisPosition::Bottom)]; }
    TAxis &LeftAxis() { return axes_[std::size_t(TAxisPosition::Left)]; }
    TAxis &TopAxis() { return axes_[std::size_t(TAxisPosition::Top)]; }
    TAxis &RightAxis() { return axes_[std::size_t(TAxisPosition::Right)]; }
    const TAxis &BottomAxis() const { return axes_[std::size_t(TAxisPosition::Bottom)]; }
    const TAxis &LeftAxis() const { return axes_[std::size_t(TAxisPosition::Left)]; }
    const TAxis &TopAxis() const { return axes_[std::size_t(TAxisPosition::Top)]; }
    const TAxis &RightAxis() const { return axes_[std::size_t(TAxisPosition::Right)]; }
    TAxis &Axis(TAxisPosition position) { return axes_[std::size_t(position)]; }
    const TAxis &Axis(TAxisPosition position) const { return axes_[std::size_t(position)]; }

    // The labels the axis shows at the chart's current size and font, computed without painting.
    QList<AxisLabel> AxisLabels(const TAxis &axis) const;

    // What the two drawn axes show at the current size.
    using AxisView = TShownAxis;
    struct AxesView {
        AxisView Bottom;
        AxisView Left;
    };
    AxesView ShownAxes() const;

    // The chart takes the series as its child, draws it and repaints when it changes.
    void AddSeries(TLineSeries *series);
    const QList<TLineSeries *> &Series() const { return series_; }

    const QString &Title() const { return texts_.Title; }
    const QFont &TitleFont() const { return texts_.TitleFont; }
    const QFont &LabelFont() const { return texts_.LabelFont; }   // the axis labels' font, which the label rules measure

    // Marks the chart for one repaint when control is back in the event loop, however many
    // changes come before it, and tells of the change.
    void ScheduleRepaint();
    bool RepaintPending() const { return repaintPending_; }

    // The plotting rectangle at the current size, in logical pixels.
    QRectF PlotRect() const;

    // Whether a zoom or scroll has saved the axes, so that an undo has something to restore.
    bool HasSavedView() const { return saved_.has_value(); }

    // Whether the line may be written straight into the image painted on where this Qt's
    // raster engine was found to give the same pixels (on unless switched off); off, the engine
    // draws every segment. The pixels are the same either way.
    void SetDirectLineDrawing(bool on);
    bool DirectLineDrawing() const { return directLines_; }

    // The drag under way, if any.
    const ChartMouseState &MouseState() const { return mouse_; }

    // How many times the layout (plotting rectangle, label steps, values and texts) has been
    // computed; it is kept until something it depends on changes.
    qint64 LayoutComputations() const { return layout_.Computations; }

signals:
    // What the chart shows has changed: once per change of an axis, of the size, or of a
    // series (however many of its changes come before the event loop's next turn). A repaint
    // follows.
    void Changed();
    // A drag has done what it does: a zoom, a scroll (once, when it ends), an undo, or an undo
    // with nothing to go back to. Told after the axes have changed.
    void Dragged(ChartOutcome outcome);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TRange DisplayedRange(const TAxis &axis) const;
    TChartLayoutKey CurrentLayoutKey() const;
    // The layout for the chart as it stands, computed only when its key has changed.
    const TChartLayout &CurrentLayout() const;
    bool DragStartsAt(const TChartLayout &layout, const QPointF &point) const;
    void Follow(const ChartMouseStep &step);
    void SeriesChanged();
    void SaveViewIfUnsaved();
    // the four axes' ranges after a drag from one point to another, as rangeOf maps them
    void AssignDraggedRanges(const TChartLayout &layout, const QPointF &from, const QPointF &to,
                             TRange (*rangeOf)(const AxisMap &, double, double));
    void UndoZoom();

    // the chart without the rubber band: from the picture of an unchanged chart, or drawn
    void DrawChart(QPainter &painter, const TChartLayout &layout, const ChartColours &colours, double devicePixelRatio);
    void DrawUncached(QPainter &painter, const TChartLayout &layout, const ChartColours &colours,
                      double devicePixelRatio) const;
    void DrawFrame(QPainter &painter, const TChartLayout &layout, const ChartColours &colours,
                   double devicePixelRatio) const;
    void DrawLabels(QPainter &painter, const TChartLayout &layout, const ChartColours &colours) const;
    void DrawTitle(QPainter &painter, const TChartLayout &layout, const ChartColours &colours) const;
    void DrawSeries(QPainter &painter, const TChartLayout &layout, double devicePixelRatio) const;
    // the line of series_[index] as drawn, through what its last line found of its columns
    std::vector<QPolygonF> SeriesLine(qsizetype index, const TChartLayout &layout, double devicePixelRatio) const;
    void DrawRubberBand(QPainter &painter, const ChartColours &colours, double devicePixelRatio) const;

    TChartTexts texts_;
    std::array<TAxis, 4> axes_;
    QList<TLineSeries *> series_;
    bool repaintPending_ = false;
    bool seriesChangeTold_ = false;   // this turn of the event loop
    ChartMouseState mouse_;
    std::optional<std::array<TAxisView, 4>> saved_;
    mutable TChartLayout layout_;
    quint64 fontGeneration_ = 0;
    // every change of an axis or a series counts, so that a picture of the chart knows its age
    quint64 changes_ = 0;
    bool directLines_ = true;
    struct Picture;
    std::unique_ptr<Picture> picture_;
    // what the last line drawn of each series found of its columns, for the next (a scroll
    // step draws mostly the same columns); by the series' place in series_
    mutable std::vector<TLineColumns> lineColumns_;
};
