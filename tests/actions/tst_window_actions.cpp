#include "box_catcher.h"
#include "chart_support.h"
#include "program_locale.h"
#include "reference_label.h"
#include "separators_guard.h"
#include "accessibility.h"
#include "chart_view.h"
#include "error_box.h"
#include "line_series.h"
#include "main_window.h"
#include "number_separators.h"
#include "plot_settings.h"
#include "window_actions.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <bit>
#include <fstream>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

QLineEdit *EditNamed(TForm1 &form, const QString &name)
{
    return form.findChild<QLineEdit *>(name);
}

quint64 Bits(double value) { return std::bit_cast<quint64>(value); }

constexpr double TwoPi = 2 * std::numbers::pi;
// what the start-up texts read back as: a hair wider than ±2π
const double ReadBackTwoPi = 6.28318530717959;

// A field text written with '.' for the decimal separator in force and ',' for a character
// that is not one (the other of the two).
QString Typed(const QString &text)
{
    const QChar decimal = CurrentSeparators().Decimal;
    const QChar other = decimal == u',' ? u'.' : u',';
    QString typed = text;
    for (QChar &c : typed) {
        if (c == u'.')
            c = decimal;
        else if (c == u',')
            c = other;
    }
    return typed;
}

// A box text as the table writes it: the field it quotes is typed as above.
QString ExpectedBox(const QString &box)
{
    const qsizetype close = box.lastIndexOf(u'\'');
    if (!box.startsWith(u'\'') || close <= 0)
        return box;
    return u'\'' + Typed(box.mid(1, close - 1)) + box.mid(close);
}

// A label or description number written "#,##0.###" style, with the separators in force.
QString Written(const QString &text)
{
    const NumberSeparators separators = CurrentSeparators();
    QString written;
    for (const QChar c : text) {
        if (c == u'.')
            written += separators.Decimal;
        else if (c != u',')
            written += c;
        else if (!separators.Thousands.isNull())
            written += separators.Thousands;
    }
    return written;
}

struct Axes {
    double bottomMin, bottomMax, bottomIncrement, leftMin, leftMax, leftIncrement;
};

} // namespace

Q_DECLARE_METATYPE(Axes)

class tst_WindowActions : public QObject {
    Q_OBJECT

private slots:
    // the separators read from the system, as the program reads them at start-up
    void initTestCase()
    {
        RequireProgramStart();
        // the description is read below
        InstallAccessibility();
    }
    void startUp();
    void systemSeparatorsThroughout();
    void actions_data();
    void actions();
    void failedReadKeepsEarlierFields();
    void boxReturnsFocus();
    void buildOutOfMemory();
    void busyCursorOverLongBuild_data();
    void busyCursorOverLongBuild();
    void boxText_data();
    void boxText();
};

void tst_WindowActions::startUp()
{
    TForm1 form;
    const QStringList texts = {"-6.28318530717959", "6.28318530717959", "-1.5", "1.5", "1", "0.5", "0.01"};
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(EditNamed(form, QStringLiteral("Edit%1").arg(i + 1))->text(), Typed(texts[i]));

    const TAxis &bottom = form.Chart1->BottomAxis();
    const TAxis &left = form.Chart1->LeftAxis();
    QCOMPARE(Bits(bottom.Minimum()), Bits(-TwoPi));
    QCOMPARE(Bits(bottom.Maximum()), Bits(TwoPi));
    QCOMPARE(left.Minimum(), -1.5);
    QCOMPARE(left.Maximum(), 1.5);
    QCOMPARE(bottom.Increment(), 1.0);
    QCOMPARE(left.Increment(), 0.5);
    QVERIFY(!bottom.Automatic() && !bottom.AutomaticMinimum() && !bottom.AutomaticMaximum());
    QVERIFY(!left.Automatic() && !left.AutomaticMinimum() && !left.AutomaticMaximum());
    QCOMPARE(form.Series1->Count(), 0);

    // the separator in force is the one the fields are written with
    const SeparatorsGuard comma({u',', u' '});
    TForm1 commaForm;
    QCOMPARE(commaForm.Edit1->text(), QStringLiteral("-6,28318530717959"));
    QCOMPARE(commaForm.Edit6->text(), QStringLiteral("0,5"));
}

