#pragma once
// A series filled from a planned sine walk: what the build button does once its fields are read.

struct SineWalk;
class TLineSeries;

// Makes room for every point of the walk, then runs it into the series a block at a time, each
// block walked and its sine taken straight in the series' room. Each point joins the series where
// AddPoint(x, y) would put it. Throws what the walk throws (EOverflow after the points before
// it) and std::bad_alloc when the room cannot be had.
void FillWithSine(TLineSeries &series, const SineWalk &walk);
