// What a click on the build button costs: a rebuild into memory the series already holds, and
// a first build into fresh memory, against two floors measured in the same run: the bare walk
// with std::sin into two ready arrays (scalar), and the same walk with the vector sine (vector).
#include "bench_figures.h"

#include "line_series.h"
#include "sine_sampler.h"
#include "sine_series.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double XMin = -2 * std::numbers::pi;
constexpr double XMax = 2 * std::numbers::pi;

// The button pressed again: Clear keeps the arrays' memory, so the rebuild refills pages that
// are already faulted in.
void TimeRebuilds(benchmark::State &state, double xmin, double xmax, double step)
{
    TLineSeries series;
    // the first build, into fresh memory, before the timing: what is timed is the button pressed again
    BuildSine(series, xmin, xmax, step);
    for (auto _ : state) {
        series.Clear();
        BuildSine(series, xmin, xmax, step);
        benchmark::DoNotOptimize(series.Count());
    }
    state.counters["points"] = series.Count();
}

void Build(benchmark::State &state) { TimeRebuilds(state, XMin, XMax, StepForPoints(state.range(0))); }

// The first click of a fresh window: a series that has never held points, so every page of its
// arrays is mapped and cleared by the kernel during the build. Making and dropping the series
// (unmapping the arrays) are not timed.
void BuildFresh(benchmark::State &state)
{
    const double step = StepForPoints(state.range(0));
    int points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto series = std::make_unique<TLineSeries>();
        state.ResumeTiming();
        BuildSine(*series, XMin, XMax, step);
        benchmark::DoNotOptimize(series->Count());
        state.PauseTiming();
        points = series->Count();
        series.reset();
        state.ResumeTiming();
    }
    state.counters["points"] = points;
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

// The walk and its vector sine written into two ready arrays by the build's own sampler, each
// block walked and its sine taken straight in the arrays. What a build costs beyond this is
// the series'.
void BuildVectorFloor(benchmark::State &state)
{
    const double step = StepForPoints(state.range(0));
    std::vector<double> xs(state.range(0) + 2);
    std::vector<double> ys(state.range(0) + 2);
    for (auto _ : state) {
        std::size_t n = 0;
        SampleSineBlocksInto(
            PlanSineWalk(XMin, XMax, step),
            [&](std::size_t count) {
                return count <= xs.size() - n ? SineBlockRoom{xs.data() + n, ys.data() + n} : SineBlockRoom{};
            },
            [&](const double *, const double *, std::size_t count) { n += count; });
        benchmark::DoNotOptimize(xs.data());
        benchmark::DoNotOptimize(ys.data());
        benchmark::ClobberMemory();
    }
}

// A rebuild of 10,000,000 points far from 0, where the sine's reduction takes more work: from
// 10^6 and 10^12 by 1, from 10^18 by 1024 (there the doubles lie 128 apart). Steps of a radian
// or more put the points of each block in all four quadrants.
void BuildFar(benchmark::State &state)
{
    const double xmin = std::pow(10.0, double(state.range(0)));
    const double step = state.range(0) >= 18 ? 1024.0 : 1.0;
    TimeRebuilds(state, xmin, xmin + 9'999'999 * step, step);
}

} // namespace

void BuildSine(TLineSeries &series, double xmin, double xmax, double step)
{
    FillWithSine(series, PlanSineWalk(xmin, xmax, step));
}

BENCHMARK(Build)->Name("Build")->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildFloor)->Name("BuildFloor")->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildVectorFloor)->Name("BuildVectorFloor")->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildFresh)->Name("BuildFresh")->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildFar)->Name("BuildFar")->Arg(6)->Arg(12)->Arg(18)->Unit(benchmark::kMillisecond);
// The guard's limit: 1.6 GB of memory, so a few iterations only.
BENCHMARK(Build)->Name("Build")->Arg(100'000'000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildFresh)->Name("BuildFresh")->Arg(100'000'000)->Iterations(3)->Unit(benchmark::kMillisecond);
