#include "program_locale.h"
#include "errors.h"
#include "plot_settings.h"

#include <QTest>

#include <bit>
#include <cfloat>
#include <limits>
#include <vector>

// Reading and writing numbers in the fields. Reading tables are written with '.' as the
// decimal separator and run a second time with '.' and ',' exchanged, so every rule is
// checked for both separators the program meets.
class tst_NumberText : public QObject {
    Q_OBJECT

private slots:
    // under the locale of the run: the number text must not follow the C library's
    void initTestCase() { RequireProgramStart(); }
    void FormatNumberText_data();
    void FormatNumberText();
    void FormatNumberUsesSeparator();
    void FormattedTextReadsBack_data();
    void FormattedTextReadsBack();

    void ParseNumberValue_data();
    void ParseNumberValue();
    void ParseNumberRefusesText_data();
    void ParseNumberRefusesText();
    void ParseNumberOverflows_data();
    void ParseNumberOverflows();
};

namespace {

quint64 Bits(double v) { return std::bit_cast<quint64>(v); }

QString WithSeparator(QString text, QChar separator)
{
    if (separator == u'.')
        return text;
    for (QChar &c : text) {
        if (c == u'.')
            c = u',';
        else if (c == u',')
            c = u'.';
    }
    return text;
}

// The decimal digits of 2^16384 - 2^16319, the smallest value beyond the extended range,
// built by plain doubling of a digit string (independent of the reader's own arithmetic).
QString ExtendedLimitText(int adjustLastDigit)
{
    const auto powerOfTwo = [](int power) {
        std::vector<int> digits{1};   // lowest digit first
        for (int p = 0; p < power; ++p) {
            int carry = 0;
            for (int &d : digits) {
                const int v = d * 2 + carry;
                d = v % 10;
                carry = v / 10;
            }
            if (carry)
                digits.push_back(carry);
        }
        return digits;
    };
    std::vector<int> high = powerOfTwo(16384);
    const std::vector<int> low = powerOfTwo(16319);
    int borrow = 0;
    for (std::size_t i = 0; i < high.size(); ++i) {
        int v = high[i] - borrow - (i < low.size() ? low[i] : 0);
        borrow = v < 0;
        high[i] = v < 0 ? v + 10 : v;
    }
    high[0] += adjustLastDigit;   // the limit ends in 8, so ±1 stays one digit
    while (high.back() == 0)
        high.pop_back();
    QString text;
    for (auto it = high.rbegin(); it != high.rend(); ++it)
        text += QChar(u'0' + *it);
    return text;
}

const QChar Separators[] = {u'.', u','};

}  // namespace

// ---- writing ----

void tst_NumberText::FormatNumberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("integer") << 100.0 << "100";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("two thirds") << 2.0 / 3 << "0.666666666666667";
    QTest::newRow("negative two thirds") << -2.0 / 3 << "-0.666666666666667";

    // The 18-digit text decides, not the binary value: …634995… reads …63500 at 18 digits
    // and rounds up, …474994… reads …47499 and rounds down (17 digits would give …4750).
    QTest::newRow("18 digits end in 500") << 4.939202024558635 << "4.93920202455864";
    QTest::newRow("18 digits end in 499") << 8.664642149182475 << "8.66464214918247";
    QTest::newRow("negative 18 digits end in 500") << -4.939202024558635 << "-4.93920202455864";

    // An exact half at the 15th digit goes away from zero, not to even.
    QTest::newRow("half goes up") << 123456789012344.5 << "123456789012345";
    QTest::newRow("negative half goes down") << -123456789012344.5 << "-123456789012345";

    // Rounding up may carry through every digit and move the decimal point.
    QTest::newRow("carry to one") << 1 - 0x1p-54 << "1";
    QTest::newRow("carry to ten") << 9.9999999999999995 << "10";
    QTest::newRow("carry to 1E+15") << 999999999999999.9 << "1E+15";

    // Fixed notation holds from 1E-4 up to 15 integer digits; beyond, the exponent form.
    QTest::newRow("1E-4 is fixed") << 1e-4 << "0.0001";
    QTest::newRow("1.5E-5 has an exponent") << 1.5e-5 << "1.5E-5";
    QTest::newRow("15 integer digits") << 123456789012345.0 << "123456789012345";
    QTest::newRow("16 integer digits") << 1234567890123456.0 << "1.23456789012346E+15";
    QTest::newRow("exponent half away") << 1234567890123445.0 << "1.23456789012345E+15";
    QTest::newRow("1E+20") << 1e20 << "1E+20";
    QTest::newRow("largest double") << DBL_MAX << "1.79769313486232E+308";
    QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min()
                                        << "4.94065645841247E-324";

    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "INF";
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "-INF";
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "NAN";
}

