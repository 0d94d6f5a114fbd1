// The planning of a walk: the guard's refusals and the exact count of its points.
#include "sine_sampler.h"

#include "plot_settings.h"

#include <QString>

#include <algorithm>
#include <cfloat>

namespace sine_sampler_detail {
void ThrowOverflow() { throw EOverflow(QStringLiteral("Floating point overflow")); }
}

namespace {

[[noreturn]] void Refuse(const QString &message) { throw ESamplingRefused(message); }

// A count for the message, grouped by threes with no-break spaces so that the box never
// wraps a number.
QString CountText(std::uint64_t count)
{
    if (count >= 1'000'000'000'000'000'000u)
        return FormatNumber(double(count));
    const QString digits = QString::number(static_cast<qint64>(count));   // locale-free, unlike the C library
    QString text;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += QChar(0x00A0);
        text += digits[i];
    }
    return text;
}

// How an upward walk ends: after Count points, or at a point where the step no longer moves x.
struct WalkOutcome {
    std::uint64_t Count = 1;   // each point a different finite double, so fewer than 2^64
    bool Stalls = false;
    double StallX = 0;
};

// The walk from xmin up by step > 0 that ends once x passes xmax or overflows, counted
// exactly without visiting every point. Between two powers of two the doubles form a grid
// of one spacing g, and while x and x + step both stay on one grid every advance rounds to
// the same multiple of g (for a step of k + ½ spacings, from an even multiple on), so the
// walk jumps across such a stretch at once. Each round takes two real steps first, which
// settle the parity and carry the walk over the edges of a grid; the stretches number a
// few per binade, so a whole walk costs a few thousand rounds at most.
// The positions on a grid are whole numbers of spacings below 2^54, counted in 64-bit
// integers, so that no part of the count depends on how wide a processor's floating types are.
WalkOutcome WalkUp(double xmin, double xmax, double step)
{
    constexpr std::int64_t Grid53 = std::int64_t(1) << 53;
    constexpr std::int64_t Grid52 = std::int64_t(1) << 52;

    WalkOutcome outcome;
    double x = xmin;
    for (;;) {
        for (int i = 0; i < 2; ++i) {
            // past the largest double the sum is infinite, which ends the walk
            const double next = AsDouble(x + step);
            if (!std::isfinite(next) || next > xmax)
                return outcome;
            if (next == x) {
                outcome.Stalls = true;
                outcome.StallX = x;
                return outcome;
            }
            x = next;
            ++outcome.Count;
        }

        // In units of the grid x lies on: while (j-1)·advance ≤ reach, the sum
        // x + (j-1)·advance + step still rounds on that grid. reach keeps a spacing clear of
        // the grid's edge, and so of the overflow threshold in the top binade.
        const bool fine = std::fabs(x) < 2 * DBL_MIN;   // subnormals and the lowest binade share one grid
        const int gridExponent = fine ? DBL_MIN_EXP - DBL_MANT_DIG : std::ilogb(x) - (DBL_MANT_DIG - 1);
        // exact: a whole number below 2^53 in magnitude
        const std::int64_t units = static_cast<std::int64_t>(std::ldexp(x, -gridExponent));
        // exact but where it leaves the doubles: past the top one step leaves the grid, below
        // the subnormals it is less than half a spacing, which moves nothing
        const double stepUnits = std::ldexp(step, -gridExponent);
        if (!(stepUnits < 0x1p53))
            continue;   // one step leaves the grid
        const double wholeUnits = std::floor(stepUnits);
        const double fraction = stepUnits - wholeUnits;   // exact
        const std::int64_t whole = static_cast<std::int64_t>(wholeUnits);
        std::int64_t reach;
        if (fine || x > 0)
            reach = Grid53 - units - whole - 2;   // the sum stays below the next power of two
        else
            reach = -Grid52 - units - static_cast<std::int64_t>(std::ceil(stepUnits)) - 1;   // the sum stays in x's binade
        std::int64_t advance = fraction < 0.5 ? whole : whole + 1;
        if (fraction == 0.5) {
            if (units % 2 != 0)
                continue;   // a tie from an odd multiple goes its own way once
            advance = whole % 2 == 0 ? whole : whole + 1;
        }
        if (reach < 0 || advance == 0)
            continue;
        const std::int64_t inGrid = reach / advance + 1;

        // Two points short of xmax, so that the real steps settle the end exactly. The distance
        // is taken in doubles, a rounding of at most 2^-53 of it: in spacings that is under 8
        // as long as it matters, below 2^56 spacings, and it is taken off. Beyond that the
        // grid ends first. A distance past the largest double (from near -DBL_MAX to near
        // DBL_MAX) is infinite, so that no scaling brings it back among the doubles.
        const double leftUnits = std::ldexp(AsDouble(xmax - x), -gridExponent);
        std::int64_t jump = inGrid;
        if (leftUnits < 0x1p56) {
            const std::int64_t left = static_cast<std::int64_t>(std::floor(leftUnits)) - 8;
            if (left < 0)
                continue;
            jump = std::min(inGrid, left / advance - 2);
        }
        if (jump < 1)
            continue;
        // exact: it lies on the grid, below 2^53 spacings in magnitude
        x = std::ldexp(static_cast<double>(units + jump * advance), gridExponent);
        outcome.Count += static_cast<std::uint64_t>(jump);
    }
}

