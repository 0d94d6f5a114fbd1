// The axis label rule: the 1-2-5 steps, the bounded walk down from Maximum, the label text.
#include "axis_labels.h"

#include "number_separators.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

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
            for (const int mantissa : {1, 2, 5}) {
                char text[16];
                const int length = std::snprintf(text, sizeof text, "%de%d", mantissa, exponent);
                double value = 0;
                const auto [end, error] = std::from_chars(text, text + length, value);
                // below the subnormals a value reads as 0 (or out of range); it is no step
                if (error == std::errc() && end == text + length && value > 0
                    && (values.empty() || value > values.back()))
                    values.push_back(value);
            }
        }
        return values;
    }();
    return steps;
}

// (maximum − minimum) ÷ step in doubles, as everywhere else; only where that leaves the
// double range (a range of −1e308 … 1e308, a step of 1e-308) is it taken in long double,
// which holds such quotients.
long double RangeOverStep(double minimum, double maximum, double step)
{
    const double range = maximum - minimum;
    const double ratio = range / step;
    if (std::isfinite(ratio) || std::isnan(ratio))
        return ratio;
    return (static_cast<long double>(maximum) - minimum) / step;
}

long double RoundTiesToEven(long double value) { return std::nearbyint(value); }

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
    long double fitting = 1;
    if (labelSizePx > 0) {
        const double size = labelSizePx + AxisLabelGap(labelSizePx);
        fitting = RoundTiesToEven(static_cast<long double>(axisLengthPx) / size);
    }
    if (!(fitting >= 1))
        return MinLabelStep;

    // a range of −1e308 … 1e308 overflows to infinity, which is at least 1 all the same
    const double range = maximum - minimum;
    double step = increment > 0 ? increment : (std::abs(range) >= 1 ? 1.0 : MinLabelStep);
    for (int widening = 0; widening < MaxStepWidenings; ++widening) {
        const long double ratio = RangeOverStep(minimum, maximum, step);
        if (!(RoundTiesToEven(ratio) > fitting || std::abs(ratio) >= 2147483647.0L))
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

    // long double: near -DBL_MAX the bound itself would round to -inf and let the walk run
    // on to an infinite label
    const long double lowest = minimum - LabelEndTolerance * (1 + std::abs(static_cast<long double>(minimum)));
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

    // The exact decimal expansion of the double (at most 1074 fractional digits), so that the
    // rounding to three decimals, a half away from zero, sees the true value and not a
    // pre-rounded one.
    char buffer[std::numeric_limits<double>::max_exponent10 + 1100];
    const int length = std::snprintf(buffer, sizeof buffer, "%.1074f", std::abs(value));
    if (length <= 0 || length >= int(sizeof buffer))
        return QStringLiteral("NAN");
    const std::string_view text(buffer, length);
    const std::size_t point = text.find('.');

    std::string digits(text.substr(0, point));                  // integer digits
    digits.append(text.substr(point + 1, 3));                   // and three decimals
    if (text[point + 4] >= '5') {
        int index = int(digits.size()) - 1;
        while (index >= 0 && digits[index] == '9')
            digits[index--] = '0';
        if (index < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[index];
    }
    const std::string integerDigits = digits.substr(0, digits.size() - 3);
    std::string decimals = digits.substr(digits.size() - 3);
    while (!decimals.empty() && decimals.back() == '0')
        decimals.pop_back();

    const bool zero = decimals.empty() && integerDigits.find_first_not_of('0') == std::string::npos;
    QString result;
    result.reserve(int(integerDigits.size() * 4 / 3 + decimals.size() + 3));
    if (value < 0 && !zero)
        result += u'-';
    // the expansion has no leading zeros beyond the single one of a value below 1
    for (std::size_t i = 0; i < integerDigits.size(); ++i) {
        const std::size_t remaining = integerDigits.size() - i;
        if (i > 0 && remaining % 3 == 0 && !thousandsSeparator.isNull())
            result += thousandsSeparator;
        result += QLatin1Char(integerDigits[i]);
    }
    if (!decimals.empty()) {
        result += decimalSeparator;
        result += QLatin1StringView(decimals.data(), qsizetype(decimals.size()));
    }
    return result;
}

QString FormatAxisLabel(double value)
{
    const NumberSeparators separators = CurrentSeparators();
    return FormatAxisLabel(value, separators.Decimal, separators.Thousands);
}
