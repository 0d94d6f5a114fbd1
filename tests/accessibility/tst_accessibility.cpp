/*
 * Checks what a screen reader is given about the window, its number fields and its chart. One
 * group of tests shows real widgets and reads them back through QAccessible; the other fills
 * ChartDescriptionFacts by hand and compares the sentences built by ChartDescription and
 * ChartAnnouncement. The second group passes its separators as arguments, while the widget tests
 * depend on the separators in force, which come from program start or from a SeparatorsGuard.
 * initTestCase runs before everything else and installs the accessibility support that the widget
 * queries rely on.
 */
#include "chart_support.h"
#include "program_locale.h"
#include "separators_guard.h"
#include "shown_form.h"
#include "accessibility.h"
#include "axis_labels.h"
#include "chart_accessibility.h"
#include "chart_view.h"
#include "field_accessibility.h"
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
// In a literal this would look like an ordinary space, so expected texts add it by name or through
// a placeholder.
constexpr QChar NoBreakSpace(0x00a0);

// Asks again on every call instead of keeping a string, so a test can compare the text before and
// after a change. The result of the query is used unchecked, so the widget must have an interface;
// Qt owns that interface and the caller must not delete it.
QString Description(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

// What the start-up chart says of itself with a comma and a no-break space, but for the
// number of points.
QString StartupDescription(const QString &points)
{
    // The step is 2 although the field for it opens with 1, because the description gives the
    // spacing of the labels as drawn. The ends are 2π = 6.28318... cut to three decimals. The
    // points come in as text, already grouped by the caller.
    return u"Заголовок: Y=Sin(x). Ось X: от -6,283 до 6,283; шаг подписей 2. "
           u"Ось Y: от -1,5 до 1,5; шаг подписей 0,5. Точек: "_s
           + points + u". Нечего отменять."_s;
}
}

// Qt Test runs the private slots in the order declared here and calls each _data slot first, to
// fill the rows its partner is then run with, one row at a time.
class tst_Accessibility : public QObject {
    Q_OBJECT
private slots:
    // the separators read from the system, as the program reads them at start-up
    void initTestCase();
    void windowNamedByCaption();
    void fieldNamedByCaption_data();
    void fieldNamedByCaption();
    void fieldText_data();
    void fieldText();
    void axisSentence_data();
    void axisSentence();
    void wholeDescription_data();
    void wholeDescription();
    void announcement_data();
    void announcement();
    void chartThroughASession();
    void stepFollowsChartSize();
};

void tst_Accessibility::initTestCase()
{
    // If this step fails, Qt Test runs none of the tests.
    RequireProgramStart();
    // This has to come before the first query, because Qt keeps the interface it has once made for
    // an object and hands out the same one afterwards.
    InstallAccessibility();
}

void tst_Accessibility::windowNamedByCaption()
{
    // The form is held for the whole test, since the interface describes the live widget and is of
    // no use once that is gone.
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
    // The first two columns are object names, looked up with findChild, so renaming a widget in
    // the form breaks its row. The caption is compared whole, with its equals sign.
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
    // findChild gives null when the name or the type does not match; the test ends here before
    // either pointer is used.
    QVERIFY(edit && caption_);
    // Qt's widget interface finds the label of a field through the buddy link. Checking the link
    // first makes a broken form fail here and not in the name below.
    QCOMPARE(caption_->buddy(), edit);

    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(edit);
    QCOMPARE(interface->role(), QAccessible::EditableText);
    QCOMPARE(interface->text(QAccessible::Name), caption);
    // the caption is also tied to the field as its label, for tools that follow relations
    const auto labels = interface->relations(QAccessible::Label);
    // The size is checked before front(), which must not be called on an empty list.
    QCOMPARE(labels.size(), 1);
    // Each relation pairs an interface with its flags. Going back to the object proves that it is
    // this very label, not another one with the same text.
    QCOMPARE(labels.front().first->object(), caption_);
    QVERIFY(interface->state().focusable);
}

// The fields' text as a screen reader reads it, over the values the window opens with ("1"
// and "-1,5" among them, which Qt 6.4's own interface had read as nothing and "-1,"): the
// value, one run of attributes that holds every offset, the line at the caret, and the
// selection. The first field has its value selected backwards from the start; Tab selects
// each other one's.
void tst_Accessibility::fieldText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    // The values are written with a comma and no guard is set for them, so the rows hold only
    // while the comma is the decimal separator in force.
    QTest::newRow("Xmin") << u"Edit1"_s << u"-6,28318530717959"_s;
    QTest::newRow("Xmax") << u"Edit2"_s << u"6,28318530717959"_s;
    QTest::newRow("Ymin") << u"Edit3"_s << u"-1,5"_s;
    QTest::newRow("Ymax") << u"Edit4"_s << u"1,5"_s;
    QTest::newRow("mark step X") << u"Edit5"_s << u"1"_s;
    QTest::newRow("mark step Y") << u"Edit6"_s << u"0,5"_s;
    QTest::newRow("calculation step") << u"Edit7"_s << u"0,01"_s;
}

