// The text of one axis label: the start-up labels in turn, a grouped value, and the longest
// text a double gives (309 integer digits).
#include "axis_labels.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

void FormatLabel(benchmark::State &state, std::array<double, 7> values)
{
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatAxisLabel(values[i], u',', QChar(0x00A0)));
        i = i + 1 == values.size() ? 0 : i + 1;
    }
}

} // namespace

BENCHMARK_CAPTURE(FormatLabel, startup, std::array<double, 7>{1.5, 1, 0.5, 0, -0.5, -6, 6.283185307179586})
    ->Name("FormatAxisLabel/startup");
BENCHMARK_CAPTURE(FormatLabel, grouped, std::array<double, 7>{-5000, 1234567.5, 10000, 999.9996, -20000, 3000.25, 1e6})
    ->Name("FormatAxisLabel/grouped");
BENCHMARK_CAPTURE(FormatLabel, huge, std::array<double, 7>{1e308, -1e308, 1.7e308, 1e300, -1e250, 1e200, 1e308})
    ->Name("FormatAxisLabel/1e308");
