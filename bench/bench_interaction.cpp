// One step of a right-drag scroll and one zoom at ten million points, each from the mouse
// event to the painted frame on the chart shown in a window; and the same with the line drawn
// by the engine alone.
#include "bench_figures.h"

#include "chart_view.h"

#include <benchmark/benchmark.h>

namespace {

enum class Lines { Direct, Engine };

void Scroll(benchmark::State &state, Lines lines)
{
    auto chart = ShownSineChart(10'000'000, lines == Lines::Direct);
    PressRightDrag(*chart);
    int step = 0;
    for (auto _ : state)
        RightDragStep(*chart, ++step);
    ReleaseRightDrag(*chart, step);
}

void Zoom(benchmark::State &state, Lines lines)
{
    auto chart = ShownSineChart(10'000'000, lines == Lines::Direct);
    const QPointF from(ChartWidth * 0.4, ChartHeight * 0.35);
    const QPointF to(ChartWidth * 0.6, ChartHeight * 0.65);
    for (auto _ : state) {
        SendMouse(*chart, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(*chart, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        SendMouse(*chart, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        chart->repaint();

        state.PauseTiming();
        // an up-left drag undoes, so every zoom starts from the same view
        SendMouse(*chart, QEvent::MouseButtonPress, to, Qt::LeftButton, Qt::LeftButton);
        SendMouse(*chart, QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(Scroll, direct, Lines::Direct)->Name("Interaction/scroll")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Zoom, direct, Lines::Direct)->Name("Interaction/zoom")->Unit(benchmark::kMicrosecond);
// the same with the engine drawing every segment of the line: what the direct path saves
BENCHMARK_CAPTURE(Scroll, engine, Lines::Engine)->Name("Interaction/scroll/engine-lines")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Zoom, engine, Lines::Engine)->Name("Interaction/zoom/engine-lines")->Unit(benchmark::kMicrosecond);