void tst_Accessibility::fieldText()
{
    // The constant is known at build time and QSKIP returns from the test, so none of the checks
    // below run for a field that has Qt's own interface.
    if constexpr (!FieldsHaveTheirOwnInterface)
        QSKIP("the fields have Qt's own line edit interface on this Qt");
    QFETCH(QString, field);
    QFETCH(QString, value);
    const auto form = ShownForm();
    auto *edit = form->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    // A line edit selects its whole text when the focus arrives by Tab, and the selection checks
    // below rely on it. Another focus reason would not give that selection.
    edit->setFocus(Qt::TabFocusReason);
    // A widget gets the focus only in an active window, so this confirms that it arrived before
    // the selection is read.
    QVERIFY(edit->hasFocus());

    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(edit);
    QAccessibleTextInterface *text = interface->textInterface();
    QVERIFY(text);
    QCOMPARE(interface->text(QAccessible::Value), value);
    const int count = int(value.size());
    QCOMPARE(text->characterCount(), count);
    QCOMPARE(text->text(0, count), value);
    // Both offsets start at -1, which no check below expects, so an output the interface fails to
    // write cannot pass for a right one.
    int start = -1;
    int end = -1;
    // Offset -2 stands for the caret. A line edit has a single line, so the whole value must come
    // back wherever the caret is.
    QCOMPARE(text->textAtOffset(-2, QAccessible::LineBoundary, &start, &end), value);
    // the end offset too: the caret of a field selected by Tab stands there
    for (int offset = 0; offset <= count; ++offset) {
        // Reset on each pass, or the offsets written for the previous one would hide a call that
        // writes nothing. For "1" the passes are offsets 0 and 1, and both must report the run
        // from 0 to 1.
        start = end = -1;
        QCOMPARE(text->attributes(offset, &start, &end), QString());
        QCOMPARE(start, 0);
        QCOMPARE(end, count);
    }

    QCOMPARE(text->selectionCount(), 1);
    // The start is the lower offset whichever way the selection was made, so the field selected
    // backwards passes the same two checks.
    text->selection(0, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, count);
    // a selection made through the interface, and its removal
    const int half = count / 2;
    // For "-1,5" the count is 4 and half is 2, which selects ",5". For "1" half is 0, so the
    // selection is the whole value again.
    text->setSelection(0, half, count);
    QCOMPARE(edit->selectedText(), value.mid(half));
    text->selection(0, &start, &end);
    QCOMPARE(start, half);
    QCOMPARE(end, count);
    // Removing a selection must only drop the highlighting; the last check makes sure that the
    // characters themselves are still there.
    text->removeSelection(0);
    QCOMPARE(text->selectionCount(), 0);
    QCOMPARE(edit->text(), value);
}

