#include "chart_support.h"
#include "program_locale.h"
#include "separators_guard.h"
#include "shown_form.h"
#include "axis_labels.h"
#include "chart_accessibility.h"
#include "chart_view.h"
#include "main_window.h"
#include "number_separators.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {
constexpr QChar NoBreakSpace(0x00a0);

QString Description(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

// What the start-up chart says of itself with a comma and a no-break space, but for the
// number of points.
QString StartupDescription(const QString &points)
{
    return u"Заголовок: Y=Sin(x). Ось X: от -6,283 до 6,283; шаг подписей 2. "
           u"Ось Y: от -1,5 до 1,5; шаг подписей 0,5. Точек: "_s
           + points + u". Нечего отменять."_s;
}
}

class tst_Accessibility : public QObject {
    Q_OBJECT
private slots:
    // the separators read from the system, as the program reads them at start-up
    void initTestCase();
    void windowNamedByCaption();
    void fieldNamedByCaption_data();
    void fieldNamedByCaption();
    void axisSentence_data();
    void axisSentence();
    void wholeDescription_data();
    void wholeDescription();
    void chartThroughASession();
    void stepFollowsChartSize();
};

void tst_Accessibility::initTestCase()
{
    RequireProgramStart();
    // as the program's entry point does
    InstallChartAccessibility();
}

void tst_Accessibility::windowNamedByCaption()
{
    const auto form = ShownForm();
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(form.get());
    QCOMPARE(interface->role(), QAccessible::Window);
    QCOMPARE(interface->text(QAccessible::Name), u"График функции."_s);
}

void tst_Accessibility::fieldNamedByCaption_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Edit1") << u"Edit1"_s << u"Label1"_s << u"Xmin ="_s;
    QTest::newRow("Edit2") << u"Edit2"_s << u"Label2"_s << u"Xmax ="_s;
    QTest::newRow("Edit3") << u"Edit3"_s << u"Label3"_s << u"Ymin ="_s;
    QTest::newRow("Edit4") << u"Edit4"_s << u"Label4"_s << u"Ymax ="_s;
    QTest::newRow("Edit5") << u"Edit5"_s << u"Label5"_s << u"Шаг разметки X ="_s;
    QTest::newRow("Edit6") << u"Edit6"_s << u"Label6"_s << u"Шаг разметки Y ="_s;
    QTest::newRow("Edit7") << u"Edit7"_s << u"Label7"_s << u"Шаг расчета ="_s;
}

void tst_Accessibility::fieldNamedByCaption()
{
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(QString, caption);
    const auto form = ShownForm();
    auto *edit = form->findChild<QLineEdit *>(field);
    auto *caption_ = form->findChild<QLabel *>(label);
    QVERIFY(edit && caption_);
    QCOMPARE(caption_->buddy(), edit);

    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(edit);
    QCOMPARE(interface->role(), QAccessible::EditableText);
    QCOMPARE(interface->text(QAccessible::Name), caption);
    // the caption is also tied to the field as its label, for tools that follow relations
    const auto labels = interface->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.front().first->object(), caption_);
    QVERIFY(interface->state().focusable);
}

void tst_Accessibility::axisSentence_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("labelCount");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QChar>("thousands");
    QTest::addColumn<QString>("expected");

    // ends and step as the labels show them, with the separators in force
    QTest::newRow("two periods, comma")
        << -2 * std::numbers::pi << 2 * std::numbers::pi << 2.0 << 7 << QChar(u',') << NoBreakSpace
        << u"Ось X: от -6,283 до 6,283; шаг подписей 2."_s;
    QTest::newRow("grouped, point")
        << -2500.5 << 12500.0 << 2000.0 << 8 << QChar(u'.') << QChar(u',')
        << u"Ось X: от -2,500.5 до 12,500; шаг подписей 2,000."_s;
    QTest::newRow("no grouping")
        << 0.0 << 12500.0 << 5000.0 << 3 << QChar(u',') << QChar()
        << u"Ось X: от 0 до 12500; шаг подписей 5000."_s;

    // three decimals cannot show these steps: they are read out in full, not as "0" or "0,003"
    QTest::newRow("step 0.0002")
        << 0.0 << 0.001 << 0.0002 << 6 << QChar(u',') << NoBreakSpace
        << u"Ось X: от 0 до 0,001; шаг подписей 0,0002."_s;
    QTest::newRow("step 0.0025")
        << 0.0 << 0.01 << 0.0025 << 5 << QChar(u'.') << QChar(u',')
        << u"Ось X: от 0 до 0.01; шаг подписей 0.0025."_s;

    // no step to speak of
    QTest::newRow("one value")
        << 3.0 << 3.0 << 1e-12 << 1 << QChar(u'.') << QChar(u',') << u"Ось X: от 3 до 3; одна подпись."_s;
    QTest::newRow("too many steps for labels")
        << 0.0 << 1.0 << 1e-5 << 0 << QChar(u'.') << QChar(u',') << u"Ось X: от 0 до 1; подписей нет."_s;
}

