#pragma once
// The decimal and thousands separators: the one-character rule, and the pair in force.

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

// The same rule on the two symbols as the locale spells them. A digit as decimal symbol
// falls back to '.' as well: the digit runs would swallow it, so "0.5" would be written
// "050" and read back as 50.
NumberSeparators SeparatorsFromSymbols(const QString &decimalPoint, const QString &groupSeparator);

// The separators in force for the whole program: the fields and the axis labels read them.
NumberSeparators CurrentSeparators();
void SetCurrentSeparators(NumberSeparators separators);

// Reads them again from the system locale (at start-up and when the system announces a change).
void RefreshSeparatorsFromSystem();