// A script is a list of "EditN=text" (the text typed into a field, possibly empty) and
// "B1"/"B2" (a click of a button); the box is checked after the whole script. Texts are
// written as Typed() takes them: '.' the decimal separator in force, ',' not one.
void tst_WindowActions::actions_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<Axes>("axes");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("box");   // the last box's text; empty: no box at all

    const Axes startAxes{-TwoPi, TwoPi, 1, -1.5, 1.5, 0.5};
    const Axes readBackAxes{-ReadBackTwoPi, ReadBackTwoPi, 1, -1.5, 1.5, 0.5};

    QTest::newRow("marking the start-up texts reads back a hair wider x range")
        << "B1" << readBackAxes << 0 << "";
    QTest::newRow("build right after start-up: two periods")
        << "B2" << startAxes << 1257 << "";

    // each check compares with what the axis holds at that moment
    QTest::newRow("x range wholly above: refused at the minimum, neither axis changes")
        << "Edit1=10 Edit2=20 B1" << startAxes << 0 << "Axis Minimum Value must be <= Maximum.";
    QTest::newRow("x range wholly above, widened first: accepted")
        << "Edit2=20 B1 Edit1=10 B1" << Axes{10, 20, 1, -1.5, 1.5, 0.5} << 0 << "";
    QTest::newRow("x range wholly below: the minimum goes first")
        << "Edit1=-20 Edit2=-10 B1" << Axes{-20, -10, 1, -1.5, 1.5, 0.5} << 0 << "";
    QTest::newRow("Xmin above Xmax: the minimum taken, the maximum refused")
        << "Edit1=3 Edit2=1 B1" << Axes{3, TwoPi, 1, -1.5, 1.5, 0.5} << 0
        << "Axis Maximum Value must be >= Minimum.";
    QTest::newRow("negative y label step: ranges and x step taken first")
        << "Edit6=-1 B1" << readBackAxes << 0 << "Axis increment must be >= 0.";
    QTest::newRow("zero x label step: the chart chooses")
        << "Edit5=0 B1" << Axes{-ReadBackTwoPi, ReadBackTwoPi, 0, -1.5, 1.5, 0.5} << 0 << "";
    QTest::newRow("Xmin equal to Xmax")
        << "Edit1=1 Edit2=1 B1" << Axes{1, 1, 1, -1.5, 1.5, 0.5} << 0 << "";
    QTest::newRow("a bad y field leaves the chart untouched")
        << "Edit4=1,5 B1" << startAxes << 0 << "'1,5' is not a valid floating point value.";
    // the box shows a typed text as typed, even one that looks like markup
    QTest::newRow("a field that looks like a tag is shown as typed")
        << "Edit5=<b>1</b> B1" << startAxes << 0 << "'<b>1</b>' is not a valid floating point value.";
    QTest::newRow("a field that looks like an entity is shown as typed")
        << "Edit7=&lt; B2" << startAxes << 0 << "'&lt;' is not a valid floating point value.";

    // the series is emptied before anything is read
    QTest::newRow("build with an empty step: the old curve goes")
        << "B2 Edit7= B2" << startAxes << 0 << "'' is not a valid floating point value.";
    QTest::newRow("build with a bad Xmin: the old curve goes")
        << "B2 Edit1=x B2" << startAxes << 0 << "'x' is not a valid floating point value.";
    QTest::newRow("build with Xmin above Xmax: one point")
        << "Edit1=3 Edit2=1 B2" << startAxes << 1 << "";
    QTest::newRow("build after changing only the y range: the axes stay")
        << "Edit3=-5 Edit4=5 B2" << startAxes << 1257 << "";
    QTest::newRow("build over a narrower x range")
        << "Edit1=0 Edit2=1 B2" << startAxes << 100 << "";
    QTest::newRow("build over a wider x range")
        << "Edit1=-10 Edit2=10 B2" << startAxes << 2001 << "";
    QTest::newRow("build that overflows x: the points before stay")
        << "Edit1=1e308 Edit2=1.7e308 Edit7=1e308 B2" << startAxes << 1 << "Floating point overflow.";
    QTest::newRow("a step that never ends the walk is refused before any point")
        << "B2 Edit7=0 B2" << startAxes << 0 << "*";
    QTest::newRow("too many points are refused before any point")
        << "Edit7=1e-9 B2" << startAxes << 0 << "*";
}

