#pragma once

#include "line_series.h"

#include <QList>
#include <QString>
#include <QWidget>

class TChart;

// One axis of the chart. The setters make the chart's checks and throw AxisException; an
// assignment of the value already held changes nothing and schedules no repaint.
class TAxis {
public:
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

private:
    friend class TChart;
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

    const QList<TLineSeries *> &Series() const { return series_; }

    // Marks the chart for one repaint when control is back in the event loop; cheap enough to
    // call for every added point.
    void ScheduleRepaint();
    bool RepaintPending() const { return repaintPending_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class TLineSeries;
    TAxis bottom_;
    TAxis left_;
    TAxis top_;
    TAxis right_;
    QList<TLineSeries *> series_;
    bool repaintPending_ = false;
};
