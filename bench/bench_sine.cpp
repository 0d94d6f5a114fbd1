// The sine of a build on its own: the walk and std::sin point by point (the scalar floor),
// the walk and the vector kernel a block at a time (the vector floor), and the sampler itself,
// all into two ready arrays so that no memory is fresh.
#include "bench_figures.h"

#include "sine_block.h"
#include "sine_sampler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The range must span the 4π that StepForPoints divides, or the point counts no longer match the
// benchmark arguments.
constexpr double XMin = -2 * std::numbers::pi;
constexpr double XMax = 2 * std::numbers::pi;

// Two arrays with room for the walk, written once so that their pages are in place.
struct Arrays {
    // The step is added repeatedly, so rounding may shift where the walk ends; two spare elements
    // leave room for that. Filling with zeros touches every page before the timing starts.
    explicit Arrays(long points) : Xs(points + 2, 0.0), Ys(points + 2, 0.0) {}
    std::vector<double> Xs;
    std::vector<double> Ys;
};

// Called inside the timed loop: exposing both pointers and clobbering memory makes the compiler
// treat the stores as used, so it cannot drop the work of a pass.
void Finish(benchmark::State &state, const Arrays &arrays, std::size_t points)
{
    benchmark::DoNotOptimize(arrays.Xs.data());
    benchmark::DoNotOptimize(arrays.Ys.data());
    benchmark::ClobberMemory();
    state.counters["points"] = double(points);
}

void SineScalarFloor(benchmark::State &state)
{
    const double step = StepForPoints(state.range(0));
    Arrays arrays(state.range(0));
    // Declared outside the loop because the item count after it needs the length of the last pass.
    std::size_t n = 0;
    for (auto _ : state) {
        n = 0;
        double x = XMin;
        do {
            arrays.Xs[n] = x;
            // Over this range |x| stays near 6.28 at most, so the guard never fires and costs one
            // comparison a point.
            arrays.Ys[n] = std::fabs(x) >= 0x1p63 ? 0.0 : std::sin(x);
            ++n;
            x += step;
        } while (x <= XMax && n < arrays.Xs.size());
        Finish(state, arrays, n);
    }
    // Items are points over all passes: 3 iterations of 10,000,000 count as 30,000,000, from which
    // the library derives a rate.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
}

void SineVectorFloor(benchmark::State &state)
{
    const double step = StepForPoints(state.range(0));
    Arrays arrays(state.range(0));
    double *const xs = arrays.Xs.data();
    double *const ys = arrays.Ys.data();
    const std::size_t room = arrays.Xs.size();
    std::size_t n = 0;
    for (auto _ : state) {
        n = 0;
        double x = XMin;
        bool last = false;
        while (!last) {
            const std::size_t start = n;
            // A block ends at the block size or at the end of the arrays, whichever comes first.
            const std::size_t end = std::min(room, start + SineBlockSize);
            do {
                xs[n++] = x;
                x += step;
                last = x > XMax;
            } while (!last && n < end);
            // Full arrays must end the walk too. The inner loop writes before it tests, so another
            // round would store one element past the end.
            last = last || n == room;
            // The count is what was really walked, as the last block is usually shorter than
            // SineBlockSize.
            SineBlock(xs + start, ys + start, n - start);
        }
        Finish(state, arrays, n);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
}

void SampleSineIntoArrays(benchmark::State &state)
{
    const double step = StepForPoints(state.range(0));
    Arrays arrays(state.range(0));
    std::size_t n = 0;
    for (auto _ : state) {
        n = 0;
        // One callback per point; the difference from the block version below shows what handing
        // points over singly costs.
        SampleSine(PlanSineWalk(XMin, XMax, step), [&](double x, double y) {
            arrays.Xs[n] = x;
            arrays.Ys[n] = y;
            ++n;
        });
        Finish(state, arrays, n);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
}

void SampleSineBlocksIntoArrays(benchmark::State &state)
{
    const double step = StepForPoints(state.range(0));
    Arrays arrays(state.range(0));
    std::size_t n = 0;
    for (auto _ : state) {
        n = 0;
        // The sampler hands over its own block, so the two copies are part of the time measured
        // here. n is both the write position and the running total.
        SampleSineBlocks(PlanSineWalk(XMin, XMax, step), [&](const double *xs, const double *ys, std::size_t count) {
            std::copy(xs, xs + count, arrays.Xs.data() + n);
            std::copy(ys, ys + count, arrays.Ys.data() + n);
            n += count;
        });
        Finish(state, arrays, n);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
}

} // namespace

// At this size the two arrays take 160 MB together. These four names are not looked up by the
// summary; their times appear in the library's own report.
BENCHMARK(SineScalarFloor)->Name("SineScalarFloor")->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(SineVectorFloor)->Name("SineVectorFloor")->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(SampleSineIntoArrays)->Name("SampleSine")->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(SampleSineBlocksIntoArrays)->Name("SampleSineBlocks")->Arg(10'000'000)->Unit(benchmark::kMillisecond);
