/*
 * Runs the registered benchmarks, gathers their times and the separately taken memory and start-up
 * figures in one map keyed by name, and prints a table that sets them against floors and goals.
 * The map is the only link between measuring and printing. Reference times go in first under a
 * "ref:" prefix, the reporter adds times as benchmarks finish, RecordFigure adds the rest, and
 * PrintSummary reads it all last. The summary finds figures by spelled-out names, so renaming a
 * benchmark without its row here turns that row into "(not measured)". A missed goal shows only in
 * the table: the exit code stays 0.
 */
#include "bench_figures.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numbers>
#include <tuple>
#include <vector>

namespace {

struct Figure {
    double value = 0;
    std::string unit;
};

// Made at first use, so a figure can be recorded from any file without regard to the order of
// static initialisation. A std::map also keeps its elements in place while others are added, which
// keeps the pointers Find returns valid.
std::map<std::string, Figure> &Figures()
{
    static std::map<std::string, Figure> figures;
    return figures;
}

// A run that stopped early (SkipWithError or SkipWithMessage) has no figure. The library
// reports that through `skipped` since 1.8 and through `error_occurred` before.
template <class TRun>
bool RunStoppedEarly(const TRun &run)
{
    // The test depends on the template parameter, so the branch naming a member this library lacks
    // is discarded instead of failing to compile. Comparing with a value-initialised object works
    // for an enum as well as for a bool.
    if constexpr (requires { run.skipped; })
        return run.skipped != decltype(run.skipped){};
    else
        return run.error_occurred;
}

// Keeps every run's time per iteration, in nanoseconds, by benchmark name.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The base class prints the usual console table; without this call the times would only be
        // collected.
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Aggregates such as a mean over repetitions are left out. If several runs share a
            // name, the last one's time stays.
            if (run.run_type != Run::RT_Iteration || RunStoppedEarly(run))
                continue;
            // The library gives the time in the benchmark's own unit, so 2.5 from a millisecond
            // benchmark is stored as 2.5e6. With one unit for all, ratios between benchmarks
            // registered with different units come out right.
            const double ns = run.GetAdjustedRealTime() * ToNanoseconds(run.time_unit);
            Figures()[run.benchmark_name()] = {ns, "ns"};
        }
    }

private:
    static double ToNanoseconds(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1;
        case benchmark::kMicrosecond: return 1e3;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kSecond: return 1e9;
        }
        return 1;
    }
};

// A figure's digits with a point, whatever locale the application object has given the C
// library (printf's %f would follow it).
std::string Fixed(double value, int decimals)
{
    char text[64];
    // to_chars writes no terminating null, hence the string made from the two pointers. A value
    // too long for the buffer, such as 1e308 with its 309 integer digits, gives "?".
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

// Null means the figure was never recorded, for instance because a benchmark filter left it out.
const Figure *Find(const std::string &name)
{
    const auto it = Figures().find(name);
    return it == Figures().end() ? nullptr : &it->second;
}

// Times of another build of the program, run just before this one on the same machine
// (Google Benchmark's JSON output, --benchmark_out), as "ref:" followed by the benchmark name.
bool ReadReference(const char *path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Each link of this chain yields an empty value when the JSON is broken or has another shape,
    // so a bad file ends as an empty array and the function returns false.
    const QJsonArray runs = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("benchmarks")).toArray();
    const std::map<QString, double> nanoseconds = {{"ns", 1}, {"us", 1e3}, {"ms", 1e6}, {"s", 1e9}};
    for (const QJsonValue &value : runs) {
        const QJsonObject run = value.toObject();
        if (run.value(QLatin1String("run_type")).toString() != QLatin1String("iteration"))
            continue;
        const auto unit = nanoseconds.find(run.value(QLatin1String("time_unit")).toString());
        if (unit == nanoseconds.end())
            continue;
        const std::string name = "ref:" + run.value(QLatin1String("name")).toString().toStdString();
        // A real_time of 1.5 with unit "us" is stored as 1500, the same scale the reporter uses,
        // so both builds can be divided directly.
        Figures()[name] = {run.value(QLatin1String("real_time")).toDouble() * unit->second, "ns"};
    }
    return !runs.isEmpty();
}

// Both figures are taken as nanoseconds and shown in milliseconds: 30e6 against a floor of 50e6
// prints 30.000, 50.000 and 0.60, which misses a goal of 0.5. A ratio equal to the goal meets it.
// Rows without a goal pass 1e9 and an empty text.
void PrintRatio(const char *what, const std::string &measured, const std::string &floor, double goal,
                const char *goalText)
{
    const Figure *m = Find(measured);
    const Figure *f = Find(floor);
    // A floor of zero or less counts as not measured, which also keeps the division below from
    // running on it.
    if (!m || !f || f->value <= 0) {
        std::printf("%-58s  (not measured)\n", what);
        return;
    }
    const double ratio = m->value / f->value;
    std::printf("%-58s %12s %-3s %12s %-3s %7s  %-18s %s\n", what, Fixed(m->value / 1e6, 3).c_str(), "ms",
                Fixed(f->value / 1e6, 3).c_str(), "ms", Fixed(ratio, 2).c_str(), goalText, ratio <= goal ? "met" : "MISSED");
}

