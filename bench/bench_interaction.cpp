// One step of a right-drag scroll and one zoom at ten million points, each from the mouse
// event to the painted frame on the chart shown in a window; and the same with the line drawn
// by the engine alone.
#include "bench_figures.h"

#include "chart_view.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>

namespace {

constexpr double XMin = -2 * std::numbers::pi;
constexpr double XMax = 2 * std::numbers::pi;

enum class Lines { Direct, Engine };

std::unique_ptr<TChart> ShownChartWithPoints(long points, Lines lines)
{
    auto chart = std::make_unique<TChart>();
    chart->SetDirectLineDrawing(lines == Lines::Direct);
    chart->resize(ChartWidth, ChartHeight);
    chart->BottomAxis().SetAutomatic(false);
    chart->LeftAxis().SetAutomatic(false);
    chart->BottomAxis().SetRangeUnchecked(XMin, XMax);
    chart->LeftAxis().SetRangeUnchecked(-1.5, 1.5);
    auto *series = new TLineSeries;
    chart->AddSeries(series);
    BuildSine(*series, XMin, XMax, StepForPoints(points));
    chart->show();
    QCoreApplication::processEvents();
    return chart;
}

void Send(TChart &chart, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, chart.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&chart, &event);
}

void Scroll(benchmark::State &state, Lines lines)
{
    auto chart = ShownChartWithPoints(10'000'000, lines);
    const QPointF centre(ChartWidth / 2.0, ChartHeight / 2.0);
    Send(*chart, QEvent::MouseButtonPress, centre, Qt::RightButton, Qt::RightButton);
    double offset = 0;
    double direction = 1;
    for (auto _ : state) {
        offset += direction;
        if (offset > 20 || offset < -20)
            direction = -direction;
        Send(*chart, QEvent::MouseMove, centre + QPointF(offset, offset / 2), Qt::NoButton, Qt::RightButton);
        chart->repaint();
    }
    Send(*chart, QEvent::MouseButtonRelease, centre, Qt::RightButton, Qt::NoButton);
}

void Zoom(benchmark::State &state, Lines lines)
{
    auto chart = ShownChartWithPoints(10'000'000, lines);
    const QPointF from(ChartWidth * 0.4, ChartHeight * 0.35);
    const QPointF to(ChartWidth * 0.6, ChartHeight * 0.65);
    for (auto _ : state) {
        Send(*chart, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Send(*chart, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Send(*chart, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        chart->repaint();

        state.PauseTiming();
        // an up-left drag undoes, so every zoom starts from the same view
        Send(*chart, QEvent::MouseButtonPress, to, Qt::LeftButton, Qt::LeftButton);
        Send(*chart, QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(Scroll, direct, Lines::Direct)->Name("Interaction/scroll")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Zoom, direct, Lines::Direct)->Name("Interaction/zoom")->Unit(benchmark::kMicrosecond);
// the same with the engine drawing every segment of the line: what the direct path saves
BENCHMARK_CAPTURE(Scroll, engine, Lines::Engine)->Name("Interaction/scroll/engine-lines")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Zoom, engine, Lines::Engine)->Name("Interaction/zoom/engine-lines")->Unit(benchmark::kMicrosecond);
