// A repaint of the chart at its size on the window, after a build of each size, as shown,
// after a scroll of 1% of the x range and after a zoom to a tenth of it; and of the empty
// chart at start-up and with a y range of ±1e308, once as shown and once with the layout
// made afresh each time, as a change of the axes does. And one step of a right-drag scroll,
// from the mouse move to its frame, at four sizes taken in turns.
//
// scripts/bench-against.sh builds this file into an older tree as well, so it holds what its
// benchmarks need, the shown chart and the drag included, and uses only the chart's own API;
// bench_interaction.cpp drags the same chart.
#include "bench_figures.h"

#include "chart_view.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double XMin = -2 * std::numbers::pi;
constexpr double XMax = 2 * std::numbers::pi;

} // namespace

std::unique_ptr<TChart> ShownSineChart(long points, bool directLines)
{
    auto chart = std::make_unique<TChart>();
    chart->SetDirectLineDrawing(directLines);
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

void SendMouse(TChart &chart, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, chart.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&chart, &event);
}

namespace {

// The drag's position after `step` steps from its press at the centre: one pixel a step, back
// and forth over 40, and half a pixel down for each, so that both axes move.
QPointF RightDragAt(int step)
{
    const int phase = step % 80;
    const int offset = phase <= 20 ? phase : (phase <= 60 ? 40 - phase : phase - 80);
    return QPointF(ChartWidth / 2.0 + offset, ChartHeight / 2.0 + offset / 2.0);
}

} // namespace

void PressRightDrag(TChart &chart)
{
    SendMouse(chart, QEvent::MouseButtonPress, RightDragAt(0), Qt::RightButton, Qt::RightButton);
}

void RightDragStep(TChart &chart, int step)
{
    SendMouse(chart, QEvent::MouseMove, RightDragAt(step), Qt::NoButton, Qt::RightButton);
    chart.repaint();
}

void ReleaseRightDrag(TChart &chart, int step)
{
    SendMouse(chart, QEvent::MouseButtonRelease, RightDragAt(step), Qt::RightButton, Qt::NoButton);
}

namespace {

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

// The drag step at each size, in turns: every round drags each chart in turn for a while, so
// that whatever else the machine does falls on all sizes alike, and each size's ratio to
// 1,000 points is taken within a round. A turn starts with untimed steps, as in a drag the
// step before has brought the chart's data into the cache.
constexpr long DragSizes[] = {1'000, 100'000, 10'000'000, 30'000'000};
constexpr std::size_t DragSizeCount = std::size(DragSizes);
constexpr int DragRounds = 15;
constexpr int WarmStepsPerTurn = 20;
constexpr int TimedStepsPerTurn = 200;

struct TDragRounds {
    // per size, the mean step of each round in nanoseconds
    std::vector<double> StepNs[DragSizeCount];
};

const TDragRounds &DragStepsInTurns()
{
    static const TDragRounds rounds = [] {
        std::vector<std::unique_ptr<TChart>> charts;
        for (const long points : DragSizes) {
            charts.push_back(ShownSineChart(points, true));
            PressRightDrag(*charts.back());
        }
        TDragRounds result;
        int steps = 0;   // the same for every chart, so each turn drags the same way
        for (int round = 0; round < DragRounds; ++round) {
            for (std::size_t size = 0; size < DragSizeCount; ++size) {
                for (int step = 1; step <= WarmStepsPerTurn; ++step)
                    RightDragStep(*charts[size], steps + step);
                const auto start = std::chrono::steady_clock::now();
                for (int step = 1; step <= TimedStepsPerTurn; ++step)
                    RightDragStep(*charts[size], steps + WarmStepsPerTurn + step);
                const std::chrono::duration<double, std::nano> taken = std::chrono::steady_clock::now() - start;
                result.StepNs[size].push_back(taken.count() / TimedStepsPerTurn);
            }
            steps += WarmStepsPerTurn + TimedStepsPerTurn;
        }
        for (const auto &chart : charts)
            ReleaseRightDrag(*chart, steps);
        return result;
    }();
    return rounds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Reports the median step of its size over the rounds, and the median, smallest and largest of
// the rounds' ratios to 1,000 points.
void DragStep(benchmark::State &state)
{
    const TDragRounds &rounds = DragStepsInTurns();
    const auto size = static_cast<std::size_t>(std::find(std::begin(DragSizes), std::end(DragSizes), state.range(0))
                                               - std::begin(DragSizes));
    const std::vector<double> &steps = rounds.StepNs[size];
    std::vector<double> ratios;
    for (std::size_t round = 0; round < steps.size(); ++round)
        ratios.push_back(steps[round] / rounds.StepNs[0][round]);
    for (auto _ : state)
        state.SetIterationTime(Median(steps) * 1e-9);
    const std::string name = "DragStepRatio/" + std::to_string(state.range(0));
    RecordFigure(name, Median(ratios), "");
    RecordFigure(name + "/min", *std::min_element(ratios.begin(), ratios.end()), "");
    RecordFigure(name + "/max", *std::max_element(ratios.begin(), ratios.end()), "");
    RecordFigure("DragStep/" + std::to_string(state.range(0)) + "/min", *std::min_element(steps.begin(), steps.end()), "ns");
    RecordFigure("DragStep/" + std::to_string(state.range(0)) + "/max", *std::max_element(steps.begin(), steps.end()), "ns");
    state.counters["ratio"] = Median(ratios);
    state.counters["rounds"] = static_cast<double>(steps.size());
}

} // namespace

BENCHMARK(DragStep)->Name("Repaint/drag")->Arg(DragSizes[0])->Arg(DragSizes[1])->Arg(DragSizes[2])->Arg(DragSizes[3])->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(RepaintEmpty, startup, 1.5, Relayout::No)->Name("Repaint/empty/startup")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RepaintEmpty, wide, 1e308, Relayout::No)->Name("Repaint/empty/y1e308")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RepaintEmpty, startup_relayout, 1.5, Relayout::EachPaint)->Name("Repaint/empty-relayout/startup")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RepaintEmpty, wide_relayout, 1e308, Relayout::EachPaint)->Name("Repaint/empty-relayout/y1e308")->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(Repaint, full, View::Full)->Name("Repaint/full")->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Repaint, scrolled, View::Scrolled)->Name("Repaint/scrolled")->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Repaint, zoomed, View::Zoomed)->Name("Repaint/zoomed")->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond);