void tst_Accessibility::axisSentence_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    // The count decides how the sentence ends: several labels give the step, one label gives "одна
    // подпись", and none gives "подписей нет".
    QTest::addColumn<int>("labelCount");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QChar>("thousands");
    QTest::addColumn<QString>("expected");

    // ends and step as the labels show them, with the separators in force
    QTest::newRow("two periods, comma")
        << -2 * std::numbers::pi << 2 * std::numbers::pi << 2.0 << 7 << QChar(u',') << NoBreakSpace
        << u"Ось X: от -6,283 до 6,283; шаг подписей 2."_s;
    // Eight labels, -2000 to 12000 by 2000. The ends are those of the axis, not of the outermost
    // labels, so the fraction of -2500.5 is kept.
    QTest::newRow("grouped, point")
        << -2500.5 << 12500.0 << 2000.0 << 8 << QChar(u'.') << QChar(u',')
        << u"Ось X: от -2,500.5 до 12,500; шаг подписей 2,000."_s;
    // A null thousands separator means no grouping at all, so 12500 is written without a gap.
    QTest::newRow("no grouping")
        << 0.0 << 12500.0 << 5000.0 << 3 << QChar(u',') << QChar()
        << u"Ось X: от 0 до 12500; шаг подписей 5000."_s;

    // three decimals cannot show these steps: they are read out in full, not as "0" or "0,003"
    QTest::newRow("step 0.0002")
        << 0.0 << 0.001 << 0.0002 << 6 << QChar(u',') << NoBreakSpace
        << u"Ось X: от 0 до 0,001; шаг подписей 0,0002."_s;
    // A step rounded to 0.003 would reach 0.012 after the four steps between these five labels,
    // while the axis ends at 0.01.
    QTest::newRow("step 0.0025")
        << 0.0 << 0.01 << 0.0025 << 5 << QChar(u'.') << QChar(u',')
        << u"Ось X: от 0 до 0.01; шаг подписей 0.0025."_s;

    // no step to speak of
    QTest::newRow("one value")
        << 3.0 << 3.0 << 1e-12 << 1 << QChar(u'.') << QChar(u',') << u"Ось X: от 3 до 3; одна подпись."_s;
    // 1 / 1e-5 would be 100000 steps. With a label count of 0 the sentence leaves the step out and
    // still gives both ends.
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
    // The left axis only completes the facts; the check looks for the sentence about the X axis
    // alone.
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
    // Without a title its whole sentence is left out, and the text begins with the X axis.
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
    // The members are set by position, so reordering them in ChartDescriptionFacts would change
    // what this line means. The label counts agree with the ranges: -1 to 1 by 0.5 gives 5 labels,
    // 0 to 10 by 2 gives 6.
    const ChartDescriptionFacts facts{title, {{-1, 1}, 0.5, 5}, {{0, 10}, 2, 6}, points, canUndo};
    QCOMPARE(ChartDescription(facts, {u'.', u','}), expected);
}

