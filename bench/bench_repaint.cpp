// A repaint of the chart at its size on the window, after a build of each size, as shown,
// after a scroll of 1% of the x range and after a zoom to a tenth of it; and of the empty
// chart at start-up and with a y range of ±1e308, once as shown and once with the layout
// made afresh each time, as a change of the axes does.
#include "bench_figures.h"

#include "chart_view.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <numbers>

namespace {

constexpr double XMin = -2 * std::numbers::pi;
constexpr double XMax = 2 * std::numbers::pi;

enum class View { Full, Scrolled, Zoomed };

void Repaint(benchmark::State &state, View view)
{
    TChart chart;
    chart.resize(ChartWidth, ChartHeight);
    chart.BottomAxis().SetAutomatic(false);
    chart.LeftAxis().SetAutomatic(false);
    chart.BottomAxis().SetRangeUnchecked(XMin, XMax);
    chart.LeftAxis().SetRangeUnchecked(-1.5, 1.5);
    auto *series = new TLineSeries;
    chart.AddSeries(series);
    BuildSine(*series, XMin, XMax, StepForPoints(state.range(0)));

    const double span = XMax - XMin;
    if (view == View::Scrolled)
        chart.BottomAxis().SetRangeUnchecked(XMin + span / 100, XMax + span / 100);
    else if (view == View::Zoomed)
        chart.BottomAxis().SetRangeUnchecked(-span / 20, span / 20);

    QImage image(ChartWidth, ChartHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        chart.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

enum class Relayout { No, EachPaint };

void RepaintEmpty(benchmark::State &state, double yLimit, Relayout relayout)
{
    TChart chart;
    chart.resize(ChartWidth, ChartHeight);
    // as the creation handler leaves the axes
    chart.BottomAxis().SetAutomatic(false);
    chart.BottomAxis().SetMinimum(XMin);
    chart.BottomAxis().SetMaximum(XMax);
    chart.LeftAxis().SetAutomatic(false);
    chart.LeftAxis().SetMinimum(-yLimit);
    chart.LeftAxis().SetMaximum(yLimit);
    chart.BottomAxis().SetIncrement(1);
    chart.LeftAxis().SetIncrement(0.5);

    QImage image(ChartWidth, ChartHeight, QImage::Format_ARGB32_Premultiplied);
    // the width of the plot is a whole pixel: an x range this much wider shows the same labels
    const double nudge = XMax * 1e-12;
    bool nudged = false;
    for (auto _ : state) {
        if (relayout == Relayout::EachPaint) {
            nudged = !nudged;
            chart.BottomAxis().SetMaximum(nudged ? XMax + nudge : XMax);
        }
        chart.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK_CAPTURE(RepaintEmpty, startup, 1.5, Relayout::No)->Name("Repaint/empty/startup")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RepaintEmpty, wide, 1e308, Relayout::No)->Name("Repaint/empty/y1e308")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RepaintEmpty, startup_relayout, 1.5, Relayout::EachPaint)->Name("Repaint/empty-relayout/startup")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RepaintEmpty, wide_relayout, 1e308, Relayout::EachPaint)->Name("Repaint/empty-relayout/y1e308")->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(Repaint, full, View::Full)->Name("Repaint/full")->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Repaint, scrolled, View::Scrolled)->Name("Repaint/scrolled")->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Repaint, zoomed, View::Zoomed)->Name("Repaint/zoomed")->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);
