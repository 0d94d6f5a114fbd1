/*
 * Checks which decimal and thousands characters are chosen, given either two symbol strings or a
 * QLocale. Each slot ending in _data fills a table, and Qt Test then runs the slot of the same
 * name without that ending once per row. That slot fetches the row's columns by name and compares
 * both fields of the result. The two pairs share no state.
 */
#include "locale_data.h"
#include "number_separators.h"

#include <QLocale>
#include <QTest>

// Qt Test finds the slots through the meta-object, so a new test has to be a private slot here. As
// the class lives in a .cpp file, the moc output is included at the end.
class tst_NumberSeparators : public QObject {
    Q_OBJECT

private slots:
    void SeparatorsFromSymbols_data();
    void SeparatorsFromSymbols();
    void SeparatorsFromLocale_data();
    void SeparatorsFromLocale();
};

void tst_NumberSeparators::SeparatorsFromSymbols_data()
{
    // Values in a row must follow the order of these columns; a plain literal is stored as a
    // QString.
    QTest::addColumn<QString>("decimalPoint");
    QTest::addColumn<QString>("groupSeparator");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QChar>("thousands");

    QTest::newRow("one character each") << "," << "." << QChar(u',') << QChar(u'.');
    QTest::newRow("narrow no-break space is one character")
        << "," << QStringLiteral("\u202F") << QChar(u',') << QChar(0x202F);
    QTest::newRow("Arabic decimal separator")
        << QStringLiteral("\u066B") << QStringLiteral("\u066C") << QChar(0x066B) << QChar(0x066C);

    // Longer or missing symbols take the fallbacks; an empty group separator means no grouping.
    QTest::newRow("long decimal symbol") << "<>" << " " << QChar(u'.') << QChar(u' ');
    QTest::newRow("empty decimal symbol") << "" << "," << QChar(u'.') << QChar(u',');
    // The thousands fallback does not depend on the decimal symbol: "," with "''" gives ',' for
    // both.
    QTest::newRow("long group symbol") << "," << "''" << QChar(u',') << QChar(u',');
    // QChar() is the null character U+0000, which stands for no grouping.
    QTest::newRow("empty group symbol") << "," << "" << QChar(u',') << QChar();
    // U+1D7CE is one character but two UTF-16 units in a QString, so it counts as too long.
    QTest::newRow("symbol beyond the basic plane")
        << QStringLiteral("\U0001D7CE") << QStringLiteral("\U0001D7CE") << QChar(u'.') << QChar(u',');

    // A digit would be swallowed by the digit runs; any other single character still reads
    // back, because the reader takes the separator before a sign, an exponent or padding.
    QTest::newRow("digit as decimal symbol") << "5" << "," << QChar(u'.') << QChar(u',');
    QTest::newRow("minus as decimal symbol") << "-" << "," << QChar(u'-') << QChar(u',');
    QTest::newRow("e as decimal symbol") << "e" << "," << QChar(u'e') << QChar(u',');
    QTest::newRow("space as decimal symbol") << " " << "," << QChar(u' ') << QChar(u',');
}

void tst_NumberSeparators::SeparatorsFromSymbols()
{
    QFETCH(QString, decimalPoint);
    QFETCH(QString, groupSeparator);
    QFETCH(QChar, decimal);
    QFETCH(QChar, thousands);
    // The leading :: is needed: inside the class the bare name finds the slot, which takes no
    // arguments.
    const NumberSeparators separators = ::SeparatorsFromSymbols(decimalPoint, groupSeparator);
    // A failed QCOMPARE leaves the function, so the thousands character is then not compared.
    QCOMPARE(separators.Decimal, decimal);
    QCOMPARE(separators.Thousands, thousands);
}

void tst_NumberSeparators::SeparatorsFromLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QChar>("thousands");

    QTest::newRow("C") << QLocale::c() << QChar(u'.') << QChar(u',');
    QTest::newRow("de_DE") << QLocale(u"de_DE") << QChar(u',') << QChar(u'.');
    // The expected characters of the named locales rest on the locale data built into Qt.
    QTest::newRow("fr_FR") << QLocale(u"fr_FR") << QChar(u',') << QChar(0x202F);
    QTest::newRow("ru_RU") << QLocale(u"ru_RU") << QChar(u',') << QChar(0x00A0);
    QTest::newRow("de_CH") << QLocale(u"de_CH") << QChar(u'.') << SwissGroupSeparator();
}

void tst_NumberSeparators::SeparatorsFromLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QChar, decimal);
    QFETCH(QChar, thousands);
    const NumberSeparators separators = ::SeparatorsFromLocale(locale);
    QCOMPARE(separators.Decimal, decimal);
    QCOMPARE(separators.Thousands, thousands);
}

// No application object is created, so the tests must not use anything that needs one.
QTEST_APPLESS_MAIN(tst_NumberSeparators)
#include "tst_number_separators.moc"
