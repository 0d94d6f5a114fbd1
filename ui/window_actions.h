#pragma once
// The plot settings the window's handlers read the fields into, and when a build shows that
// it is busy.

#include <cstdint>

struct PlotSettings;

// A build of at least this many points shows the busy cursor over the window until it ends:
// about the points whose first build, the slowest kind, takes a tenth of a second
// (BENCHMARKS.md, under Build).
inline constexpr std::int64_t BusyCursorPoints = 10'000'000;

// The window module's one set of plot settings: a working copy of the fields, written by the
// handlers as they read them, alive for the whole run.
PlotSettings &FormPlotSettings();
