#pragma once
// One axis of the chart: its range, label step and automatic switch, with the checked setters.

#include "value_range.h"

#include <QtGlobal>

#include <functional>

// The chart's four axes, by where they stand.
enum class TAxisPosition { Bottom, Left, Top, Right };

// An axis's range and its automatic switch: what an undo of a zoom or scroll returns to.
struct TAxisView {
    TRange Range;
    bool Automatic = true;
};

// What a drawn axis shows at the chart's current size: the range it maps (an automatic axis
// takes it from the series), the label step in use and how many labels stand on it.
struct TShownAxis {
    TRange Range;
    double LabelStep = 0;
    qsizetype LabelCount = 0;
};

// The setters make the chart's checks and throw AxisException; an assignment of the value
// already held changes nothing and schedules no repaint. Automatic, AutomaticMinimum and
// AutomaticMaximum are one switch: they are only ever set together.
class TAxis {
public:
    // `changed` is called after every change, by the chart the axis belongs to
    explicit TAxis(TAxisPosition position = TAxisPosition::Bottom, std::function<void()> changed = {})
        : changed_(std::move(changed)), position_(position)
    {
    }

    TAxisPosition Position() const { return position_; }

    double Minimum() const { return range_.Minimum; }
    double Maximum() const { return range_.Maximum; }
    TRange Range() const { return range_; }
    double Increment() const { return increment_; }
    bool Automatic() const { return automatic_; }
    bool AutomaticMinimum() const { return automatic_; }
    bool AutomaticMaximum() const { return automatic_; }

    void SetMinimum(double value);
    void SetMaximum(double value);
    void SetIncrement(double value);
    void SetAutomatic(bool on);

    // The assignment zoom and scroll use: no checks, ends put in order, span at least 1e-10,
    // and the automatic switch off.
    void SetRangeUnchecked(double minimum, double maximum);

    TAxisView View() const { return {range_, automatic_}; }
    // Back to a saved view, unchecked like zoom and scroll.
    void RestoreView(const TAxisView &view);

private:
    void Changed();

    std::function<void()> changed_;
    TAxisPosition position_;
    TRange range_;
    double increment_ = 0;
    bool automatic_ = true;
};