void tst_NumberText::FormatNumberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatNumber(value, u'.'), text);
}

void tst_NumberText::FormatNumberUsesSeparator()
{
    QCOMPARE(FormatNumber(-1.5, u','), QStringLiteral("-1,5"));
    QCOMPARE(FormatNumber(2.5e-7, u','), QStringLiteral("2,5E-7"));
    QCOMPARE(FormatNumber(1234.0, u','), QStringLiteral("1234"));   // never grouped
}

void tst_NumberText::FormattedTextReadsBack_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QChar>("separator");
    for (const QChar separator : Separators) {
        const QByteArray prefix = QByteArray("'") + char(separator.unicode()) + "' ";
        QTest::newRow(prefix + "fixed") << 0.1 << separator;
        QTest::newRow(prefix + "small exponent") << 2.5e-7 << separator;
        QTest::newRow(prefix + "large exponent") << -1.5e300 << separator;
        QTest::newRow(prefix + "subnormal") << 1e-310 << separator;
    }
}

// The exponent form is the reader's grammar too: a formatted value reads back to the same
// 15 digits.
void tst_NumberText::FormattedTextReadsBack()
{
    QFETCH(double, value);
    QFETCH(QChar, separator);
    const QString text = FormatNumber(value, separator);
    QCOMPARE(FormatNumber(ParseNumber(text, separator), separator), text);
}

// ---- reading ----

void tst_NumberText::ParseNumberValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<double>("expected");

    const QString megabyteOfThrees = QStringLiteral("0.") + QString(1'000'000, u'3');
    const QString zeros2000(2000, u'0');

    for (const QChar separator : Separators) {
        const QByteArray prefix = QByteArray("'") + char(separator.unicode()) + "' ";
        const auto row = [&](const char *tag, const QString &text, double expected) {
            QTest::newRow(prefix + tag) << WithSeparator(text, separator) << separator << expected;
        };

        // Padding is plain spaces; either run of digits may be empty.
        row("plain", "1.5", 1.5);
        row("spaces both sides", "  1.5 ", 1.5);
        row("no fraction digits", "1.", 1.0);
        row("no integer digits", ".5", 0.5);
        row("separator alone", ".", 0.0);
        row("signed", "+1.25", 1.25);
        row("negative", "-2.5", -2.5);
        row("leading zeros", "007", 7.0);

        // An exponent may lack digits (then it is zero), and may follow a bare separator.
        row("exponent", "2E3", 2000.0);
        row("negative exponent", "25e-1", 2.5);
        row("empty exponent", "1e", 1.0);
        row("signed empty exponent", "1e+", 1.0);
        row("separator and exponent", ".e5", 0.0);
        row("everything", " -1.5E+2 ", -150.0);
        row("exponent with leading zeros", "1e000000308", 1e308);

        // Zeros keep their sign.
        row("minus separator", "-.", -0.0);
        row("minus zero", "-0", -0.0);
        row("minus zero with exponent", "-0.000e7", -0.0);
        row("plus zero", "+0", 0.0);
        row("negative underflow", "-1e-400", -0.0);

        // Range edges: what is below the doubles becomes a subnormal or 0.
        row("1e308", "1e308", 1e308);
        row("largest double", "1.7976931348623157e308", DBL_MAX);
        row("just below overflow", "1.7976931348623158079e308", DBL_MAX);
        row("subnormal", "1e-310", 1e-310);
        row("smallest subnormal", "4.9406564584124654e-324", std::numeric_limits<double>::denorm_min());
        row("above half the smallest", "2.4703282292062328e-324", std::numeric_limits<double>::denorm_min());
        row("below half the smallest", "2.4703282292062327e-324", 0.0);
        row("1e-400", "1e-400", 0.0);
        row("exponent 4999 below", "1e-4999", 0.0);
        row("tiny mantissa, huge exponent", "0.000000000000000000000000000001e330", 1e300);

        // Correct rounding where a 64-bit intermediate would miss the last bit. The expected
        // value is written in hex: a compiler for the x87 may round the decimal literal twice.
        row("534.046087", "534.046087", 0x1.0b05e62dc6e2bp+9);
        row("smallest normal, hard", "2.2250738585072011e-308", 2.2250738585072011e-308);
        row("17 digits", "0.10000000000000001", 0.1);
        row("more than 20 digits", "3.14159265358979323846264338327950288", 3.14159265358979323846);
        row("halfway goes to even", "9007199254740993", 9007199254740992.0);
        row("above halfway by 1e-19", "9007199254740993.0000000000000000001", 9007199254740994.0);
        row("below the next by 1e-19", "9007199254740992.9999999999999999999", 9007199254740992.0);

        // Thousands of digits: a nonzero digit far behind a halfway point still rounds up.
        row("halfway then 2000 zeros", "9007199254740993." + zeros2000, 9007199254740992.0);
        row("halfway then 2000 zeros and a one", "9007199254740993." + zeros2000 + "1",
            9007199254740994.0);
        row("2000 leading zeros", "0." + zeros2000 + "15e2001", 1.5);
        row("2000 trailing zeros", "15" + zeros2000 + "e-2001", 1.5);
        row("a megabyte of threes", megabyteOfThrees, 1.0 / 3);
    }
}