[[noreturn]] void RefuseStall(double step, double x)
{
    Refuse(QStringLiteral("Шаг расчета %1 слишком мал: при x около %2 он не сдвигает x, "
                          "построение никогда не закончится")
               .arg(FormatNumber(step), FormatNumber(x)));
}

[[noreturn]] void RefuseBackwardStep(double step)
{
    Refuse(QStringLiteral("Шаг расчета %1 уводит x от Xmax: построение никогда не закончится")
               .arg(FormatNumber(step)));
}

std::int64_t PlannedCount(double xmin, double xmax, double step)
{
    if (!std::isfinite(xmin) || !std::isfinite(xmax) || !std::isfinite(step))
        Refuse(QStringLiteral("Xmin, Xmax и шаг расчета должны быть конечными числами"));

    // The first point always comes; a walk whose first advance already passes xmax (or
    // overflows) has no more, whatever the step.
    // past the largest double the sum is infinite, which also ends the walk
    const double first = AsDouble(xmin + step);
    if (!std::isfinite(first) || first > xmax)
        return 1;

    // From here x ≤ xmax after the first advance, so the walk ends only if x keeps growing,
    // or if it overflows on the way.
    if (step == 0)
        Refuse(QStringLiteral("Шаг расчета 0 не сдвигает x: построение никогда не закончится"));
    if (step < 0) {
        // Moving away from xmax the walk can end only by overflowing at the bottom of the
        // doubles. Rounding is symmetric, so it is the mirror of a walk up with no xmax.
        const WalkOutcome mirror = WalkUp(-xmin, DBL_MAX, -step);
        if (mirror.Stalls || mirror.Count > std::uint64_t(MaxSamplePoints))
            RefuseBackwardStep(step);
        return static_cast<std::int64_t>(mirror.Count);
    }

    const WalkOutcome walk = WalkUp(xmin, xmax, step);
    if (walk.Stalls)
        RefuseStall(step, walk.StallX);
    if (walk.Count > std::uint64_t(MaxSamplePoints))
        Refuse(QStringLiteral("Слишком много точек: %1 (не более %2)")
                   .arg(CountText(walk.Count), CountText(std::uint64_t(MaxSamplePoints))));
    return static_cast<std::int64_t>(walk.Count);
}

}  // namespace

SineWalk PlanSineWalk(double xmin, double xmax, double step)
{
    return {xmin, xmax, step, PlannedCount(xmin, xmax, step)};
}
