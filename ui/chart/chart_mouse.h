#pragma once
// The mouse on the chart as a pure state machine: each event gives the next state and what
// the chart is to do, so the rules can be followed without a widget.

#include "chart_geometry.h"

#include <QPointF>
#include <QRectF>
#include <Qt>

// Nothing under way, a zoom rectangle from its press point, or a scroll.
struct ChartMouseState {
    enum class Kind { Idle, Zooming, Panning };
    Kind State = Kind::Idle;
    QPointF Press;     // where the drag started
    QPointF Last;      // where the previous step of a scroll left the pointer
    QPointF Current;   // where the pointer is now
    QRectF Plot;       // the plotting rectangle when the drag started; a scroll keeps it, so
                       // labels changing width cannot shift the picture under the pointer
    bool Scrolled = false;   // a scroll has moved the axes during this drag
};

// What an event leaves to the chart: the next state, whether what is shown changes (the rubber
// band moving), and an assignment of the axes from one point to another.
struct ChartMouseStep {
    enum class Action { None, Zoom, Scroll, Undo };
    ChartMouseState State;
    bool Repaint = false;
    Action Do = Action::None;
    QPointF From{}, To{};
    bool ScrollEnded = false;   // a scroll that moved the axes ends with this event
};

// Whether a press of this button could start a drag now; the chart then tells whether the
// point is one a drag starts from (the plot, an axis band, the line).
bool PressMayStartDrag(const ChartMouseState &state, Qt::MouseButton button);

// A press that may start a drag (see above), at a point that starts one or not; plot is the
// plotting rectangle the chart shows.
ChartMouseStep MousePressed(const ChartMouseState &state, Qt::MouseButton button, const QPointF &point,
                            bool startsDrag, const QRectF &plot);
ChartMouseStep MouseMoved(const ChartMouseState &state, const QPointF &point);
// hasSaved: whether a zoom or scroll has saved the axes, so that an undo has something to restore
ChartMouseStep MouseReleased(const ChartMouseState &state, Qt::MouseButton button, const QPointF &point,
                             bool hasSaved);