void tst_NumberText::ParseNumberValue()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(double, expected);
    QCOMPARE(Bits(ParseNumber(text, separator)), Bits(expected));
}

void tst_NumberText::ParseNumberRefusesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");

    for (const QChar separator : Separators) {
        const QByteArray prefix = QByteArray("'") + char(separator.unicode()) + "' ";
        const auto row = [&](const char *tag, const QString &text) {
            QTest::newRow(prefix + tag) << WithSeparator(text, separator) << separator;
        };

        // Nothing that is a number.
        row("empty", "");
        row("spaces only", "   ");
        row("sign only", "+");
        row("exponent only", "e5");
        row("sign and exponent", "-e1");
        row("letters", "abc");
        row("infinity", "INF");
        row("hexadecimal", "0x10");

        // The other separator is not a decimal separator nor a thousands separator.
        row("other separator", "1,5");
        row("grouped", "1,000.5");
        row("second separator", "1.2.3");
        row("separator after exponent", "1e2.5");

        // Only code 32 pads; nothing may stand between the parts.
        row("tab before", "\t1");
        row("tab after", "1\t");
        row("no-break space", QStringLiteral("1\u00A0"));
        row("space inside", "1 5");
        row("space before exponent", "1 e5");
        row("two signs", "+-1");
        row("two exponent signs", "1e+-5");
        row("second exponent", "1e5e5");
        row("Arabic-Indic digit", QStringLiteral("\u0661"));

        // Exponent digits are read only while the exponent is below 500.
        row("1e5000", "1e5000");
        row("1e-5000", "1e-5000");
        row("exponent 500 and a zero", "1e5000000");

        // Beyond the extended range the text is not a number at all.
        row("2e4932", "2e4932");
        row("just above the extended limit", "1.18973149535723176506e4932");
        row("a million digits", QString(1'000'000, u'1'));
    }
    QTest::newRow("exactly the extended limit") << ExtendedLimitText(0) << QChar(u'.');
    QTest::newRow("one above the extended limit") << ExtendedLimitText(+1) << QChar(u'.');
}

void tst_NumberText::ParseNumberRefusesText()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    try {
        ParseNumber(text, separator);
        QFAIL("no error");
    } catch (const EConvertError &error) {
        QCOMPARE(error.Message(), QStringLiteral("'%1' is not a valid floating point value").arg(text));
    }
}

void tst_NumberText::ParseNumberOverflows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");

    for (const QChar separator : Separators) {
        const QByteArray prefix = QByteArray("'") + char(separator.unicode()) + "' ";
        const auto row = [&](const char *tag, const QString &text) {
            QTest::newRow(prefix + tag) << WithSeparator(text, separator) << separator;
        };
        row("1e309", "1e309");
        row("-1e309", "-1e309");
        row("1e999", "1e999");
        row("rounds to infinity", "1.7976931348623159e308");
        row("exponent 499", "1e0499");
        row("exponent 500, last digit read", "1e500");
        row("1e4932", "1e4932");
        row("just below the extended limit", "1.18973149535723176505e4932");
        row("digits make it large", "1" + QString(400, u'0') + ".5");
    }
    QTest::newRow("one below the extended limit") << ExtendedLimitText(-1) << QChar(u'.');
}

void tst_NumberText::ParseNumberOverflows()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    try {
        ParseNumber(text, separator);
        QFAIL("no error");
    } catch (const EOverflow &error) {
        QCOMPARE(error.Message(), QStringLiteral("Floating point overflow"));
    }
}

QTEST_GUILESS_MAIN(tst_NumberText)
#include "tst_number_text.moc"