void tst_WindowActions::actions()
{
    QFETCH(QString, script);
    QFETCH(Axes, axes);
    QFETCH(int, points);
    QFETCH(QString, box);

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QMap<QString, QString> typed;
    BoxCatcher catcher;
    for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
        if (step == u"B1") {
            QTest::mouseClick(form.Button1, Qt::LeftButton);
        } else if (step == u"B2") {
            QTest::mouseClick(form.Button2, Qt::LeftButton);
        } else {
            const QString name = step.section(u'=', 0, 0);
            const QString text = Typed(step.section(u'=', 1));
            QLineEdit *edit = EditNamed(form, name);
            QVERIFY2(edit, qPrintable(name));
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, text);
            typed[name] = text;
        }
    }

    if (box.isEmpty()) {
        QCOMPARE(catcher.count, 0);
    } else {
        QVERIFY(catcher.count > 0);
        if (box != u"*")
            QCOMPARE(catcher.text, ExpectedBox(box));
        QVERIFY(!catcher.text.isEmpty());
        QCOMPARE(catcher.caption, QCoreApplication::applicationName());
        QCOMPARE(catcher.icon, QMessageBox::Critical);
        QVERIFY(catcher.okOnly);
        QCOMPARE(catcher.buttons, 1);
    }

    const TAxis &bottom = form.Chart1->BottomAxis();
    const TAxis &left = form.Chart1->LeftAxis();
    QCOMPARE(Bits(bottom.Minimum()), Bits(axes.bottomMin));
    QCOMPARE(Bits(bottom.Maximum()), Bits(axes.bottomMax));
    QCOMPARE(bottom.Increment(), axes.bottomIncrement);
    QCOMPARE(Bits(left.Minimum()), Bits(axes.leftMin));
    QCOMPARE(Bits(left.Maximum()), Bits(axes.leftMax));
    QCOMPARE(left.Increment(), axes.leftIncrement);
    QCOMPARE(form.Series1->Count(), points);

    // the points come out of the walk in order, the first at the field's value
    if (points > 0) {
        QCOMPARE(form.Series1->X(0), ParseNumber(form.Edit1->text()));
        const double x0 = form.Series1->X(0);
        // far out the sine has no meaning left, and the walk gives 0 there
        QCOMPARE(form.Series1->Y(0), std::fabs(x0) >= 0x1p63 ? 0.0 : std::sin(x0));
        for (int i = 1; i < points; ++i)
            QVERIFY(form.Series1->X(i) > form.Series1->X(i - 1));
    }

    // the fields keep exactly what was typed, refused or not
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        QCOMPARE(EditNamed(form, it.key())->text(), it.value());
}

// Under the locale of the run, as the program starts: every number text of the window uses
// the system's separators, through a marking with grouped labels, a refused field, a zoom
// and its undo.
void tst_WindowActions::systemSeparatorsThroughout()
{
    const NumberSeparators inForce = CurrentSeparators();
    if (const std::optional<NumberSeparators> expected = ExpectedSeparatorsOf(EnvironmentNumericLocale())) {
        QCOMPARE(inForce.Decimal, expected->Decimal);
        QCOMPARE(inForce.Thousands, expected->Thousands);
    }

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TChart &chart = *form.Chart1;
    QCOMPARE(form.Edit1->text(), Typed(u"-6.28318530717959"_s));
    QCOMPARE(form.Edit7->text(), Typed(u"0.01"_s));
    QCOMPARE(Texts(chart.AxisLabels(chart.LeftAxis())),
             (QStringList{Written(u"1.5"_s), u"1"_s, Written(u"0.5"_s), u"0"_s, Written(u"-0.5"_s), u"-1"_s, Written(u"-1.5"_s)}));
    QCOMPARE(Texts(chart.AxisLabels(chart.BottomAxis())), (QStringList{"6", "4", "2", "0", "-2", "-4", "-6"}));
    const auto description = [&chart] {
        return QAccessible::queryAccessibleInterface(&chart)->text(QAccessible::Description);
    };
    const QString startAxes = u"Ось X: от %1 до %2; шаг подписей 2. Ось Y: от %3 до %4; шаг подписей %5."_s.arg(
        Written(u"-6.283"_s), Written(u"6.283"_s), Written(u"-1.5"_s), Written(u"1.5"_s), Written(u"0.5"_s));
    QVERIFY2(description().contains(startAxes), qPrintable(description()));

    // −5000 … 5000 by 1000, each label grouped
    form.Edit1->setText(u"-5000"_s);
    form.Edit2->setText(u"5000"_s);
    form.Edit5->setText(u"1000"_s);
    BoxCatcher catcher;
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(catcher.count, 0);
    const QList<TChart::AxisLabel> grouped = chart.AxisLabels(chart.BottomAxis());
    QVERIFY(grouped.size() >= 3 && grouped.front().Value >= 1000);
    for (const TChart::AxisLabel &label : grouped) {
        QString withGroups = QString::number(qint64(label.Value));
        if (std::abs(label.Value) >= 1000)
            withGroups.insert(withGroups.size() - 3, u',');
        QCOMPARE(label.Text, Written(withGroups));
    }
    QVERIFY2(description().contains(u"Ось X: от %1 до %2;"_s.arg(Written(u"-5,000"_s), Written(u"5,000"_s))),
             qPrintable(description()));

    // the refusal quotes the field as typed, the wrong separator and all
    form.Edit3->setText(Typed(u"1,5"_s));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(catcher.count, 1);
    QCOMPARE(catcher.text, u"'%1' is not a valid floating point value."_s.arg(Typed(u"1,5"_s)));

    // a zoom draws its labels with the same separators; its undo brings the marked ones back
    const QStringList marked = Texts(chart.AxisLabels(chart.LeftAxis()));
    Drag(chart, true);
    QVERIFY(chart.HasSavedView());
    const QList<TChart::AxisLabel> zoomed = chart.AxisLabels(chart.LeftAxis());
    QVERIFY(zoomed.size() >= 2);
    QVERIFY(Texts(zoomed) != marked);
    for (const TChart::AxisLabel &label : zoomed)
        QCOMPARE(label.Text, ReferenceAxisLabel(label.Value, inForce.Decimal, inForce.Thousands));
    QVERIFY2(description().contains(u"Увеличение можно отменить."_s), qPrintable(description()));
    Drag(chart, false);
    QVERIFY(!chart.HasSavedView());
    QCOMPARE(Texts(chart.AxisLabels(chart.LeftAxis())), marked);
}

