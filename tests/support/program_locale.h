#pragma once

#include "locale_data.h"
#include "number_separators.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>
#include <QtGlobal>

#include <clocale>
#include <cstdio>
#include <cstdlib>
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

// Whether the C library loads the locale whole, as the program's start-up asks for it: through
// LOCPATH when it is set, as ctest sets it to the locales the suite compiles (test_locales.sh),
// else from the machine's own. The shell tests ask the same (test_locale.sh). It is asked of
// setlocale, as the program's start-up loads it, and the locale put back after: glibc's
// newlocale keeps the list it makes of LOCPATH's folders, which the sanitized build's leak
// check reports.
inline bool LocaleLoads(const QByteArray &name)
{
    const QByteArray current = setlocale(LC_ALL, nullptr);
    const bool loads = setlocale(LC_ALL, name.constData()) != nullptr;
    setlocale(LC_ALL, current.constData());
    return loads;
}

// Why the suite could not compile its locales (no localedef, no locale sources), as its set-up
// left it in LOCPATH/unavailable; empty when it could.
inline QString TestLocalesUnavailable()
{
    const QString folder = qEnvironmentVariable("LOCPATH");
    if (folder.isEmpty() || folder.contains(u':'))
        return {};
    QFile reason(folder + QStringLiteral("/unavailable"));
    if (!reason.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(reason.readAll()).trimmed();
}

// What the program does at start-up once the application object exists: the separators are
// read from the system. A locale the environment names that does not load would leave the C
// library in "C" and hide every fault of its kind, so that is an error here; it skips only
// where the suite could not compile its locales, as the set-up says. The returned text says
// what is wrong (empty when all is well).
inline QString StartLikeTheProgram()
{
    const QByteArray name = EnvironmentNumericLocale();
    if (!LocaleLoads(name)) {
        const QString locale = QString::fromLatin1(name);
        const QString folder = qEnvironmentVariable("LOCPATH");
        if (!folder.isEmpty())
            return QStringLiteral("locale %1 does not load from LOCPATH=%2, where the test test_locales "
                                  "compiles it: run the tests through ctest")
                .arg(locale, folder);
        return QStringLiteral("locale %1 is not generated: run the tests through ctest, which compiles it, "
                              "or generate it (`sudo sed -i 's/^# *%1/%1/' /etc/locale.gen && sudo locale-gen`)")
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

// For a test's initTestCase: fails it, and so the whole test, when the locale is missing; ends
// the test with 77, which ctest counts as skipped, when the suite could not compile it.
inline void RequireProgramStart()
{
    const QString problem = StartLikeTheProgram();
    if (problem.isEmpty())
        return;
    const QString unavailable = TestLocalesUnavailable();
    if (!unavailable.isEmpty()) {
        std::fprintf(stderr, "SKIP: locale %s: %s\n", EnvironmentNumericLocale().constData(),
                     unavailable.toUtf8().constData());
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(77);
    }
    QFAIL(qPrintable(problem));
}
