#include "number_separators.h"

#include <QLocale>

namespace {
NumberSeparators current;
}

NumberSeparators SeparatorsFromLocale(const QLocale &) { return {}; }
NumberSeparators CurrentSeparators() { return current; }
void SetCurrentSeparators(NumberSeparators separators) { current = separators; }
void RefreshSeparatorsFromSystem() { SetCurrentSeparators(SeparatorsFromLocale(QLocale::system())); }
