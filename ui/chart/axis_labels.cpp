// The axis label rule: the 1-2-5 steps, the bounded walk down from Maximum, the label text.
#include "axis_labels.h"

#include "double_rounding.h"
#include "number_separators.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Each widening at least doubles the step, so this covers 1e-308 … 1e308 several times over;
// it only guards against arithmetic that stops making progress.
constexpr int MaxStepWidenings = 4000;

// Labels that reach below Minimum by this share of (1 + |Minimum|) still count as at Minimum.
constexpr double LabelEndTolerance = 1e-12;

// Every positive double of the form 1, 2 or 5 × 10^k, ascending, each the double nearest to
// its decimal value (as the same number typed into a field would be).
const std::vector<double> &Steps125()
{
    static const std::vector<double> steps = [] {
        std::vector<double> values;
        for (int exponent = std::numeric_limits<double>::min_exponent10 - 17;
             exponent <= std::numeric_limits<double>::max_exponent10; ++exponent) {
            for (const char mantissa : {'1', '2', '5'}) {
                // "5e-340": written and read by to_chars/from_chars, which ignore the locale
                char text[16] = {mantissa, 'e'};
                const char *const textEnd = std::to_chars(text + 2, text + sizeof text, exponent).ptr;
                double value = 0;
                const auto [end, error] = std::from_chars(text, textEnd, value);
                // below the subnormals a value reads as 0 (or out of range); it is no step
                if (error == std::errc() && end == textEnd && value > 0
                    && (values.empty() || value > values.back()))
                    values.push_back(value);
            }
        }
        return values;
    }();
    return steps;
}

// (maximum − minimum) ÷ step in doubles, as everywhere else. Where the range itself leaves the
// double range (−1e308 … 1e308) it is taken in halves, which hold it: halving a value that
// large is exact, and the ends' halves differ by less than the largest double. The quotient
// may then pass the largest double, which only a step below 1 gives, and no rule looks at it
// but to see that it is larger than any count of labels.
double RangeOverStep(double minimum, double maximum, double step)
{
    // past the largest double the range is infinite, as the test below needs, also where
    // registers are wider
    const double range = AsDouble(maximum - minimum);
    const double ratio = range / step;
    if (std::isfinite(range) || std::isnan(ratio))
        return ratio;
    const double halfRange = maximum * 0.5 - minimum * 0.5;
    return 2 * (halfRange / step);
}

double RoundTiesToEven(double value) { return std::nearbyint(value); }

}   // namespace

// The smallest value of the form 1, 2 or 5 × 10^k above step; infinity past the largest
// double.
double Next125Step(double step)
{
    if (!(step > 0))
        return MinLabelStep;
    const std::vector<double> &steps = Steps125();
    const auto next = std::upper_bound(steps.begin(), steps.end(), step);
    return next == steps.end() ? std::numeric_limits<double>::infinity() : *next;
}

double AxisLabelGap(double labelSizePx)
{
    // S × 10 ÷ 100 to the nearest whole number, a half going down
    if (labelSizePx == std::floor(labelSizePx) && std::abs(labelSizePx) < 1e15)
        return std::floor((labelSizePx + 4) / 10);
    return std::ceil(labelSizePx * 10 / 100 - 0.5);
}

double AxisLabelStep(double minimum, double maximum, double increment, double labelSizePx, double axisLengthPx)
{
    double fitting = 1;
    if (labelSizePx > 0) {
        const double size = labelSizePx + AxisLabelGap(labelSizePx);
        fitting = RoundTiesToEven(axisLengthPx / size);
    }
    if (!(fitting >= 1))
        return MinLabelStep;

    // a range of −1e308 … 1e308 overflows to infinity, which is at least 1 all the same
    const double range = maximum - minimum;
    double step = increment > 0 ? increment : (std::abs(range) >= 1 ? 1.0 : MinLabelStep);
    for (int widening = 0; widening < MaxStepWidenings; ++widening) {
        const double ratio = RangeOverStep(minimum, maximum, step);
        if (!(RoundTiesToEven(ratio) > fitting || std::abs(ratio) >= 2147483647.0))
            break;
        const double wider = Next125Step(step);
        if (std::isinf(wider))
            break;   // the widest step a double holds; the walk below copes with what is left
        step = wider;
    }
    return step < MinLabelStep ? MinLabelStep : step;
}

