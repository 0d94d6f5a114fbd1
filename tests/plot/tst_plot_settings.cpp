#include "errors.h"
#include "plot_settings.h"

#include <QTest>

#include <bit>

// The start-up contract: the seven values, the texts the fields show, and what those texts
// read back as.
class tst_PlotSettings : public QObject {
    Q_OBJECT

private slots:
    void StartValues_data();
    void StartValues();
};

namespace {
quint64 Bits(double v) { return std::bit_cast<quint64>(v); }

double PlotSettings::*const Fields[] = {
    &PlotSettings::Xmin,      &PlotSettings::Xmax,      &PlotSettings::Ymin, &PlotSettings::Ymax,
    &PlotSettings::MarkStepX, &PlotSettings::MarkStepY, &PlotSettings::CalcStep,
};
}

void tst_PlotSettings::StartValues_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<quint64>("bits");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("readBack");

    // ±2π shows 15 digits, so its text reads back slightly larger in magnitude.
    QTest::newRow("Xmin") << 0 << Q_UINT64_C(0xC01921FB54442D18)
                          << "-6.28318530717959" << -6.28318530717959;
    QTest::newRow("Xmax") << 1 << Q_UINT64_C(0x401921FB54442D18)
                          << "6.28318530717959" << 6.28318530717959;
    QTest::newRow("Ymin") << 2 << Q_UINT64_C(0xBFF8000000000000) << "-1.5" << -1.5;
    QTest::newRow("Ymax") << 3 << Q_UINT64_C(0x3FF8000000000000) << "1.5" << 1.5;
    QTest::newRow("MarkStepX") << 4 << Q_UINT64_C(0x3FF0000000000000) << "1" << 1.0;
    QTest::newRow("MarkStepY") << 5 << Q_UINT64_C(0x3FE0000000000000) << "0.5" << 0.5;
    QTest::newRow("CalcStep") << 6 << Q_UINT64_C(0x3F847AE147AE147B) << "0.01" << 0.01;
}

void tst_PlotSettings::StartValues()
{
    QFETCH(int, field);
    QFETCH(quint64, bits);
    QFETCH(QString, text);
    QFETCH(double, readBack);

    const double value = StartPlotSettings().*Fields[field];
    QCOMPARE(Bits(value), bits);
    QCOMPARE(FormatNumber(value, u'.'), text);
    QCOMPARE(Bits(ParseNumber(text, u'.')), Bits(readBack));

    // With any other separator the same text, separator exchanged, reads back to the same
    // double; a sign, 'e' or a space as separator is taken before it could mean anything else.
    for (const QChar separator : {u',', u'-', u'e', u' '}) {
        QString localText = text;
        localText.replace(u'.', separator);
        QCOMPARE(FormatNumber(value, separator), localText);
        QCOMPARE(Bits(ParseNumber(localText, separator)), Bits(readBack));
    }
}

QTEST_APPLESS_MAIN(tst_PlotSettings)
#include "tst_plot_settings.moc"