// The scale turns the stored figure into the printed unit, and the goal is compared after that, so
// it must be given in the printed unit. With 1/2^20, 524288 bytes become 0.5 MiB and just meet a
// goal of 0.5.
void PrintValue(const char *what, const std::string &name, double scale, const char *unit, double goal,
                const char *goalText)
{
    const Figure *m = Find(name);
    if (!m) {
        std::printf("%-58s  (not measured)\n", what);
        return;
    }
    const double value = m->value * scale;
    std::printf("%-58s %12s %-3s %12s %-3s %7s  %-18s %s\n", what, Fixed(value, 3).c_str(), unit, "", "", "", goalText,
                value <= goal ? "met" : "MISSED");
}

void PrintSummary()
{
    std::printf("\n%-58s %16s %16s %7s  %-18s %s\n", "figure", "measured", "floor", "ratio", "goal", "");
    // Scalar floor: the walk and std::sin into two ready arrays; vector floor: the same walk with
    // the vector sine. A rebuild refills memory the series holds; a first build faults in fresh
    // memory as it goes.
    for (long points : {1'000L, 100'000L, 1'000'000L}) {
        const std::string n = std::to_string(points);
        const std::string what = "build, " + n + " points (floor: scalar)";
        PrintRatio(what.c_str(), "Build/" + n, "BuildFloor/" + n, 1e9, "");
    }
    PrintRatio("rebuild, 10000000 points (floor: scalar)", "Build/10000000", "BuildFloor/10000000", 0.5,
               "<= 0.5 x scalar");
    PrintRatio("rebuild, 10000000 points (floor: vector)", "Build/10000000", "BuildVectorFloor/10000000", 1e9, "");
    PrintRatio("first build, 10000000 points (floor: scalar)", "BuildFresh/10000000", "BuildFloor/10000000", 0.7,
               "<= 0.7 x scalar");
    PrintRatio("first build, 10000000 points (floor: vector)", "BuildFresh/10000000", "BuildVectorFloor/10000000",
               1e9, "");
    for (const char *magnitude : {"6", "12", "18"}) {
        const std::string what = std::string("rebuild, 10000000 points from 1e") + magnitude + " (floor: near 0)";
        PrintRatio(what.c_str(), std::string("BuildFar/") + magnitude, "Build/10000000", 1e9, "");
    }
    // The library appends "/iterations:3" to the name of a benchmark registered with a fixed
    // iteration count, so the lookup must carry it too.
    PrintValue("rebuild, 100000000 points", "Build/100000000/iterations:3", 1e-6, "ms", 1e9, "");
    PrintValue("first build, 100000000 points", "BuildFresh/100000000/iterations:3", 1e-6, "ms", 1000, "<= 1 s");
    for (const char *view : {"full", "scrolled", "zoomed"}) {
        for (long points : {1'000L, 100'000L, 1'000'000L, 10'000'000L}) {
            const std::string n = std::to_string(points);
            const std::string what = std::string("repaint ") + view + ", " + n + " points (floor: 1,000)";
            // The 1,000-point row is divided by itself and shows 1.00; only the ten-million row
            // has a real limit.
            PrintRatio(what.c_str(), std::string("Repaint/") + view + "/" + n, std::string("Repaint/") + view + "/1000",
                       points == 10'000'000 ? 2.0 : 1e9, points == 10'000'000 ? "<= 2 x 1,000 pts" : "");
        }
        const std::string name = std::string("Repaint/") + view + "/10000000";
        const std::string what = std::string("repaint ") + view + ", 10,000,000 points";
        PrintValue(what.c_str(), name, 1e-6, "ms", 1.0, "<= 1 ms");
    }
    // the empty chart as the program starts, and against an extreme range; as shown (the
    // layout kept) and with the layout made afresh for each paint
    PrintValue("repaint, empty chart at start-up", "Repaint/empty/startup", 1e-6, "ms", 1e9, "");
    PrintRatio("repaint, empty, y range +-1e308 (floor: start-up)", "Repaint/empty/y1e308", "Repaint/empty/startup", 1.3,
               "<= 1.3 x start-up");
    PrintValue("layout and repaint, empty chart at start-up", "Repaint/empty-relayout/startup", 1e-6, "ms", 1e9, "");
    PrintRatio("layout and repaint, y +-1e308 (floor: start-up)", "Repaint/empty-relayout/y1e308",
               "Repaint/empty-relayout/startup", 1e9, "");
    // against the build given with --reference, run just before this one
    const std::pair<const char *, const char *> repaintRows[] = {
        {"Repaint/empty/startup", "repaint, empty, against the reference build"},
        {"Repaint/full/1000", "repaint full, 1000 points, against the reference build"},
        {"Repaint/full/10000000", "repaint full, 10000000 points, against the reference build"},
        {"Repaint/empty/y1e308", "repaint, y +-1e308, against the reference build"},
    };
    // Without --reference no "ref:" figure exists, and these four rows print as not measured.
    for (const auto &[name, what] : repaintRows) {
        const bool thousand = std::strcmp(name, "Repaint/full/1000") == 0;
        const bool tenMillion = std::strcmp(name, "Repaint/full/10000000") == 0;
        PrintRatio(what, name, std::string("ref:") + name, thousand ? 0.6 : tenMillion ? 0.75 : 1e9,
                   thousand ? "<= 0.6 x reference" : tenMillion ? "<= 0.75 x reference" : "");
    }
    // Two doubles a point take 16 bytes, so the goal leaves one byte a point for everything else.
    PrintValue("memory growth per point after a 10,000,000-point build", "MemoryPerPoint", 1, "B", 17, "<= 17 B");
    PrintValue("peak above final during the build", "MemoryPeakAboveFinal", 1.0 / (1 << 20), "MiB", 0.5,
               "no peak (<= 0.5 MiB)");
    PrintRatio("start-up to first painted frame", "StartupForm", "StartupFloor", 1.3, "<= 1.3 x floor");
    PrintValue("scroll step at 10,000,000 points, event to frame", "Interaction/scroll", 1e-6, "ms", 2, "<= 2 ms");
    PrintValue("zoom at 10,000,000 points, event to frame", "Interaction/zoom", 1e-6, "ms", 2, "<= 2 ms");
    // the drag step at each size against 1,000 points, the sizes taken in turns (bench_repaint.cpp)
    for (const auto &[points, goal, goalText] : {std::tuple<long, double, const char *>{100'000, 1e9, ""},
                                                 {10'000'000, 1.2, "<= 1.2 x 1,000 pts"},
                                                 {30'000'000, 1.25, "<= 1.25 x 1,000 pts"}}) {
        const std::string n = std::to_string(points);
        // These figures are already ratios, taken round by round, so they can't go through
        // PrintRatio. The median alone is judged; the smallest and largest show the spread, as in
        // "1.05 (0.98-1.21)".
        const Figure *ratio = Find("DragStepRatio/" + n);
        const Figure *low = Find("DragStepRatio/" + n + "/min");
        const Figure *high = Find("DragStepRatio/" + n + "/max");
        const std::string what = "drag step, " + n + " points, over 1,000, in turns";
        if (!ratio || !low || !high) {
            std::printf("%-58s  (not measured)\n", what.c_str());
            continue;
        }
        const std::string range = Fixed(ratio->value, 2) + " (" + Fixed(low->value, 2) + "-" + Fixed(high->value, 2) + ")";
        std::printf("%-58s %-38s %-18s %s\n", what.c_str(), range.c_str(), goalText,
                    ratio->value <= goal ? "met" : "MISSED");
    }
}

} // namespace

