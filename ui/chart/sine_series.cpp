// The walk run into the series' own arrays.
#include "sine_series.h"

#include "line_series.h"
#include "sine_sampler.h"

void FillWithSine(TLineSeries &series, const SineWalk &walk)
{
    // Room made up front, so that a long build never regrows the arrays.
    series.Reserve(walk.Count);
    SampleSineBlocksInto(
        walk,
        [&series](std::size_t count) {
            const TLineSeries::TPointRoom room = series.AppendRoom(count);
            return SineBlockRoom{room.Xs, room.Ys};
        },
        [&series](const double *xs, const double *ys, std::size_t count) { series.AppendBlock(xs, ys, count); });
}
