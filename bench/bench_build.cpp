// What a click on the build button costs, against the bare walk into two ready arrays.
#include "bench_figures.h"

#include "line_series.h"
#include "sine_sampler.h"
#include "sine_series.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double XMin = -2 * std::numbers::pi;
constexpr double XMax = 2 * std::numbers::pi;

void Build(benchmark::State &state)
{
    const double step = StepForPoints(state.range(0));
    TLineSeries series;
    for (auto _ : state) {
        series.Clear();
        BuildSine(series, XMin, XMax, step);
        benchmark::DoNotOptimize(series.Count());
    }
    state.counters["points"] = series.Count();
}

void BuildFloor(benchmark::State &state)
{
    const double step = StepForPoints(state.range(0));
    std::vector<double> xs(state.range(0) + 2);
    std::vector<double> ys(state.range(0) + 2);
    for (auto _ : state) {
        std::size_t n = 0;
        double x = XMin;
        do {
            xs[n] = x;
            ys[n] = std::abs(x) >= 0x1p63 ? 0.0 : std::sin(x);
            ++n;
            x += step;
        } while (x <= XMax && n < xs.size());
        benchmark::DoNotOptimize(xs.data());
        benchmark::DoNotOptimize(ys.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

void BuildSine(TLineSeries &series, double xmin, double xmax, double step)
{
    FillWithSine(series, PlanSineWalk(xmin, xmax, step));
}

BENCHMARK(Build)->Name("Build")->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildFloor)->Name("BuildFloor")->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