std::vector<double> AxisLabelValues(double minimum, double maximum, double step)
{
    if (minimum == maximum)
        return {minimum};
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || !std::isfinite(step) || !(step > 0))
        return {};
    if (!(std::abs(RangeOverStep(minimum, maximum, step)) < MaxLabelSteps))
        return {};

    double label = step * std::trunc(maximum / step);
    for (int lowering = 0; label > maximum; ++lowering) {
        const double lower = label - step;
        // a step below the resolution of the ends: the nearest label we can name is Maximum
        if (lower == label || lowering >= MaxLabelsPerAxis) {
            label = maximum;
            break;
        }
        label = lower;
    }
    if (!std::isfinite(label))
        return {};

    // Near -DBL_MAX the bound rounds to -inf; every finite label lies above it all the same,
    // and -DBL_MAX keeps the walk from running on to an infinite one.
    const double tolerance = LabelEndTolerance * (1 + std::abs(minimum));
    const double lowest = std::max(minimum - tolerance, -std::numeric_limits<double>::max());
    std::vector<double> labels;
    while (label >= lowest && int(labels.size()) < MaxLabelsPerAxis) {
        labels.push_back(label);
        const double next = label - step;
        if (next == label)
            break;   // the walk stalls; one more label would repeat this one
        label = next;
    }
    return labels;
}

QString FormatAxisLabel(double value, QChar decimalSeparator, QChar thousandsSeparator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    // to_chars with a precision rounds the exact binary value correctly and never looks at the
    // locale; only its rule for a tie (half to even) differs from ours. A double lies exactly
    // half-way between two thousandths only if it is an odd number of sixteenths (k/2000 with
    // k odd is a binary fraction only then), and each of those has exactly four decimals, the
    // last a 5: such a value is written with four, and the 5 rounds up by hand.
    const double magnitude = std::abs(value);
    const double sixteenths = magnitude * 16;   // exact: from 2^53 on there is no fraction to test
    const bool tie = magnitude < 0x1p53 && sixteenths == std::floor(sixteenths) && std::fmod(sixteenths, 2.0) == 1;

    // a carry in front, 309 integer digits, the point, four decimals
    char buffer[1 + std::numeric_limits<double>::max_exponent10 + 1 + 1 + 4];
    char *first = buffer + 1;
    auto [end, error] = std::to_chars(first, buffer + sizeof buffer, magnitude, std::chars_format::fixed, tie ? 4 : 3);
    if (error != std::errc())
        return QStringLiteral("NAN");   // cannot happen: the buffer holds the longest text
    if (tie) {
        --end;   // the 5
        char *digit = end - 1;
        for (; digit >= first; --digit) {
            if (*digit == '.')
                continue;
            if (*digit != '9') {
                ++*digit;
                break;
            }
            *digit = '0';
        }
        if (digit < first)
            *--first = '1';
    }

    const char *const point = end - 4;
    const char *decimalsEnd = end;
    while (decimalsEnd > point + 1 && decimalsEnd[-1] == '0')
        --decimalsEnd;
    const qsizetype integerDigits = point - first;
    const qsizetype decimals = decimalsEnd - (point + 1);
    // the text has no leading zeros beyond the single one of a value below 1
    if (decimals == 0 && integerDigits == 1 && *first == '0')
        return QStringLiteral("0");

    const bool grouped = !thousandsSeparator.isNull();
    const qsizetype separators = grouped ? (integerDigits - 1) / 3 : 0;
    QString result(qsizetype(value < 0) + integerDigits + separators + (decimals > 0 ? 1 + decimals : 0),
                   Qt::Uninitialized);
    QChar *out = result.data();
    if (value < 0)
        *out++ = u'-';
    for (qsizetype i = 0; i < integerDigits; ++i) {
        if (grouped && i > 0 && (integerDigits - i) % 3 == 0)
            *out++ = thousandsSeparator;
        *out++ = QLatin1Char(first[i]);
    }
    if (decimals > 0) {
        *out++ = decimalSeparator;
        for (const char *digit = point + 1; digit < decimalsEnd; ++digit)
            *out++ = QLatin1Char(*digit);
    }
    return result;
}

QString FormatAxisLabel(double value)
{
    const NumberSeparators separators = CurrentSeparators();
    return FormatAxisLabel(value, separators.Decimal, separators.Thousands);
}
