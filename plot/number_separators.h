#pragma once

#include <QChar>

class QLocale;

// The user's regional separators, one character each. A null thousands separator means
// that digits are not grouped.
struct NumberSeparators {
    QChar Decimal = u'.';
    QChar Thousands = u',';
};

// The one-character rule: a symbol of any other length falls back to '.' and ','; an empty
// group separator means no grouping.
NumberSeparators SeparatorsFromLocale(const QLocale &locale);

// The separators in force for the whole program: the fields and the axis labels read them.
NumberSeparators CurrentSeparators();
void SetCurrentSeparators(NumberSeparators separators);

// Reads them again from the system locale (at start-up and when the system announces a change).
void RefreshSeparatorsFromSystem();
