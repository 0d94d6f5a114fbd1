#pragma once

#include "locale_data.h"
#include "number_separators.h"

#include <QByteArray>
#include <QString>
#include <QTest>
#include <QtGlobal>

#include <clocale>
#include <locale.h>
#include <optional>

// The locale the C library takes for numbers from the environment, as the application object
// sets it at start-up: LC_ALL, else LC_NUMERIC, else LANG; "C" when none is set.
inline QByteArray EnvironmentNumericLocale()
{
    for (const char *variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return value;
    }
    return "C";
}

// What the program does at start-up once the application object exists: the separators are
// read from the system. A locale the environment names but the machine has not generated
// would leave the C library in "C" and hide every fault of its kind, so that is an error
// here, never a skip; the returned text says how to generate it (empty when all is well).
inline QString StartLikeTheProgram()
{
    const QByteArray name = EnvironmentNumericLocale();
    if (locale_t generated = newlocale(LC_NUMERIC_MASK, name.constData(), locale_t(0))) {
        freelocale(generated);
    } else {
        const QString locale = QString::fromLatin1(name);
        return QStringLiteral("locale %1 is not generated: run `sudo sed -i 's/^# *%1/%1/' /etc/locale.gen "
                              "&& sudo locale-gen` (scripts/setup.sh does)")
            .arg(locale);
    }
    RefreshSeparatorsFromSystem();
    return {};
}

// The separators each test locale gives under the one-character rule, to check that the
// system's were read; none for a locale not listed.
inline std::optional<NumberSeparators> ExpectedSeparatorsOf(const QByteArray &locale)
{
    const QByteArray language = locale.left(locale.indexOf('.'));
    if (language == "C" || language == "POSIX" || language == "en_US")
        return NumberSeparators{u'.', u','};
    if (language == "ru_RU")
        return NumberSeparators{u',', QChar(0x00A0)};   // no-break space
    if (language == "de_DE")
        return NumberSeparators{u',', u'.'};
    if (language == "fr_FR")
        return NumberSeparators{u',', QChar(0x202F)};   // narrow no-break space
    if (language == "de_CH")
        return NumberSeparators{u'.', SwissGroupSeparator()};   // an apostrophe
    return std::nullopt;
}

// For a test's initTestCase: fails it, and so the whole test, when the locale is missing.
inline void RequireProgramStart()
{
    const QString problem = StartLikeTheProgram();
    if (!problem.isEmpty())
        QFAIL(qPrintable(problem));
}