void tst_WindowActions::failedReadKeepsEarlierFields()
{
    TForm1 form;
    form.Edit1->setText(QStringLiteral("-3"));
    form.Edit2->setText(QStringLiteral("4"));
    form.Edit3->setText(QStringLiteral("1e999"));
    form.Edit4->setText(QStringLiteral("7"));
    FormPlotSettings().Ymax = 42;

    BoxCatcher catcher;
    RunReportingErrors(&form, [&form] { form.Button1Click(form.Button1); });

    QCOMPARE(catcher.text, QStringLiteral("Floating point overflow."));
    QCOMPARE(FormPlotSettings().Xmin, -3.0);
    QCOMPARE(FormPlotSettings().Xmax, 4.0);
    QCOMPARE(FormPlotSettings().Ymin, -1.5);   // the field being read keeps its previous value
    QCOMPARE(FormPlotSettings().Ymax, 42.0);   // and so do the later ones
    QCOMPARE(Bits(form.Chart1->BottomAxis().Minimum()), Bits(-TwoPi));
}

void tst_WindowActions::boxReturnsFocus()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Edit7->setText(QStringLiteral("abc"));
    form.Button2->setFocus();
    QCOMPARE(QApplication::focusWidget(), form.Button2);

    BoxCatcher catcher;
    QTest::keyClick(form.Button2, Qt::Key_Space);
    QCOMPARE(catcher.count, 1);
    QCOMPARE(catcher.text, QStringLiteral("'abc' is not a valid floating point value."));
    QTRY_COMPARE(QApplication::activeWindow(), &form);
    QCOMPARE(QApplication::focusWidget(), form.Button2);
}

// Caps the address space a little above what the process maps now, for one scope.
class AddressSpaceCap {
public:
    explicit AddressSpaceCap(long long headroomBytes)
    {
        getrlimit(RLIMIT_AS, &saved_);
        long long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit capped = saved_;
        capped.rlim_cur = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + headroomBytes);
        active_ = setrlimit(RLIMIT_AS, &capped) == 0;
        if (active_) {
            // A user-mode emulator (qemu-user) accepts the cap but does not apply it: a
            // mapping twice the headroom must fail where it holds.
            const std::size_t probe = static_cast<std::size_t>(2 * headroomBytes);
            void *mapped = mmap(nullptr, probe, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            enforced_ = mapped == MAP_FAILED;
            if (!enforced_)
                munmap(mapped, probe);
        }
    }
    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &saved_); }
    bool Active() const { return active_; }
    bool Enforced() const { return enforced_; }

