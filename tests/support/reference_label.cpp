/*
 * Builds a label from the characters of a number's exact fixed-point expansion, so the only
 * rounding is the one done here on decimal digits. The expansion is cut after three decimals and
 * rounded by a carry through the string; then the integer part gets its group separators and the
 * decimals lose their trailing zeros.
 */
#include "reference_label.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

QString ReferenceAxisLabel(double value, QChar decimalSeparator, QChar thousandsSeparator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    // 309 integer digits, the point and 1074 decimals hold every double exactly
    char buffer[1500];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::abs(value),
                                            std::chars_format::fixed, 1074);
    if (error != std::errc())
        return QStringLiteral("<to_chars failed>");
    const std::string_view text(buffer, std::size_t(end - buffer));
    const std::size_t point = text.find('.');

    std::string digits(text.substr(0, point));   // integer digits
    digits.append(text.substr(point + 1, 3));    // and three decimals
    // The expansion is exact, so the fourth decimal alone tells whether the rest is at least a
    // half.
    if (text[point + 4] >= '5') {
        int index = int(digits.size()) - 1;
        while (index >= 0 && digits[index] == '9')
            digits[index--] = '0';
        // 999.9996 leaves six nines: all turn to 0 and a 1 goes in front, 1000000, which is 1000
        // with no decimals.
        if (index < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[index];
    }
    const std::string integerDigits = digits.substr(0, digits.size() - 3);
    std::string decimals = digits.substr(digits.size() - 3);
    while (!decimals.empty() && decimals.back() == '0')
        decimals.pop_back();

    // Asked after rounding, so that -0.0004 gives 0 without a minus.
    const bool zero = decimals.empty() && integerDigits.find_first_not_of('0') == std::string::npos;
    QString result;
    if (value < 0 && !zero)
        result += u'-';
    for (std::size_t i = 0; i < integerDigits.size(); ++i) {
        // 1234567 gets separators at i = 1 and i = 4, with 6 and 3 digits left.
        if (i > 0 && (integerDigits.size() - i) % 3 == 0 && !thousandsSeparator.isNull())
            result += thousandsSeparator;
        result += QLatin1Char(integerDigits[i]);
    }
    if (!decimals.empty()) {
        result += decimalSeparator;
        result += QLatin1StringView(decimals.data(), qsizetype(decimals.size()));
    }
    return result;
}
