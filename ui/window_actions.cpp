// What the window does when it is created and when its buttons are pressed. The handlers
// catch nothing: every refusal leaves them at the failing step, with the steps before it kept,
// and reaches the error box through RunReportingErrors.
#include "window_actions.h"

#include "chart_view.h"
#include "main_window.h"
#include "plot_settings.h"
#include "sine_sampler.h"
#include "sine_series.h"

#include <QGuiApplication>
#include <QLineEdit>

namespace {

// The busy cursor over the window for one scope, however the scope is left. The build holds
// the interface thread, so nothing turns the event loop until it ends: the cursor has to reach
// the display at once. On X11 it does: Qt sends a window's cursor change to the server, and
// flushes it, the moment it is made. No event is processed for it, so the window takes no
// input while the build runs.
class TBusyCursor {
public:
    explicit TBusyCursor(bool busy) : busy_(busy)
    {
        if (busy_)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TBusyCursor()
    {
        if (busy_)
            QGuiApplication::restoreOverrideCursor();
    }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;

private:
    const bool busy_;
};

} // namespace

PlotSettings &FormPlotSettings()
{
    static PlotSettings settings;
    return settings;
}

void TForm1::FormCreate(QObject *)
{
    PlotSettings &settings = FormPlotSettings();
    settings = StartPlotSettings();

    Edit1->setText(FormatNumber(settings.Xmin));
    Edit2->setText(FormatNumber(settings.Xmax));
    Edit3->setText(FormatNumber(settings.Ymin));
    Edit4->setText(FormatNumber(settings.Ymax));
    Edit5->setText(FormatNumber(settings.MarkStepX));
    Edit6->setText(FormatNumber(settings.MarkStepY));
    Edit7->setText(FormatNumber(settings.CalcStep));

    TAxis &bottom = Chart1->BottomAxis();
    bottom.SetAutomatic(false);
    bottom.SetMinimum(settings.Xmin);
    bottom.SetMaximum(settings.Xmax);

    TAxis &left = Chart1->LeftAxis();
    left.SetAutomatic(false);
    left.SetMinimum(settings.Ymin);
    left.SetMaximum(settings.Ymax);

    bottom.SetIncrement(settings.MarkStepX);
    left.SetIncrement(settings.MarkStepY);
}

void TForm1::Button1Click(QObject *)
{
    PlotSettings &settings = FormPlotSettings();
    settings.Xmin = ParseNumber(Edit1->text());
    settings.Xmax = ParseNumber(Edit2->text());
    settings.Ymin = ParseNumber(Edit3->text());
    settings.Ymax = ParseNumber(Edit4->text());
    settings.MarkStepX = ParseNumber(Edit5->text());
    settings.MarkStepY = ParseNumber(Edit6->text());

    // The checks compare with what each axis holds at the moment, so the order matters.
    Chart1->BottomAxis().SetMinimum(settings.Xmin);
    Chart1->BottomAxis().SetMaximum(settings.Xmax);
    Chart1->LeftAxis().SetMinimum(settings.Ymin);
    Chart1->LeftAxis().SetMaximum(settings.Ymax);
    Chart1->BottomAxis().SetIncrement(settings.MarkStepX);
    Chart1->LeftAxis().SetIncrement(settings.MarkStepY);
}

void TForm1::Button2Click(QObject *)
{
    // Emptied before any field is read: a failed read leaves no curve.
    Series1->Clear();

    PlotSettings &settings = FormPlotSettings();
    settings.Xmin = ParseNumber(Edit1->text());
    settings.Xmax = ParseNumber(Edit2->text());
    settings.CalcStep = ParseNumber(Edit7->text());

    // Planned first, so that a walk that would never end is refused before any point. The
    // points join as AddPoint(x, y, empty label, series colour) would put them, a block at a
    // time.
    const SineWalk walk = PlanSineWalk(settings.Xmin, settings.Xmax, settings.CalcStep);
    const TBusyCursor busy(walk.Count >= BusyCursorPoints);
    FillWithSine(*Series1, walk);
}