private:
    rlimit saved_{};
    bool active_ = false;
    bool enforced_ = false;
};

void tst_WindowActions::buildOutOfMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer maps terabytes of shadow memory; a cap on the address space stops it");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    QSKIP("the address sanitizer maps terabytes of shadow memory; a cap on the address space stops it");
#endif
#endif
    TForm1 form;
    form.Button2Click(form.Button2);
    QCOMPARE(form.Series1->Count(), 1257);

    // fifty million points want 800 MB; a quarter of that is left
    form.Edit1->setText(QStringLiteral("0"));
    form.Edit2->setText(QStringLiteral("50"));
    form.Edit7->setText(Typed(u"0.000001"_s));
    BoxCatcher catcher;
    {
        AddressSpaceCap cap(200LL << 20);
        QVERIFY(cap.Active());
        if (!cap.Enforced())
            QSKIP("the address-space cap is accepted but not applied here (a user-mode emulator)");
        RunReportingErrors(&form, [&form] { form.Button2Click(form.Button2); });
    }
    QCOMPARE(catcher.count, 1);
    QCOMPARE(catcher.text, QStringLiteral("Недостаточно памяти, чтобы построить график: "
                                          "сузьте диапазон по X или увеличьте шаг расчета."));
    QCOMPARE(catcher.caption, QCoreApplication::applicationName());
    QCOMPARE(form.Series1->Count(), 0);

    // with the memory back the same window builds again
    form.Edit7->setText(Typed(u"0.01"_s));
    form.Button2Click(form.Button2);
    QCOMPARE(form.Series1->Count(), 5001);
}

void tst_WindowActions::busyCursorOverLongBuild_data()
{
    QTest::addColumn<QString>("xmin");
    QTest::addColumn<QString>("xmax");
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("box");

    QTest::newRow("start-up build: too short to show")
        << "-6.28318530717959" << "6.28318530717959" << "0.01" << false << "";
    QTest::newRow("ten million points: busy while it runs")
        << "0" << "10" << "0.000001" << true << "";
    // the cursor goes back however the build is left
    QTest::newRow("sixteen million points, then overflow")
        << "1.797693122e308" << "1.7976931348623157e308" << "8e292" << true << "Floating point overflow.";
    QTest::newRow("refused before any point: never busy")
        << "0" << "10" << "1e-9" << false << "*";
}

// Whether the busy cursor is up is looked at each time the series tells of points added.
void tst_WindowActions::busyCursorOverLongBuild()
{
    QFETCH(QString, xmin);
    QFETCH(QString, xmax);
    QFETCH(QString, step);
    QFETCH(bool, busy);
    QFETCH(QString, box);

    TForm1 form;
    form.Edit1->setText(Typed(xmin));
    form.Edit2->setText(Typed(xmax));
    form.Edit7->setText(Typed(step));
    int told = 0;
    int toldBusy = 0;
    QObject::connect(form.Series1, &TLineSeries::Changed, &form, [&] {
        ++told;
        const QCursor *cursor = QGuiApplication::overrideCursor();
        if (cursor && cursor->shape() == Qt::WaitCursor)
            ++toldBusy;
    });

    BoxCatcher catcher;
    RunReportingErrors(&form, [&form] { form.Button2Click(form.Button2); });
    if (box.isEmpty())
        QCOMPARE(catcher.count, 0);
    else if (box != u"*")
        QCOMPARE(catcher.text, box);
    else
        QCOMPARE(catcher.count, 1);

    QVERIFY(told > 0);   // the series was emptied at least
    QCOMPARE(toldBusy > 0, busy);
    if (busy)
        QVERIFY(form.Series1->Count() >= BusyCursorPoints);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_WindowActions::boxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter last") << "Floating point overflow" << "Floating point overflow.";
    // the rule compares character codes: a quote and a comma stand below the dot, a digit above
    QTest::newRow("quote last") << "say 'x'" << "say 'x'";
    QTest::newRow("digit last") << "limit 100" << "limit 100.";
    QTest::newRow("dot last") << "done." << "done.";
    QTest::newRow("comma last, below the dot") << "a," << "a,";
    QTest::newRow("slash last, above the dot") << "a/" << "a/.";
    QTest::newRow("Cyrillic last") << "Ошибка" << "Ошибка.";
    QTest::newRow("empty") << "" << "";
}

void tst_WindowActions::boxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
}

QTEST_MAIN(tst_WindowActions)
#include "tst_window_actions.moc"
