#pragma once

#include <QChar>

class QLocale;
class QString;

// The user's regional separators, one character each. A null thousands separator means
// that digits are not grouped.
struct NumberSeparators {
    QChar Decimal = u'.';
    QChar Thousands = u',';
};

// The one-character rule: a symbol of any other length falls back to '.' and ','; an empty
// group separator means no grouping.
NumberSeparators SeparatorsFromLocale(const QLocale &locale);

// The same rule on the two symbols as the locale spells them. A decimal symbol that the
// number grammar already uses (a digit, a space, a sign, 'e' or 'E') cannot separate
// anything and falls back to '.' as well.
NumberSeparators SeparatorsFromSymbols(const QString &decimalPoint, const QString &groupSeparator);

// The separators in force for the whole program: the fields and the axis labels read them.
NumberSeparators CurrentSeparators();
void SetCurrentSeparators(NumberSeparators separators);

// Reads them again from the system locale (at start-up and when the system announces a change).
void RefreshSeparatorsFromSystem();