void tst_Accessibility::axisSentence()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(int, labelCount);
    QFETCH(QChar, decimal);
    QFETCH(QChar, thousands);
    QFETCH(QString, expected);
    ChartDescriptionFacts facts;
    facts.Bottom = {{minimum, maximum}, step, labelCount};
    facts.Left = {{-1, 1}, 0.5, 5};
    const QString description = ChartDescription(facts, {decimal, thousands});
    QVERIFY2(description.contains(expected), qPrintable(description));
}

void tst_Accessibility::wholeDescription_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<qint64>("points");
    QTest::addColumn<bool>("canUndo");
    QTest::addColumn<QString>("expected");
    QTest::newRow("start-up")
        << u"Y=Sin(x)"_s << qint64(0) << false
        << u"Заголовок: Y=Sin(x). Ось X: от -1 до 1; шаг подписей 0.5. Ось Y: от 0 до 10; шаг подписей 2. "
           u"Точек: 0. Нечего отменять."_s;
    // a count of points is grouped like a label
    QTest::newRow("ten million points, zoomed")
        << u"Y=Sin(x)"_s << qint64(10'000'000) << true
        << u"Заголовок: Y=Sin(x). Ось X: от -1 до 1; шаг подписей 0.5. Ось Y: от 0 до 10; шаг подписей 2. "
           u"Точек: 10,000,000. Увеличение можно отменить."_s;
    QTest::newRow("no title")
        << QString() << qint64(1257) << false
        << u"Ось X: от -1 до 1; шаг подписей 0.5. Ось Y: от 0 до 10; шаг подписей 2. Точек: 1,257. Нечего отменять."_s;
}

void tst_Accessibility::wholeDescription()
{
    QFETCH(QString, title);
    QFETCH(qint64, points);
    QFETCH(bool, canUndo);
    QFETCH(QString, expected);
    const ChartDescriptionFacts facts{title, {{-1, 1}, 0.5, 5}, {{0, 10}, 2, 6}, points, canUndo};
    QCOMPARE(ChartDescription(facts, {u'.', u','}), expected);
}

// Start-up, a build by keyboard, a zoom and its undo, as a screen reader asks after each.
void tst_Accessibility::chartThroughASession()
{
    const SeparatorsGuard separators({u',', NoBreakSpace});
    const auto form = ShownForm();
    TChart &chart = *form->Chart1;
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(&chart);
    QCOMPARE(interface->role(), QAccessible::Chart);
    QCOMPARE(interface->text(QAccessible::Name), u"График Y=Sin(x)"_s);
    QVERIFY(!interface->state().focusable);
    QCOMPARE(interface->text(QAccessible::Description), StartupDescription(u"0"_s));

    form->Button2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->Button2, Qt::Key_Space);
    const QString built = StartupDescription(u"1"_s + NoBreakSpace + u"257"_s);
    QCOMPARE(Description(&chart), built);

    Drag(chart, true);
    QVERIFY(chart.HasSavedView());
    const QString zoomed = Description(&chart);
    const QList<TChart::AxisLabel> xLabels = chart.AxisLabels(chart.BottomAxis());
    const QList<TChart::AxisLabel> yLabels = chart.AxisLabels(chart.LeftAxis());
    QVERIFY(xLabels.size() >= 2 && yLabels.size() >= 2);
    // the zoomed ranges and the spacing of the labels now drawn
    const QString expectedX = u"Ось X: от %1 до %2; шаг подписей %3."_s.arg(
        FormatAxisLabel(chart.BottomAxis().Minimum()), FormatAxisLabel(chart.BottomAxis().Maximum()),
        FormatAxisLabel(xLabels[0].Value - xLabels[1].Value));
    const QString expectedY = u"Ось Y: от %1 до %2; шаг подписей %3."_s.arg(
        FormatAxisLabel(chart.LeftAxis().Minimum()), FormatAxisLabel(chart.LeftAxis().Maximum()),
        FormatAxisLabel(yLabels[0].Value - yLabels[1].Value));
    QVERIFY2(zoomed.contains(expectedX), qPrintable(zoomed + u" lacks "_s + expectedX));
    QVERIFY2(zoomed.contains(expectedY), qPrintable(zoomed + u" lacks "_s + expectedY));
    const QString zoomedEnd = u"Точек: 1"_s + NoBreakSpace + u"257. Увеличение можно отменить."_s;
    QVERIFY2(zoomed.endsWith(zoomedEnd), qPrintable(zoomed));

    Drag(chart, false);
    QVERIFY(!chart.HasSavedView());
    QCOMPARE(Description(&chart), built);
}

// The label step the description gives is the one chosen for the chart's present size.
void tst_Accessibility::stepFollowsChartSize()
{
    const SeparatorsGuard separators({u'.', u','});
    TChart chart;
    chart.BottomAxis().SetAutomatic(false);
    chart.BottomAxis().SetMinimum(0);
    chart.BottomAxis().SetMaximum(100);
    chart.BottomAxis().SetIncrement(1);
    chart.LeftAxis().SetAutomatic(false);
    chart.LeftAxis().SetMaximum(1);

    chart.resize(600, 257);
    QVERIFY2(Description(&chart).contains(u"Ось X: от 0 до 100; шаг подписей 5."_s), qPrintable(Description(&chart)));
    chart.resize(150, 257);
    QVERIFY2(Description(&chart).contains(u"Ось X: от 0 до 100; шаг подписей 20."_s), qPrintable(Description(&chart)));
}

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
