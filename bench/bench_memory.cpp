// Resident memory that a ten-million-point build adds, and whether the build ever held more
// than it keeps (a vector doubling at the end would show as a peak above the final size).
#include "bench_figures.h"

#include "line_series.h"

#include <QFile>

#include <numbers>

#include <unistd.h>

namespace {

double ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) : 0;
}

double PeakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    }
    return 0;
}

void ResetPeak()
{
    // "5" resets the peak resident size to the current one (Linux 4.0 and later)
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

} // namespace

void MeasureMemory()
{
    constexpr long Points = 10'000'000;
    constexpr double XMin = -2 * std::numbers::pi;
    constexpr double XMax = 2 * std::numbers::pi;
    const double step = StepForPoints(Points);

    TLineSeries series;
    ResetPeak();
    const double before = ResidentBytes();
    BuildSine(series, XMin, XMax, step);
    const double after = ResidentBytes();
    const double peak = PeakResidentBytes();

    RecordFigure("MemoryPerPoint", (after - before) / series.Count(), "B");
    RecordFigure("MemoryPeakAboveFinal", peak > after ? peak - after : 0, "B");
}
