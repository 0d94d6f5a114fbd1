#pragma once
// The plot settings the window's handlers read the fields into.

struct PlotSettings;

// The window module's one set of plot settings: a working copy of the fields, written by the
// handlers as they read them, alive for the whole run.
PlotSettings &FormPlotSettings();