void tst_Accessibility::announcement_data()
{
    // The outcome travels as an int; the row helper below converts it and announcement() turns it
    // back into a ChartOutcome.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QChar>("thousands");
    QTest::addColumn<double>("xMinimum");
    QTest::addColumn<double>("xMaximum");
    QTest::addColumn<double>("yMinimum");
    QTest::addColumn<double>("yMaximum");
    QTest::addColumn<int>("xLabelCount");
    QTest::addColumn<qint64>("points");
    // The ends of the points are separate from the ends of the axis, because a build tells where
    // the curve runs and the other outcomes tell what the axes show.
    QTest::addColumn<double>("firstX");
    QTest::addColumn<double>("lastX");
    QTest::addColumn<QString>("expected");

    // Fills the first three columns and returns the row, so that the caller can stream the rest.
    // Values must follow the order of the addColumn calls above.
    const auto row = [](const char *name, ChartOutcome outcome, QChar decimal, QChar thousands) -> QTestData & {
        return QTest::newRow(name) << int(outcome) << decimal << thousands;
    };
    // the start-up axes: ±2π and ±1.5; the last of 1257 points near -2π + 1256 × 0.01
    // (mpmath: 6.27681469282041...)
    const double twoPi = 0x1.921fb54442d18p+2;
    // This rounds to 6.277 while the axis ends at 6.283, so the build rows would fail if the axis
    // ends were read in place of the points.
    const double lastPoint = 0x1.91b754f92dd26p+2;
    // '_' stands for the no-break space
    const auto noBreak = [](QString text) { return text.replace(u'_', NoBreakSpace); };
    // This is the typographic apostrophe; the plain one has a row of its own below, and the two
    // compare as different characters.
    const QChar apostrophe(0x2019);

    row("build, C", ChartOutcome::Built, u'.', u',')
        << -twoPi << twoPi << -1.5 << 1.5 << 7 << qint64(1257) << -twoPi << lastPoint
        << u"График построен: точек 1,257; x от -6.283 до 6.277."_s;
    row("build, ru_RU", ChartOutcome::Built, u',', NoBreakSpace)
        << -twoPi << twoPi << -1.5 << 1.5 << 7 << qint64(1257) << -twoPi << lastPoint
        << noBreak(u"График построен: точек 1_257; x от -6,283 до 6,277."_s);
    row("build of ten million, de_CH", ChartOutcome::Built, u'.', apostrophe)
        << -twoPi << twoPi << -1.5 << 1.5 << 7 << qint64(10'000'000) << -twoPi << twoPi
        << u"График построен: точек 10’000’000; x от -6.283 до 6.283."_s;
    // a field left the series empty without refusing the build
    row("build, empty series", ChartOutcome::Built, u',', NoBreakSpace)
        << -twoPi << twoPi << -1.5 << 1.5 << 7 << qint64(0) << 0.0 << 0.0
        << u"График построен: точек нет."_s;

    row("marked axes, ru_RU", ChartOutcome::AxesMarked, u',', NoBreakSpace)
        << -twoPi << twoPi << -1.5 << 1.5 << 7 << qint64(0) << 0.0 << 0.0
        << u"Оси размечены: X от -6,283 до 6,283; Y от -1,5 до 1,5."_s;
    row("marked axes, C, grouped", ChartOutcome::AxesMarked, u'.', u',')
        << -2500.5 << 12500.0 << 0.0 << 1000.0 << 8 << qint64(0) << 0.0 << 0.0
        << u"Оси размечены: X от -2,500.5 до 12,500; Y от 0 до 1,000."_s;
    // At most three decimals are read and trailing zeros are dropped: -3.90215 becomes -3.902, and
    // 0.92041 becomes 0.92 rather than 0.920.
    row("zoom, C", ChartOutcome::Zoomed, u'.', u',')
        << -3.90215 << 3.19184 << -0.77812 << 0.92041 << 8 << qint64(1257) << -twoPi << lastPoint
        << u"Увеличено: X от -3.902 до 3.192; Y от -0.778 до 0.92."_s;
    row("scroll, de_CH", ChartOutcome::Scrolled, u'.', apostrophe)
        << 1234.5 << 5678.25 << -1.5 << 1.5 << 5 << qint64(1257) << -twoPi << lastPoint
        << u"Сдвинуто: X от 1’234.5 до 5’678.25; Y от -1.5 до 1.5."_s;
    // The minus sign does not count as a digit when grouping: -98765.4321 has its apostrophe three
    // digits before the decimal point.
    row("scroll, de_CH, apostrophe of later Qt", ChartOutcome::Scrolled, u'.', u'\'')
        << -98765.4321 << -4321.0 << -1.5 << 1.5 << 5 << qint64(1257) << -twoPi << lastPoint
        << u"Сдвинуто: X от -98'765.432 до -4'321; Y от -1.5 до 1.5."_s;
    row("undo, ru_RU", ChartOutcome::Undone, u',', NoBreakSpace)
        << -twoPi << twoPi << -1.5 << 1.5 << 7 << qint64(1257) << -twoPi << lastPoint
        << u"Увеличение отменено: X от -6,283 до 6,283; Y от -1,5 до 1,5."_s;
    // The numbers are filled in only to complete the row; the sentence uses none of them.
    row("nothing to undo", ChartOutcome::NothingToUndo, u',', NoBreakSpace)
        << -twoPi << twoPi << -1.5 << 1.5 << 7 << qint64(1257) << -twoPi << lastPoint << u"Нечего отменять."_s;

    // a huge span is grouped as its labels are
    row("huge range, ru_RU", ChartOutcome::Zoomed, u',', NoBreakSpace)
        << -1e15 << 1e15 << -1.5 << 1.5 << 3 << qint64(0) << 0.0 << 0.0
        << noBreak(u"Увеличено: X от -1_000_000_000_000_000 до 1_000_000_000_000_000; Y от -1,5 до 1,5."_s);
    // the widest span of all, every digit of the largest double (Python: int(sys.float_info.max))
    row("largest doubles, C", ChartOutcome::Scrolled, u'.', QChar())
        << -0x1.fffffffffffffp+1023 << 0x1.fffffffffffffp+1023 << 0.0 << 1.0 << 0 << qint64(0) << 0.0 << 0.0
        << u"Сдвинуто: X от -179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368 до 179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368; Y от 0 до 1."_s;
    // ends that three decimals would read alike are read in full
    row("tiny range, C", ChartOutcome::Zoomed, u'.', u',')
        << 0.0001 << 0.0004 << -0.00025 << 0.00075 << 4 << qint64(0) << 0.0 << 0.0
        << u"Увеличено: X от 0.0001 до 0.0004; Y от -0.00025 до 0.00075."_s;
    // Three decimals would make both X ends 1. The precision is chosen for each axis by itself, so
    // the Y ends keep their short form.
    row("tiny range, ru_RU", ChartOutcome::Scrolled, u',', NoBreakSpace)
        << 1.00001 << 1.00004 << -1.5 << 1.5 << 4 << qint64(0) << 0.0 << 0.0
        << u"Сдвинуто: X от 1,00001 до 1,00004; Y от -1,5 до 1,5."_s;
    // the label walk gave up on too many steps: the ends are still read
    row("bounded label walk", ChartOutcome::Zoomed, u'.', u',')
        << 0.0 << 1.0 << -1.5 << 1.5 << 0 << qint64(0) << 0.0 << 0.0
        << u"Увеличено: X от 0 до 1; Y от -1.5 до 1.5."_s;
}

