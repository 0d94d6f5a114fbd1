#pragma once
// The chart control: its axes, its series, the layout of a paint, and mouse zoom and scroll.

#include "axis_map.h"
#include "chart_geometry.h"
#include "line_series.h"
#include "number_separators.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class TShapedText;
struct ChartColours;
class TChart;

// An axis's range and its automatic switches: what an undo of a zoom or scroll returns to.
struct TAxisView {
    double Minimum = 0;
    double Maximum = 0;
    bool Automatic = true;
    bool AutomaticMinimum = true;
    bool AutomaticMaximum = true;
};

// One axis of the chart. The setters make the chart's checks and throw AxisException; an
// assignment of the value already held changes nothing and schedules no repaint.
class TAxis {
public:
    explicit TAxis(TChart *chart = nullptr) : chart_(chart) {}

    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    double Increment() const { return increment_; }
    bool Automatic() const { return automatic_; }
    bool AutomaticMinimum() const { return automaticMinimum_; }
    bool AutomaticMaximum() const { return automaticMaximum_; }

    void SetMinimum(double value);
    void SetMaximum(double value);
    void SetIncrement(double value);
    void SetAutomatic(bool on);

    // The assignment zoom and scroll use: no checks, ends put in order, span at least 1e-10,
    // and the automatic switches off.
    void SetRangeUnchecked(double minimum, double maximum);

    TAxisView View() const { return {minimum_, maximum_, automatic_, automaticMinimum_, automaticMaximum_}; }
    // Back to a saved view, unchecked like zoom and scroll.
    void RestoreView(const TAxisView &view);

private:
    void Changed();

    TChart *chart_ = nullptr;
    double minimum_ = 0;
    double maximum_ = 0;
    double increment_ = 0;
    bool automatic_ = true;
    bool automaticMinimum_ = true;
    bool automaticMaximum_ = true;
};

// The chart control: a title, four axes (bottom and left drawn), its line series, mouse zoom
// and scroll.
class TChart : public QWidget {
    Q_OBJECT

public:
    struct AxisLabel {
        double Value = 0;
        QString Text;
    };

    explicit TChart(QWidget *parent = nullptr);
    ~TChart() override;

    TAxis &BottomAxis() { return bottom_; }
    TAxis &LeftAxis() { return left_; }
    TAxis &TopAxis() { return top_; }
    TAxis &RightAxis() { return right_; }
    const TAxis &BottomAxis() const { return bottom_; }
    const TAxis &LeftAxis() const { return left_; }
    const TAxis &TopAxis() const { return top_; }
    const TAxis &RightAxis() const { return right_; }

    // The labels the axis shows at the chart's current size and font, computed without painting.
    QList<AxisLabel> AxisLabels(const TAxis &axis) const;

    // What a drawn axis shows at the current size: the range it maps (an automatic axis takes
    // it from the series), the label step in use and how many labels stand on it.
    struct AxisView {
        double Minimum = 0;
        double Maximum = 0;
        double LabelStep = 0;
        qsizetype LabelCount = 0;
    };
    struct AxesView {
        AxisView Bottom;
        AxisView Left;
    };
    AxesView ShownAxes() const;

    // The chart takes the series as its child, draws it and repaints when it changes.
    void AddSeries(TLineSeries *series);
    const QList<TLineSeries *> &Series() const { return series_; }

    const QString &Title() const { return title_; }
    const QFont &TitleFont() const { return titleFont_; }
    const QFont &LabelFont() const { return labelFont_; }   // the axis labels' font, which the label rules measure

    // Marks the chart for one repaint when control is back in the event loop, and tells of
    // the change.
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
    qint64 LayoutComputations() const { return layoutComputations_; }

signals:
    // What the chart shows has changed: once per change of an axis, of a series (however
    // many points it took) or of the size. A repaint follows.
    void Changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Layout {
        ChartMetrics Metrics;
        QRectF Plot;
        AxisMap Bottom, Left, Top, Right;
        AxisRange BottomShown, LeftShown;
        double BottomStep = 0, LeftStep = 0;
        QList<AxisLabel> BottomLabels, LeftLabels;
        // the label texts shaped once, one for each label, as drawn in the room given to each
        std::vector<std::shared_ptr<const TShapedText>> BottomTexts, LeftTexts;
        std::shared_ptr<const TShapedText> TitleText;
    };

    // Everything the layout is computed from. The fonts and the title are fixed when the
    // chart is made; the font database's changes are counted instead.
    struct LayoutKey {
        AxisRange Bottom, Left;   // as displayed: an automatic axis takes the series' extent
        AxisRange Top, Right;
        double BottomIncrement = 0, LeftIncrement = 0;
        QSize Size;
        NumberSeparators Separators;
        bool PlotKept = false;    // a scroll keeps the rectangle it started with
        QRectF KeptPlot;
        quint64 FontGeneration = 0;
        bool operator==(const LayoutKey &other) const;
    };

    AxisRange DisplayedRange(const TAxis &axis) const;
    LayoutKey CurrentLayoutKey() const;
    // The layout for the chart as it stands, computed only when its key has changed.
    const Layout &CurrentLayout() const;
    Layout ComputeLayout(const LayoutKey &key) const;
    bool DragStartsAt(const Layout &layout, const QPointF &point) const;
    void SaveViewIfUnsaved();
    void ApplyZoom(const Layout &layout, const QPointF &from, const QPointF &to);
    void ApplyScroll(const Layout &layout, const QPointF &from, const QPointF &to);
    // the four axes' ranges after a drag from one point to another, as rangeOf maps them
    void AssignDraggedRanges(const Layout &layout, const QPointF &from, const QPointF &to,
                             AxisRange (*rangeOf)(const AxisMap &, double, double));
    void UndoZoom();

    // the colours are worked out once a paint, from the palette's contrasts
    // the chart without the rubber band: from the picture of an unchanged chart, or drawn
    void DrawChart(QPainter &painter, const Layout &layout, const ChartColours &colours, double devicePixelRatio);
    void DrawUncached(QPainter &painter, const Layout &layout, const ChartColours &colours, double devicePixelRatio) const;
    void DrawFrame(QPainter &painter, const Layout &layout, const ChartColours &colours, double devicePixelRatio) const;
    void DrawLabels(QPainter &painter, const Layout &layout, const ChartColours &colours) const;
    void DrawTitle(QPainter &painter, const Layout &layout, const ChartColours &colours) const;
    void DrawSeries(QPainter &painter, const Layout &layout, double devicePixelRatio) const;
    void DrawRubberBand(QPainter &painter, const ChartColours &colours, double devicePixelRatio) const;

    QString title_;
    QFont titleFont_;
    QFont labelFont_;
    TAxis bottom_{this};
    TAxis left_{this};
    TAxis top_{this};
    TAxis right_{this};
    QList<TLineSeries *> series_;
    bool repaintPending_ = false;
    ChartMouseState mouse_;
    std::optional<std::array<TAxisView, 4>> saved_;
    mutable std::optional<LayoutKey> layoutKey_;
    mutable Layout layout_;
    mutable qint64 layoutComputations_ = 0;
    // every change of an axis or a series counts, so that a picture of the chart knows its age
    quint64 changes_ = 0;
    bool directLines_ = true;
    struct Picture;
    std::unique_ptr<Picture> picture_;
    quint64 fontGeneration_ = 0;
};
