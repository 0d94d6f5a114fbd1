// The start values, FormatNumber and ParseNumber.
#include "plot_settings.h"

#include "errors.h"
#include "number_separators.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

PlotSettings StartPlotSettings()
{
    // The literals are the shortest texts of the doubles wanted (±2π and 0.01 as the
    // nearest doubles), so they compile to exactly those bits.
    PlotSettings settings;
    settings.Xmin = -6.283185307179586;
    settings.Xmax = 6.283185307179586;
    settings.Ymin = -1.5;
    settings.Ymax = 1.5;
    settings.MarkStepX = 1.0;
    settings.MarkStepY = 0.5;
    settings.CalcStep = 0.01;
    return settings;
}

// ---- writing ----

// General format with 15 significant digits. The value is taken to 18 digits first and
// that text rounded at the 15th with halves away from zero, so a value just below a
// 15-digit half (…4999 at 18 digits reading …500) rounds up: the fields show what the
// user expects from the 18-digit text, not from the binary value.
// Fixed notation is used while the rounded value has at most 15 integer digits and is not
// below 1E-4 (decimal exponent from -4 to 14, the usual general-format rule); beyond that
// the text is scientific: "1.5E+20", "1E-5" — mantissa as above, "E", the exponent's sign
// and its digits without leading zeros. The reader accepts those texts back. Negative zero
// is written "0", because "-0" in a field means nothing to the user; NaN and infinities
// are "NAN", "INF" and "-INF".
QString FormatNumber(double value, QChar decimalSeparator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    constexpr int RoundedDigits = 15;
    constexpr int ExactDigits = 18;

    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                         std::chars_format::scientific, ExactDigits - 1);
    Q_ASSERT(ec == std::errc());
    // buffer holds "d.ddddddddddddddddde±xx"
    std::string digits;
    digits.reserve(ExactDigits);
    const char *p = buffer;
    digits += *p++;
    ++p;   // the point
    while (*p != 'e')
        digits += *p++;
    ++p;
    const bool negativeExponent = *p++ == '-';
    int exponent = 0;
    std::from_chars(p, end, exponent);
    if (negativeExponent)
        exponent = -exponent;

    const bool roundUp = digits[RoundedDigits] >= '5';
    digits.resize(RoundedDigits);
    if (roundUp) {
        int i = RoundedDigits - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    QString text;
    text.reserve(RoundedDigits + 8);
    if (value < 0)
        text += u'-';
    const int count = int(digits.size());
    if (exponent >= -4 && exponent < RoundedDigits) {
        if (exponent < 0) {
            text += u'0';
            text += decimalSeparator;
            text += QString(-exponent - 1, u'0');
            text += QLatin1StringView(digits.data(), count);
        } else {
            const int integerDigits = exponent + 1;
            if (count <= integerDigits) {
                text += QLatin1StringView(digits.data(), count);
                text += QString(integerDigits - count, u'0');
            } else {
                text += QLatin1StringView(digits.data(), integerDigits);
                text += decimalSeparator;
                text += QLatin1StringView(digits.data() + integerDigits, count - integerDigits);
            }
        }
    } else {
        text += QLatin1Char(digits[0]);
        if (count > 1) {
            text += decimalSeparator;
            text += QLatin1StringView(digits.data() + 1, count - 1);
        }
        text += u'E';
        text += exponent < 0 ? u'-' : u'+';
        text += QString::number(std::abs(exponent));   // QString::number never follows a locale
    }
    return text;
}

// ---- reading ----