void tst_Accessibility::announcement()
{
    QFETCH(int, outcome);
    QFETCH(QChar, decimal);
    QFETCH(QChar, thousands);
    QFETCH(double, xMinimum);
    QFETCH(double, xMaximum);
    QFETCH(double, yMinimum);
    QFETCH(double, yMaximum);
    QFETCH(int, xLabelCount);
    QFETCH(qint64, points);
    QFETCH(double, firstX);
    QFETCH(double, lastX);
    QFETCH(QString, expected);
    ChartDescriptionFacts facts;
    // The title and the label steps are the same for all rows, as no expected sentence mentions
    // them.
    facts.Title = u"Y=Sin(x)"_s;
    facts.Bottom = {{xMinimum, xMaximum}, 1, xLabelCount};
    facts.Left = {{yMinimum, yMaximum}, 0.5, 5};
    facts.PointCount = points;
    facts.PointsX = {firstX, lastX};
    QCOMPARE(ChartAnnouncement(ChartOutcome(outcome), facts, {decimal, thousands}), expected);
}

// Start-up, a build by keyboard, a zoom and its undo, as a screen reader asks after each.
void tst_Accessibility::chartThroughASession()
{
    // Set before the form exists, because the fields are written with the separators in force when
    // the form is made. Being declared first, it is also destroyed last, after the form.
    const SeparatorsGuard separators({u',', NoBreakSpace});
    const auto form = ShownForm();
    TChart &chart = *form->Chart1;
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(&chart);
    QCOMPARE(interface->role(), QAccessible::Chart);
    QCOMPARE(interface->text(QAccessible::Name), u"График Y=Sin(x)"_s);
    QVERIFY(!interface->state().focusable);
    QCOMPARE(interface->text(QAccessible::Description), StartupDescription(u"0"_s));

    form->Button2->setFocus(Qt::TabFocusReason);
    // Space presses the focused button, so the build runs through the keyboard path. It has
    // finished when the call returns, and the description can be read at once.
    QTest::keyClick(form->Button2, Qt::Key_Space);
    // Kept for the end of the test, where the undo must bring back exactly this text.
    const QString built = StartupDescription(u"1"_s + NoBreakSpace + u"257"_s);
    QCOMPARE(Description(&chart), built);

    Drag(chart, true);
    // Shows that the drag was taken as a zoom; without this a drag that did nothing would only
    // show up later as a wrong description.
    QVERIFY(chart.HasSavedView());
    const QString zoomed = Description(&chart);
    // Labels are listed from the highest value down, so the first minus the second is the positive
    // step: 6 and 4 give 2.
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
    // The message prints both texts, since a failed contains() alone would only say false.
    QVERIFY2(zoomed.contains(expectedX), qPrintable(zoomed + u" lacks "_s + expectedX));
    QVERIFY2(zoomed.contains(expectedY), qPrintable(zoomed + u" lacks "_s + expectedY));
    const QString zoomedEnd = u"Точек: 1"_s + NoBreakSpace + u"257. Увеличение можно отменить."_s;
    QVERIFY2(zoomed.endsWith(zoomedEnd), qPrintable(zoomed));

    Drag(chart, false);
    QVERIFY(!chart.HasSavedView());
    // The undo restores the ranges and the last sentence, while the points stay in the series.
    QCOMPARE(Description(&chart), built);
}

// The label step the description gives is the one chosen for the chart's present size.
void tst_Accessibility::stepFollowsChartSize()
{
    const SeparatorsGuard separators({u'.', u','});
    TChart chart;
    // With the automatic range off, the ends set next are the ones the axis keeps.
    chart.BottomAxis().SetAutomatic(false);
    chart.BottomAxis().SetMinimum(0);
    chart.BottomAxis().SetMaximum(100);
    // One label per unit would be over a hundred labels, too many for either width below, so the
    // chart has to choose a wider step itself.
    chart.BottomAxis().SetIncrement(1);
    chart.LeftAxis().SetAutomatic(false);
    chart.LeftAxis().SetMaximum(1);

    chart.resize(600, 257);
    // At 600 pixels a step of 5 makes 20 intervals, less than 30 pixels each. The chart is never
    // shown, so the description has to follow the size without a paint.
    QVERIFY2(Description(&chart).contains(u"Ось X: от 0 до 100; шаг подписей 5."_s), qPrintable(Description(&chart)));
    // A quarter of the width leaves room for fewer labels: a step of 20 makes 5 intervals. A step
    // remembered from the first size would fail here.
    chart.resize(150, 257);
    QVERIFY2(Description(&chart).contains(u"Ось X: от 0 до 100; шаг подписей 20."_s), qPrintable(Description(&chart)));
}

// Supplies a main() that creates a QApplication, which the widgets need. The moc file is included
// after it because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
