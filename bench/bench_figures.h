#pragma once

#include <QEvent>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QApplication;
class TChart;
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

// The chart at its size on the window, shown, its axes fixed at −2π … 2π and −1.5 … 1.5, with
// about `points` points of the sine; directLines as TChart::SetDirectLineDrawing.
std::unique_ptr<TChart> ShownSineChart(long points, bool directLines);
void SendMouse(TChart &chart, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held);
// A right-drag scroll: pressed at the centre, then each step a move of a pixel and its frame
// (step counts from 1), released where the last step left it.
void PressRightDrag(TChart &chart);
void RightDragStep(TChart &chart, int step);
void ReleaseRightDrag(TChart &chart, int step);

// Runs a start-up child (see bench_startup.cpp) when the program was started as one.
bool RunStartupChildIfAsked(int argc, char **argv, int &exitCode);

// Memory figures are taken once, outside the timing loops.
void MeasureMemory();
void MeasureStartup(const char *selfPath);