namespace {

[[noreturn]] void ThrowNotANumber(const QString &text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

[[noreturn]] void ThrowOverflow()
{
    throw EOverflow(QStringLiteral("Floating point overflow"));
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The mantissa's digits as they stand in the text: an integer run and a fraction run with
// the separator between them, addressed as one sequence.
struct MantissaDigits {
    const QChar *Integer;
    qsizetype IntegerCount;
    const QChar *Fraction;
    qsizetype FractionCount;

    qsizetype Count() const { return IntegerCount + FractionCount; }
    char At(qsizetype i) const
    {
        const QChar c = i < IntegerCount ? Integer[i] : Fraction[i - IntegerCount];
        return char(c.unicode());
    }
};

// The decimal digits of the smallest value that rounds to infinity in the 64-bit-significand
// format with a 15-bit exponent: the largest finite value plus half its last place,
// 2^16384 - 2^16319 (about 1.19E+4932). Built once, on the first text that comes close.
const std::string &ExtendedOverflowDigits()
{
    static const std::string digits = [] {
        constexpr std::uint32_t Base = 1'000'000'000;
        using Number = std::vector<std::uint32_t>;   // base 10^9, lowest limb first
        const auto multiplyByPowerOfTwo = [](Number &n, int power) {
            while (power > 0) {
                const int shift = power < 29 ? power : 29;   // limb << 29 stays below 2^64
                std::uint64_t carry = 0;
                for (std::uint32_t &limb : n) {
                    const std::uint64_t v = (std::uint64_t(limb) << shift) + carry;
                    limb = std::uint32_t(v % Base);
                    carry = v / Base;
                }
                while (carry != 0) {
                    n.push_back(std::uint32_t(carry % Base));
                    carry /= Base;
                }
                power -= shift;
            }
        };
        Number low{1};
        multiplyByPowerOfTwo(low, 16319);
        Number high = low;
        multiplyByPowerOfTwo(high, 65);
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < high.size(); ++i) {
            std::int64_t v = std::int64_t(high[i]) - borrow - (i < low.size() ? low[i] : 0);
            borrow = v < 0;
            high[i] = std::uint32_t(v < 0 ? v + Base : v);
        }
        while (high.size() > 1 && high.back() == 0)
            high.pop_back();
        std::string text;
        for (std::size_t i = high.size(); i-- > 0;) {
            char limb[9];
            char *const limbEnd = std::to_chars(limb, limb + sizeof limb, high[i]).ptr;
            if (i + 1 < high.size())
                text.append(9 - std::size_t(limbEnd - limb), '0');   // inner limbs keep their zeros
            text.append(limb, limbEnd);
        }
        return text;
    }();
    return digits;
}

// The significant digits first..last (no leading or trailing zeros) against the digits of
// the overflow limit, both read as 0.ddd at the same decimal exponent.
bool ReachesExtendedOverflow(const MantissaDigits &mantissa, qsizetype first, qsizetype last)
{
    const std::string &limit = ExtendedOverflowDigits();
    const qsizetype count = last - first + 1;
    const qsizetype common = count < qsizetype(limit.size()) ? count : qsizetype(limit.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char digit = mantissa.At(first + i);
        if (digit != limit[std::size_t(i)])
            return digit > limit[std::size_t(i)];
    }
    // Equal so far: the longer one is larger, as neither ends in a zero.
    return count >= qsizetype(limit.size());
}

}  // namespace

double ParseNumber(const QString &text, QChar decimalSeparator)
{
    const QChar *const s = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;

    while (i < n && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';

    MantissaDigits mantissa{s + i, 0, nullptr, 0};
    while (i < n && IsDigit(s[i]))
        ++i;
    mantissa.IntegerCount = (s + i) - mantissa.Integer;
    bool separator = false;
    mantissa.Fraction = s + i;
    if (i < n && s[i] == decimalSeparator) {
        separator = true;
        mantissa.Fraction = s + ++i;
        while (i < n && IsDigit(s[i]))
            ++i;
        mantissa.FractionCount = (s + i) - mantissa.Fraction;
    }
    if (mantissa.Count() == 0 && !separator)
        ThrowNotANumber(text);

    // Exponent digits are read only while the exponent stays below 500: any value beyond
    // that is out of every range anyway, and a further digit makes the text invalid.
    int exponent = 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            negativeExponent = s[i++] == u'-';
        while (i < n && IsDigit(s[i])) {
            if (exponent >= 500)
                ThrowNotANumber(text);
            exponent = exponent * 10 + (s[i++].unicode() - u'0');
        }
        if (negativeExponent)
            exponent = -exponent;
    }

    while (i < n && s[i] == u' ')
        ++i;
    if (i != n)
        ThrowNotANumber(text);

    // From here the text is well formed; only its magnitude can still refuse it.
    const qsizetype count = mantissa.Count();
    qsizetype first = 0;
    while (first < count && mantissa.At(first) == '0')
        ++first;
    if (first == count)
        return negative ? -0.0 : 0.0;
    qsizetype last = count - 1;
    while (mantissa.At(last) == '0')
        --last;

    // The value is 0.ddd × 10^decimalExponent with a nonzero first d, so it lies in
    // [10^(decimalExponent-1), 10^decimalExponent).
    const std::int64_t decimalExponent = std::int64_t(mantissa.IntegerCount) - first + exponent;

    constexpr std::int64_t ExtendedLimitExponent = 4933;   // limit ≈ 1.19E+4932
    if (decimalExponent > ExtendedLimitExponent
        || (decimalExponent == ExtendedLimitExponent && ReachesExtendedOverflow(mantissa, first, last)))
        ThrowNotANumber(text);
    if (decimalExponent > 309)   // at least 1E+309, beyond DBL_MAX ≈ 1.8E+308
        ThrowOverflow();
    if (decimalExponent < -323)  // below 1E-324, under half the smallest subnormal
        return negative ? -0.0 : 0.0;

    // Beyond 800 significant digits only "something nonzero follows" can still matter: no
    // halfway point between two doubles needs more than 767 digits. A sticky 1 keeps that,
    // so a megabyte of digits costs one pass and a short conversion.
    constexpr qsizetype KeptDigits = 800;
    std::string normalised;
    const qsizetype significant = last - first + 1;
    const qsizetype kept = significant < KeptDigits ? significant : KeptDigits;
    normalised.reserve(std::size_t(kept) + 12);
    for (qsizetype k = 0; k < kept; ++k)
        normalised += mantissa.At(first + k);
    qsizetype written = kept;
    if (significant > kept) {
        normalised += '1';
        ++written;
    }
    char exponentText[24] = {'e'};
    normalised.append(exponentText, std::to_chars(exponentText + 1, exponentText + sizeof exponentText,
                                                  decimalExponent - written).ptr);

    // from_chars reads only the C form, never the locale; the separator never reaches it.
    double value = 0;
    const char *const begin = normalised.data();
    const auto [ptr, ec] = std::from_chars(begin, begin + normalised.size(), value,
                                           std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        if (decimalExponent > 0)
            ThrowOverflow();
        value = 0;
    } else if (ec != std::errc() || ptr != begin + normalised.size()) {
        ThrowNotANumber(text);   // cannot happen with the text built above
    }
    return negative ? -value : value;
}

QString FormatNumber(double value) { return FormatNumber(value, CurrentSeparators().Decimal); }
double ParseNumber(const QString &text) { return ParseNumber(text, CurrentSeparators().Decimal); }
