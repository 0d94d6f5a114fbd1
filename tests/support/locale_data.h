#pragma once
// Separators that are facts of the Qt release's locale data rather than of the program's rule.

#include <QChar>
#include <QLocale>
#include <QString>

// Swiss German groups digits with an apostrophe, which Qt's locale data has spelled two ways:
// U+2019 (right single quotation mark) in Qt 6.4 and 6.8, U+0027 in Qt 6.11. This is the one
// the running Qt has when it is one of the two, else the first, so that a test fails naming it.
inline QChar SwissGroupSeparator()
{
    const QString shipped = QLocale(QLocale::German, QLocale::Switzerland).groupSeparator();
    if (shipped == QStringLiteral("\u2019") || shipped == QStringLiteral("'"))
        return shipped.front();
    return QChar(0x2019);
}
