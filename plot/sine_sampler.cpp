#include "sine_sampler.h"

#include "plot_settings.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <limits>

namespace sine_sampler_detail {
void ThrowOverflow() { throw EOverflow(QStringLiteral("Floating point overflow")); }
}

namespace {

[[noreturn]] void Refuse(const QString &message) { throw ESamplingRefused(message); }

// The distance between neighbouring doubles in the binade that holds |v|.
double Spacing(double v)
{
    v = std::fabs(v);
    if (v < DBL_MIN)
        return std::numeric_limits<double>::denorm_min();
    return std::ldexp(1.0, std::ilogb(v) - (DBL_MANT_DIG - 1));
}

// Doubles in the order of their values as consecutive integers, so that the difference of two
// counts the doubles between them. ±0 share 0.
std::int64_t Ordinal(double v)
{
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const auto magnitude = std::int64_t(bits & 0x7FFF'FFFF'FFFF'FFFFull);
    return (bits >> 63) != 0 ? -magnitude : magnitude;
}

// A count for the message, grouped by threes with no-break spaces so that the box never
// wraps a number.
QString CountText(long double count)
{
    if (count >= 1e18L)
        return FormatNumber(double(count));
    const QString digits = QString::number(static_cast<qint64>(count));
    QString text;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += QChar(0x00A0);
        text += digits[i];
    }
    return text;
}

[[noreturn]] void RefuseStall(double step, double x)
{
    Refuse(QStringLiteral("Шаг расчета %1 слишком мал: при x около %2 он не сдвигает x, "
                          "построение никогда не закончится")
               .arg(FormatNumber(step), FormatNumber(x)));
}

}  // namespace

std::int64_t PlannedSampleCount(double xmin, double xmax, double step)
{
    if (!std::isfinite(xmin) || !std::isfinite(xmax) || !std::isfinite(step))
        Refuse(QStringLiteral("Xmin, Xmax и шаг расчета должны быть конечными числами"));

    // The first point always comes; a walk whose first advance already passes xmax (or
    // overflows) has no more, whatever the step.
    const double first = xmin + step;
    if (!std::isfinite(first) || first > xmax)
        return 1;

    // From here x ≤ xmax after the first advance, so the walk ends only if x keeps growing.
    if (step == 0)
        Refuse(QStringLiteral("Шаг расчета 0 не сдвигает x: построение никогда не закончится"));
    if (step < 0)
        Refuse(QStringLiteral("Шаг расчета %1 уводит x от Xmax: построение никогда не закончится")
                   .arg(FormatNumber(step)));

    // A positive step is lost in the sum where it is no more than half the spacing of doubles
    // there. Below zero the spacing shrinks as x grows, so a step that moves x twice at the
    // start (the second catches a tie that rounds to even) moves it everywhere below zero.
    // Above zero the spacing grows, and a step no more than half of it in the binade of xmax
    // stops x at the latest there: from below it cannot jump past xmax.
    if (first == xmin)
        RefuseStall(step, xmin);
    if (first + step == first)
        RefuseStall(step, first);
    if (xmax > 0 && step <= Spacing(xmax) / 2)
        RefuseStall(step, xmax);

    // Each advance misses xmin + k·step by at most half a spacing at the largest magnitude
    // passed, so the delivered points, all within [xmin, xmax], are at least step − that
    // apart. long double keeps -1e308 … 1e308 finite and the quotient exact to 2^-60.
    const long double range = static_cast<long double>(xmax) - static_cast<long double>(xmin);
    const long double slack = Spacing(std::max(std::fabs(xmin), std::fabs(xmax))) / 2;
    const long double advance = static_cast<long double>(step) - slack;
    // They are also distinct doubles of [xmin, xmax]: this bounds steps close to the spacing.
    long double bound = static_cast<long double>(Ordinal(xmax))
                        - static_cast<long double>(Ordinal(xmin)) + 1;
    if (advance > 0)
        bound = std::min(bound, std::floor(range / advance * (1 + 0x1p-60L)) + 1);

    if (bound > MaxSamplePoints) {
        // Say the count the range and the step call for, unless rounding raises the bound.
        const long double nominal = std::floor(range / step) + 1;
        const long double shown = nominal > MaxSamplePoints && nominal <= bound ? nominal : bound;
        Refuse(QStringLiteral("Слишком много точек: %1 (не более %2)")
                   .arg(CountText(shown), CountText(MaxSamplePoints)));
    }
    return static_cast<std::int64_t>(bound);
}
