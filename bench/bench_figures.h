#pragma once

#include <QString>

#include <functional>
#include <string>

class QApplication;
class TLineSeries;

// A figure that is not a timing loop (memory, start-up) is recorded here and printed in the
// summary next to the timings that Google Benchmark reports.
void RecordFigure(const std::string &name, double value, const std::string &unit);

// The chart's size on the window.
inline constexpr int ChartWidth = 297;
inline constexpr int ChartHeight = 257;

// The step that gives about `points` points over −2π … 2π.
double StepForPoints(long points);

// What the build button does once its fields are read: plan the walk, make room, run it.
void BuildSine(TLineSeries &series, double xmin, double xmax, double step);

// Runs a start-up child (see bench_startup.cpp) when the program was started as one.
bool RunStartupChildIfAsked(int argc, char **argv, int &exitCode);

// Memory figures are taken once, outside the timing loops.
void MeasureMemory();
void MeasureStartup(const char *selfPath);
