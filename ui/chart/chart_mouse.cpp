// The mouse rules: a left drag zooms or undoes, a right drag scrolls.
#include "chart_mouse.h"

bool PressMayStartDrag(const ChartMouseState &state, Qt::MouseButton button)
{
    // one drag at a time: other buttons pressed meanwhile do nothing
    return state.State == ChartMouseState::Kind::Idle && (button == Qt::LeftButton || button == Qt::RightButton);
}

ChartMouseStep MousePressed(const ChartMouseState &state, Qt::MouseButton button, const QPointF &point,
                            bool startsDrag, const QRectF &plot)
{
    ChartMouseStep step{state};
    if (!PressMayStartDrag(state, button) || !startsDrag)
        return step;
    const bool zoom = button == Qt::LeftButton;
    step.State.State = zoom ? ChartMouseState::Kind::Zooming : ChartMouseState::Kind::Panning;
    step.State.Press = step.State.Last = step.State.Current = point;
    step.State.Plot = plot;
    step.Repaint = zoom;   // the rubber band appears
    return step;
}

ChartMouseStep MouseMoved(const ChartMouseState &state, const QPointF &point)
{
    ChartMouseStep step{state};
    switch (state.State) {
    case ChartMouseState::Kind::Idle:
        break;
    case ChartMouseState::Kind::Zooming:
        step.State.Current = point;
        step.Repaint = true;
        break;
    case ChartMouseState::Kind::Panning:
        // a scroll ends where the pointer leaves the rectangle it keeps
        if (!state.Plot.contains(point)) {
            step.State = {};
            step.Repaint = true;
            step.ScrollEnded = state.Scrolled;
            break;
        }
        step.Do = ChartMouseStep::Action::Scroll;
        step.From = state.Last;
        step.To = point;
        step.State.Last = step.State.Current = point;
        step.State.Scrolled = state.Scrolled || point != state.Last;
        break;
    }
    return step;
}

ChartMouseStep MouseReleased(const ChartMouseState &state, Qt::MouseButton button, const QPointF &point, bool hasSaved)
{
    ChartMouseStep step{state};
    switch (state.State) {
    case ChartMouseState::Kind::Idle:
        break;
    case ChartMouseState::Kind::Zooming:
        if (button != Qt::LeftButton)
            break;
        step.State = {};
        step.Repaint = true;   // the rubber band goes
        switch (ZoomReleaseOutcome(state.Press, point, hasSaved)) {
        case ZoomOutcome::Nothing:
            break;
        case ZoomOutcome::Zoom:
            step.Do = ChartMouseStep::Action::Zoom;
            step.From = state.Press;
            step.To = point;
            break;
        case ZoomOutcome::Undo:
        case ZoomOutcome::NothingToUndo:
            step.Do = ChartMouseStep::Action::Undo;
            break;
        }
        break;
    case ChartMouseState::Kind::Panning:
        step.State = {};
        step.Repaint = true;   // the layout may take its own plotting rectangle again
        step.ScrollEnded = state.Scrolled;
        break;
    }
    return step;
}
