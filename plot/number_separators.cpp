// The separators' rule, and the pair in force as read from the system.
#include "number_separators.h"

#include <QLocale>
#include <QString>

namespace {

NumberSeparators current;

bool CanSeparateDecimals(QChar c) { return !c.isNull() && !(c >= u'0' && c <= u'9'); }

}  // namespace

NumberSeparators SeparatorsFromSymbols(const QString &decimalPoint, const QString &groupSeparator)
{
    NumberSeparators result;
    // A symbol outside the basic plane arrives as two UTF-16 units: it is not one QChar,
    // so it takes the fallback like any longer symbol.
    if (decimalPoint.size() == 1 && CanSeparateDecimals(decimalPoint.front()))
        result.Decimal = decimalPoint.front();
    if (groupSeparator.isEmpty())
        result.Thousands = QChar();
    else if (groupSeparator.size() == 1)
        result.Thousands = groupSeparator.front();
    return result;
}

NumberSeparators SeparatorsFromLocale(const QLocale &locale)
{
    return SeparatorsFromSymbols(locale.decimalPoint(), locale.groupSeparator());
}

NumberSeparators CurrentSeparators() { return current; }
void SetCurrentSeparators(NumberSeparators separators) { current = separators; }
void RefreshSeparatorsFromSystem() { SetCurrentSeparators(SeparatorsFromLocale(QLocale::system())); }