// Recording a name again replaces the earlier figure.
void RecordFigure(const std::string &name, double value, const std::string &unit)
{
    Figures()[name] = {value, unit};
}

// n points have n - 1 gaps between them: 1,000 points over 4π give a step of about 0.01258. At
// least two points are needed, as one would divide by zero.
double StepForPoints(long points)
{
    return 4 * std::numbers::pi / static_cast<double>(points - 1);
}

int main(int argc, char **argv)
{
    int childExit = 0;
    // A process started as a start-up child leaves here, before the application object and the
    // benchmarks are set up.
    if (RunStartupChildIfAsked(argc, argv, childExit))
        return childExit;

    // --reference=FILE: the other build's times, for the rows that compare the two
    for (int i = 1; i < argc; ++i) {
        constexpr const char *option = "--reference=";
        if (std::strncmp(argv[i], option, std::strlen(option)) != 0)
            continue;
        // An unreadable reference is only reported; the run goes on without the comparison.
        if (!ReadReference(argv[i] + std::strlen(option)))
            std::fprintf(stderr, "sinplot_bench: no benchmark times in %s\n", argv[i] + std::strlen(option));
        // Takes the option out by moving the rest down one place, together with the null that ends
        // argv, hence the + 1. Stepping i back makes the loop look at the argument that has just
        // moved into this slot.
        std::copy(argv + i + 1, argv + argc + 1, argv + i);
        --argc;
        --i;
    }

    // Must be set before the QApplication is made, since its constructor loads the platform
    // plugin. The offscreen one needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt is shown the program name alone, so it neither reads nor removes benchmark options.
    // QApplication keeps a reference to this count, so the variable has to outlive it.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    MeasureMemory();
    MeasureStartup(QCoreApplication::applicationFilePath().toLocal8Bit().constData());
    benchmark::Shutdown();
    // Comes after all measuring, since it prints whatever the map holds at this moment.
    PrintSummary();
    return 0;
}
