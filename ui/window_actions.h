#pragma once
// The plot settings the window's handlers read the fields into, and when a build shows that
// it is busy.

#include <cstdint>

struct PlotSettings;

// A build of at least this many points shows the busy cursor over the window until it ends.
// A first build into fresh memory, the slowest kind, costs about 10 ns a point on the machine
// the figures were taken on (a hundred million points in 1.1 s), so this is a build of about
// 100 ms there; a rebuild of as many takes about 60 ms.
inline constexpr std::int64_t BusyCursorPoints = 10'000'000;

// The window module's one set of plot settings: a working copy of the fields, written by the
// handlers as they read them, alive for the whole run.
PlotSettings &FormPlotSettings();
