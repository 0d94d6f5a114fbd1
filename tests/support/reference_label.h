#pragma once

#include <QChar>
#include <QString>

// A slow, exact label text to check the fast one against: the double's whole decimal
// expansion (up to 1074 fractional digits, written without the C library) rounded by hand to
// three decimals, a half away from zero. Same contract as FormatAxisLabel.
QString ReferenceAxisLabel(double value, QChar decimalSeparator, QChar thousandsSeparator);
