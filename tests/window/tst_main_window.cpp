/*
 * Checks the main window through Qt Test, from its outer bounds and control placement to fonts,
 * focus, keys and reaction to a locale change, and separately the function that turns a program
 * path into a title. Each window test asks ShownForm for a window of its own, so edits, focus and
 * resizes in one test or data row do not reach the next. The number separators are the exception,
 * being shared by the whole process. Table-driven tests come in pairs: the _data slot fills the
 * rows, and the slot it is named after runs once per row and fetches the columns by name.
 */
#include "event_queue.h"
#include "program_locale.h"
#include "shown_form.h"
#include "app_title.h"
#include "chart_view.h"
#include "main_window.h"
#include "number_separators.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Qt Test calls the private slots itself: initTestCase first, then the tests in the order declared
// here. A slot ending in _data is not a test but the row source of the slot without that suffix,
// so the two must be renamed together.
class tst_MainWindow : public QObject {
    Q_OBJECT

private slots:
    // the separators read from the system, as the program reads them at start-up
    void initTestCase();
    void outerBounds();
    void controls_data();
    void controls();
    void seriesBelongsToChart();
    void labelsShowWholeCaption();
    void background();
    void font_data();
    void font();
    void controlsInheritFormFont();
    void startFocus();
    void tabOrder_data();
    void tabOrder();
    void chartTakesNoFocus();
    void keyboardEntrySelectsAll_data();
    void keyboardEntrySelectsAll();
    void fieldsTakeAnyLength();
    void keys_data();
    void keys();
    void heldEnterPressesOnce();
    void localeChangeRereadsSeparators_data();
    void localeChangeRereadsSeparators();
    void applicationTitle_data();
    void applicationTitle();
};

// Run with a font setup of its own, the test first makes sure that setup took effect.
void tst_MainWindow::initTestCase()
{
    RequireProgramStart();
    // An unset variable reads as an empty string, so an ordinary run returns here and skips the
    // family check.
    const QString expected = qEnvironmentVariable("SINPLOT_EXPECTED_FAMILY");
    if (expected.isEmpty())
        return;
    TForm1 form;
    // QFontInfo names the family the font system actually matched, while QFont::family() would
    // only echo the name asked for and could not show that the setup took effect.
    QCOMPARE(QFontInfo(form.Label5->font()).family(), expected);
    QCOMPARE(QFontInfo(form.Chart1->LabelFont()).family(), expected);
}

// Pins the frame's outer rectangle rather than the client area, since the frame's thickness
// differs between platforms.
void tst_MainWindow::outerBounds()
{
    const auto form = ShownForm();
    QCOMPARE(form->objectName(), u"Form1"_s);
    QCOMPARE(form->windowTitle(), u"График функции."_s);
    QCOMPARE(form->windowState(), Qt::WindowNoState);
    QCOMPARE(form->windowType(), Qt::Window);
    QVERIFY(!(form->windowFlags() & Qt::CustomizeWindowHint));  // the platform's full frame
    QVERIFY(form->minimumSize() != form->maximumSize());         // sizeable

    // The frame is whatever the platform reports; the outer bounds hold either way.
    QCOMPARE(form->frameGeometry(), QRect(200, 108, 544, 375));
    // The margins are what is left between the fixed outer rectangle and the client area. QRect's
    // right() and bottom() name the last pixel inside, hence the -1: the outer right edge is 200 +
    // 544 - 1 = 743, so a client area ending at 739 means a right margin of 4.
    const QMargins frame(form->geometry().left() - 200, form->geometry().top() - 108,
                         200 + 544 - 1 - form->geometry().right(), 108 + 375 - 1 - form->geometry().bottom());
    QCOMPARE(form->geometry(), QRect(200, 108, 544, 375).marginsRemoved(frame));
    // Ties the margins worked out above to those the platform window reports for itself.
    QCOMPARE(form->windowHandle()->frameMargins(), frame);

    // Only the first frame report corrects the size: a user's resize afterwards stays.
    form->resize(400, 300);
    // Pending events are processed before the size is read, so a late correction would show up
    // here as a size other than 400×300.
    FlushEventQueue();
    QCOMPARE(form->size(), QSize(400, 300));
}

// Rectangles are in the form's client coordinates. Values must be streamed in the order and with
// the exact types of the columns. Caption is left empty for the chart and the fields, because
// controls() compares it for labels and buttons alone.
void tst_MainWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    QTest::newRow("Chart1")  << u"Chart1"_s  << "TChart"_ba      << QRect(184, 16, 297, 257) << QString();

    QTest::newRow("Edit1")   << u"Edit1"_s   << "QLineEdit"_ba   << QRect(96, 24, 73, 21)    << QString();
    QTest::newRow("Edit2")   << u"Edit2"_s   << "QLineEdit"_ba   << QRect(96, 64, 73, 21)    << QString();
    QTest::newRow("Edit3")   << u"Edit3"_s   << "QLineEdit"_ba   << QRect(96, 104, 73, 21)   << QString();
    QTest::newRow("Edit4")   << u"Edit4"_s   << "QLineEdit"_ba   << QRect(96, 144, 73, 21)   << QString();
    QTest::newRow("Edit5")   << u"Edit5"_s   << "QLineEdit"_ba   << QRect(96, 184, 73, 21)   << QString();
    QTest::newRow("Edit6")   << u"Edit6"_s   << "QLineEdit"_ba   << QRect(96, 224, 73, 21)   << QString();
    QTest::newRow("Edit7")   << u"Edit7"_s   << "QLineEdit"_ba   << QRect(96, 264, 73, 21)   << QString();

    // Each label ends on the same pixel row as its field: Label1 covers y 32 to 44 and Edit1
    // covers y 24 to 44. Moving one without the other breaks the pairing that
    // labelsShowWholeCaption checks.
    QTest::newRow("Label1")  << u"Label1"_s  << "QLabel"_ba      << QRect(48, 32, 32, 13)    << u"Xmin ="_s;
    QTest::newRow("Label2")  << u"Label2"_s  << "QLabel"_ba      << QRect(48, 72, 35, 13)    << u"Xmax ="_s;
    QTest::newRow("Label3")  << u"Label3"_s  << "QLabel"_ba      << QRect(48, 112, 32, 13)   << u"Ymin ="_s;
    QTest::newRow("Label4")  << u"Label4"_s  << "QLabel"_ba      << QRect(48, 152, 35, 13)   << u"Ymax ="_s;
    QTest::newRow("Label5")  << u"Label5"_s  << "QLabel"_ba      << QRect(0, 192, 91, 13)    << u"Шаг разметки X ="_s;
    QTest::newRow("Label6")  << u"Label6"_s  << "QLabel"_ba      << QRect(0, 232, 91, 13)    << u"Шаг разметки Y ="_s;
    QTest::newRow("Label7")  << u"Label7"_s  << "QLabel"_ba      << QRect(16, 272, 72, 13)   << u"Шаг расчета ="_s;

    QTest::newRow("Button1") << u"Button1"_s << "QPushButton"_ba << QRect(80, 312, 137, 25)  << u"Разметить оси."_s;
    QTest::newRow("Button2") << u"Button2"_s << "QPushButton"_ba << QRect(240, 312, 145, 25) << u"Построить график."_s;
}

// Looks a control up by object name, then checks its class, parent, place and caption, and finally
// that its place does not depend on the window's size.
void tst_MainWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);

    const auto form = ShownForm();
    auto *control = form->findChild<QWidget *>(name);
    // findChild gives null for an unknown name, and QVERIFY leaves the test at once, so the lines
    // below can dereference the pointer.
    QVERIFY(control);
    // TChart has no meta-object of its own
    const QByteArray actualClass = dynamic_cast<TChart *>(control) ? "TChart"_ba : QByteArray(control->metaObject()->className());
    QCOMPARE(actualClass, className);
    // Being a direct child is what makes the control's geometry comparable with the table, since a
    // widget's geometry is relative to its parent.
    QCOMPARE(control->parentWidget(), form.get());
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), caption);
        // A label may grow to the right to fit its caption in a wider substitute font
        // (labelsShowWholeCaption), never elsewhere.
        QCOMPARE(control->pos(), geometry.topLeft());
        QCOMPARE(control->height(), geometry.height());
        QVERIFY(control->width() >= geometry.width());
    } else {
        QCOMPARE(control->geometry(), geometry);
    }
    if (auto *button = qobject_cast<QPushButton *>(control))
        QCOMPARE(button->text(), caption);

    // Absolute positions: resizing the window either way moves and resizes nothing.
    const QRect placed = control->geometry();
    // One size is smaller and one larger than the initial 544×375, so both shrinking and growing
    // are tried. The comparison is with the measured rectangle, not the table's, because a label
    // may already be wider than its row says.
    for (const QSize windowSize : {QSize(300, 200), QSize(900, 700)}) {
        form->resize(windowSize);
        FlushEventQueue();
        QCOMPARE(control->geometry(), placed);
    }
}

void tst_MainWindow::seriesBelongsToChart()
{
    const auto form = ShownForm();
    // The search is recursive, so it finds the series although its parent is the chart and not the
    // form.
    auto *series = form->findChild<QObject *>(u"Series1"_s);
    QVERIFY(series);
    QCOMPARE(series, form->Series1);
    QVERIFY(dynamic_cast<TLineSeries *>(series));
    QCOMPARE(series->parent(), form->Chart1);
    // Comparing the whole list also proves that the chart holds no second series.
    QCOMPARE(form->Chart1->Series(), QList<TLineSeries *>{form->Series1});
}

// Verifies the captions in whatever font the machine supplies: the text must fit inside its label,
// and the label must stay clear of its field.
void tst_MainWindow::labelsShowWholeCaption()
{
    const auto form = ShownForm();
    for (QLabel *label : {form->Label1, form->Label2, form->Label3, form->Label4, form->Label5, form->Label6, form->Label7}) {
        const QFontMetrics metrics(label->font());
        // This is the rectangle the text would take up with the label's own alignment. It is not
        // clipped to the label, so text that is too wide or too tall sticks out and fails the
        // containment check.
        const QRect drawn = metrics.boundingRect(label->contentsRect(), int(label->alignment()), label->text());
        QVERIFY2(label->contentsRect().contains(drawn),
                 qPrintable(u"%1 draws %2 px wide from y %3 to %4 in %5×%6"_s.arg(label->objectName())
                                .arg(drawn.width()).arg(drawn.top()).arg(drawn.bottom())
                                .arg(label->width()).arg(label->height())));
        // Each label reads as the caption of its own field: it ends before the field starts
        // and shares its row.
        const auto *field = form->findChild<QLineEdit *>(label->objectName().replace(u"Label"_s, u"Edit"_s));
        // Label5 starts at x 0 and its field at x 96, so its right edge may reach 95, a width of
        // 96, before this fails.
        QVERIFY2(label->geometry().right() < field->geometry().left(), qPrintable(label->objectName()));
        // Two vertical spans overlap exactly when each starts before the other ends. For Label1
        // and Edit1 that is 32 < 44 and 24 < 44.
        QVERIFY(label->geometry().top() < field->geometry().bottom() && field->geometry().top() < label->geometry().bottom());
    }
}

// The empty area must be painted in the palette's Button colour, not in Window, which is the usual
// role for a window's background.
void tst_MainWindow::background()
{
    const auto form = ShownForm();
    // Colours that tell the two roles apart, as a themed palette may.
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, Qt::blue);
    palette.setColor(QPalette::Button, QColor(0x20, 0xa0, 0x40));
    form->setPalette(palette);

    // The grabbed image is in device pixels while the spots are in logical ones, hence the scaling
    // below: at a ratio of 2, (175, 150) is read at (350, 300).
    const QImage image = form->grab().toImage();
    // The spots must stay free of controls: the top left corner, the area right of the chart and
    // below the buttons, and the gap between Edit4, which ends at x 168, and the chart, which
    // starts at x 184.
    for (const QPoint emptySpot : {QPoint(4, 4), QPoint(500, 360), QPoint(175, 150)})
        QCOMPARE(image.pixelColor(emptySpot * image.devicePixelRatio()), QColor(0x20, 0xa0, 0x40));
}

// The text column is only a key that font() maps to one of the three fonts; anything other than
// "form" or "title" selects the labels' font.
void tst_MainWindow::font_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("the form's font")    << u"form"_s;
    QTest::newRow("the chart's title")  << u"title"_s;
    QTest::newRow("the chart's labels") << u"labels"_s;
}

// Whatever stands in for the families asked for, the font chosen carries Cyrillic.
void tst_MainWindow::font()
{
    QFETCH(QString, text);

    const auto form = ShownForm();
    const QFont font = text == u"form"_s    ? form->font()
                       : text == u"title"_s ? form->Chart1->TitleFont()
                                            : form->Chart1->LabelFont();
    // The font actually chosen, not a per-glyph fallback, must carry the captions' letters.
    const QFontMetrics metrics(font);
    for (const QChar letter : u"ШщЖЁё"_s)
        QVERIFY2(metrics.inFont(letter), qPrintable(QFontInfo(font).family()));
    // Requires the matched font to come in exactly the size requested. It also requires that size
    // to be set in pixels, since pixelSize() is -1 for a font sized in points.
    QCOMPARE(QFontInfo(font).pixelSize(), font.pixelSize());
}

void tst_MainWindow::startFocus()
{
    const auto form = ShownForm();
    QCOMPARE(QApplication::focusWidget(), form->Edit1);
    // The whole text is selected, yet the loop below expects the cursor at 0 in this field too.
    // The selection must therefore run from the end back to the start; QLineEdit::selectAll()
    // would leave the cursor at the end and scroll the beginning out of view.
    QCOMPARE(form->Edit1->selectedText(), form->Edit1->text());
    // the start values are wider than their fields: each shows its beginning
    for (const QLineEdit *edit : form->findChildren<QLineEdit *>())
        QCOMPARE(edit->cursorPosition(), 0);
}

void tst_MainWindow::controlsInheritFormFont()
{
    const auto form = ShownForm();
    // Every control inherits the window's 11 px font, whatever the screen's dpi.
    QCOMPARE(form->font().family(), u"MS Sans Serif"_s);
    // family() and pixelSize() of a QFont return what was requested, so these two checks hold even
    // where another family is substituted.
    QCOMPARE(form->font().pixelSize(), 11);
    // Captions that a wide substitute font would run into their fields are drawn smaller
    // (labelsShowWholeCaption), all in one size of the form's family; in the form's own
    // metrics none is.
    const QList<QLabel *> labels{form->Label1, form->Label2, form->Label3, form->Label4,
                                 form->Label5, form->Label6, form->Label7};
    // WA_SetFont is set on a widget that was given a font of its own and clear on one that merely
    // inherits. The first label stands for all seven, and the loop confirms that the others agree
    // with it.
    const bool captionsFitted = labels.first()->testAttribute(Qt::WA_SetFont);
    bool anyTooWide = false;
    for (const QLabel *label : labels) {
        QCOMPARE(label->testAttribute(Qt::WA_SetFont), captionsFitted);
        QCOMPARE(QFontInfo(label->font()).family(), QFontInfo(form->font()).family());
        QCOMPARE(label->font().pixelSize(), labels.first()->font().pixelSize());
        const auto *field = form->findChild<QLineEdit *>(label->objectName().replace(u"Label"_s, u"Edit"_s));
        // Measures the caption in the form's font, not the label's possibly reduced one, to learn
        // whether a reduction was needed. A caption at x 48 with an advance of 48 reaches the
        // field at 96 and counts as too wide; with 47 it does not.
        anyTooWide |= label->x() + QFontMetrics(form->font()).horizontalAdvance(label->text()) >= field->x();
    }
    // Works in both directions: captions are reduced if at least one would reach its field, and
    // left alone if none would.
    QCOMPARE(captionsFitted, anyTooWide);
    // Only direct children are visited, which leaves out any helper widgets that a control creates
    // inside itself.
    for (QWidget *control : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control == form->Chart1)
            continue;  // the chart's texts have fonts of their own
        if (captionsFitted && qobject_cast<QLabel *>(control))
            continue;
        QVERIFY2(!control->testAttribute(Qt::WA_SetFont), qPrintable(control->objectName()));
        QCOMPARE(QFontInfo(control->font()).pixelSize(), 11);
    }
}

// There are nine stops, and each row lists ten visits, so the last entry shows that the cycle
// really starts again after the wrap. The start field Edit1 is not listed first, because only the
// places reached by a key press are recorded.
void tst_MainWindow::tabOrder_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QStringList>("visited");

    QTest::newRow("Tab wraps to Edit1")
        << Qt::Key_Tab
        << QStringList{u"Edit2"_s, u"Edit3"_s, u"Edit4"_s, u"Edit5"_s, u"Edit6"_s, u"Edit7"_s, u"Button1"_s, u"Button2"_s, u"Edit1"_s, u"Edit2"_s};
    QTest::newRow("Backtab wraps to Button2")
        << Qt::Key_Backtab
        << QStringList{u"Button2"_s, u"Button1"_s, u"Edit7"_s, u"Edit6"_s, u"Edit5"_s, u"Edit4"_s, u"Edit3"_s, u"Edit2"_s, u"Edit1"_s, u"Button2"_s};
}

void tst_MainWindow::tabOrder()
{
    QFETCH(Qt::Key, key);
    QFETCH(QStringList, visited);

    const auto form = ShownForm();
    QStringList actual;
    for (qsizetype i = 0; i < visited.size(); ++i) {
        // The key goes to whichever widget has the focus now, so each step continues from where
        // the previous one landed. Names are collected and compared as one list, so a failure
        // shows the order as a whole.
        QTest::keyClick(QApplication::focusWidget(), key);
        actual << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(actual, visited);
}

// The click lands well inside the chart, and the focus must remain in Edit1, where startFocus
// expects it from the beginning.
void tst_MainWindow::chartTakesNoFocus()
{
    const auto form = ShownForm();
    QTest::mouseClick(form->Chart1, Qt::LeftButton, {}, QPoint(150, 120));
    QCOMPARE(QApplication::focusWidget(), form->Edit1);
    for (QLabel *label : form->findChildren<QLabel *>())
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
}

// The rows cover both directions, entry from a button and from another field, and the wrap from
// Button2 to Edit1.
void tst_MainWindow::keyboardEntrySelectsAll_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("into");

    QTest::newRow("Tab from Edit1 into Edit2")         << u"Edit1"_s   << Qt::Key_Tab     << u"Edit2"_s;
    QTest::newRow("Tab from Button2 into Edit1")       << u"Button2"_s << Qt::Key_Tab     << u"Edit1"_s;
    QTest::newRow("Backtab from Button1 into Edit7")   << u"Button1"_s << Qt::Key_Backtab << u"Edit7"_s;
    QTest::newRow("Backtab from Edit4 into Edit3")     << u"Edit4"_s   << Qt::Key_Backtab << u"Edit3"_s;
}

void tst_MainWindow::keyboardEntrySelectsAll()
{
    QFETCH(QString, from);
    QFETCH(Qt::Key, key);
    QFETCH(QString, into);

    const auto form = ShownForm();
    auto *field = form->findChild<QLineEdit *>(into);
    field->setText(u"-6,28318530717959"_s);
    field->setCursorPosition(3);  // a caret left inside the text must not survive the entry
    // The mouse reason keeps this step from being a keyboard entry itself, so the only one is the
    // key press below. The field is prepared beforehand, because in one row it is Edit1, which has
    // the focus until this line.
    form->findChild<QWidget *>(from)->setFocus(Qt::MouseFocusReason);

    QTest::keyClick(QApplication::focusWidget(), key);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->selectedText(), field->text());
}

void tst_MainWindow::fieldsTakeAnyLength()
{
    const auto form = ShownForm();
    // longer than a line edit's default limit of 32767 characters
    const QString longNumber = u"1"_s + QString(40000, u'0');
    for (QLineEdit *edit : form->findChildren<QLineEdit *>()) {
        // Selecting first makes the insertion replace the start value, so the expected length does
        // not depend on it.
        edit->selectAll();
        edit->insert(longNumber);  // as a paste would, through the same limit as typing
        QTest::keyClick(edit, Qt::Key_5);
        // The inserted text has 40001 characters and the typed 5 makes 40002. Any cut during the
        // insertion, or a refused key press, gives a smaller number.
        QCOMPARE(edit->text().size(), longNumber.size() + 1);
    }
}

// Each row presses one key on one focused widget and states how many clicks each button must emit,
// so a press reaching the wrong button fails as well.
void tst_MainWindow::keys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("button1Clicks");
    QTest::addColumn<int>("button2Clicks");

    const Qt::KeyboardModifiers none;
    // Enter and Space press the focused button, and only that one.
    QTest::newRow("Return on Button1")       << u"Button1"_s << Qt::Key_Return << none                 << 1 << 0;
    // Keypad Enter carries KeypadModifier by nature, and this row demands that it still counts as
    // a plain Enter. The explicit conversion is needed because the column holds the flags type,
    // not the single enum value.
    QTest::newRow("keypad Enter on Button2") << u"Button2"_s << Qt::Key_Enter  << Qt::KeyboardModifiers(Qt::KeypadModifier) << 0 << 1;
    QTest::newRow("Space on Button1")        << u"Button1"_s << Qt::Key_Space  << none                 << 1 << 0;
    QTest::newRow("Space on Button2")        << u"Button2"_s << Qt::Key_Space  << none                 << 0 << 1;

    // Enter with a modifier is not a press.
    QTest::newRow("Shift+Return on Button1") << u"Button1"_s << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ShiftModifier)   << 0 << 0;
    QTest::newRow("Ctrl+Return on Button2")  << u"Button2"_s << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << 0;
    // Alt is what rules this press out, as the keypad flag alone is accepted above. Combining two
    // modifiers with | already yields the flags type, so no conversion is needed.
    QTest::newRow("Alt+keypad Enter on Button1") << u"Button1"_s << Qt::Key_Enter << (Qt::AltModifier | Qt::KeypadModifier) << 0 << 0;

    // Neither button is a default or a cancel button.
    QTest::newRow("Return in Edit3")         << u"Edit3"_s   << Qt::Key_Return << none                 << 0 << 0;
    QTest::newRow("keypad Enter in Edit7")   << u"Edit7"_s   << Qt::Key_Enter  << Qt::KeyboardModifiers(Qt::KeypadModifier) << 0 << 0;
    QTest::newRow("Esc in Edit1")            << u"Edit1"_s   << Qt::Key_Escape << none                 << 0 << 0;
    QTest::newRow("Esc on Button2")          << u"Button2"_s << Qt::Key_Escape << none                 << 0 << 0;
}

void tst_MainWindow::keys()
{
    QFETCH(QString, focus);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, button1Clicks);
    QFETCH(int, button2Clicks);

    const auto form = ShownForm();
    // A default or auto-default button could be pressed by Enter from elsewhere in a dialog, so
    // both properties must be off for the rows with the focus in a field.
    QVERIFY(!form->Button1->isDefault() && !form->Button1->autoDefault());
    QVERIFY(!form->Button2->isDefault() && !form->Button2->autoDefault());
    QSignalSpy clicks1(form->Button1, &QPushButton::clicked);
    QSignalSpy clicks2(form->Button2, &QPushButton::clicked);
    form->findChild<QWidget *>(focus)->setFocus(Qt::TabFocusReason);

    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCOMPARE(clicks1.count(), button1Clicks);
    QCOMPARE(clicks2.count(), button2Clicks);
    // The key must not move the focus either, for instance from a field to the next one on Enter.
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

// Holding Enter down produces repeated press events before the one release; together they must
// count as a single click.
void tst_MainWindow::heldEnterPressesOnce()
{
    const auto form = ShownForm();
    QSignalSpy clicks(form->Button1, &QPushButton::clicked);
    form->Button1->setFocus(Qt::TabFocusReason);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The last argument marks the event as an auto-repeat, which is all that sets it apart from
    // the first press.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the events can live on the stack
    // and the same repeat object can be sent twice.
    for (QKeyEvent *event : {&press, &repeat, &repeat, &release})
        QApplication::sendEvent(form->Button1, event);
    QCOMPARE(clicks.count(), 1);
}

void tst_MainWindow::localeChangeRereadsSeparators_data()
{
    QTest::addColumn<bool>("toApplication");

    // the platform announces a change of the regional settings to the application
    QTest::newRow("announced to the application") << true;
    QTest::newRow("announced to the window")      << false;
}

// Sends a locale change to the application or the window and expects the shared separators to be
// read from the system again.
void tst_MainWindow::localeChangeRereadsSeparators()
{
    QFETCH(bool, toApplication);

    const auto form = ShownForm();
    const QString typed = form->Edit2->text();
    // Deliberately unlikely separators, set once the window is up: if the event were ignored, they
    // would still be in force and the comparisons below would fail.
    SetCurrentSeparators({u'#', u'!'});
    QEvent change(QEvent::LocaleChange);
    // The cast gives both branches of the conditional a common type, QObject pointer, since the
    // application and the form are otherwise unrelated classes.
    QApplication::sendEvent(toApplication ? static_cast<QObject *>(qApp) : form.get(), &change);

    const NumberSeparators system = SeparatorsFromLocale(QLocale::system());
    QCOMPARE(CurrentSeparators().Decimal, system.Decimal);
    QCOMPARE(CurrentSeparators().Thousands, system.Thousands);
    // the fields are never rewritten: a start-up text keeps the separator it was written with
    QCOMPARE(form->Edit2->text(), typed);
}

// The expected title is the part after the last slash, cut at its first dot, with the first letter
// kept and the rest lowered: "/x/SinPlot.Exe" gives "SinPlot.Exe", then "SinPlot", then "Sinplot".
void tst_MainWindow::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("installed")               << u"/usr/bin/sinplot"_s        << u"sinplot"_s;
    QTest::newRow("no folder")               << u"sinplot"_s                 << u"sinplot"_s;
    QTest::newRow("mixed case, extension")   << u"/x/SinPlot.Exe"_s          << u"Sinplot"_s;
    QTest::newRow("first letter kept small") << u"/x/sINPLOT"_s              << u"sinplot"_s;

    // Cut at the first dot, not the last, and never in a folder's name.
    QTest::newRow("several dots")            << u"a.b.c"_s                   << u"a"_s;
    QTest::newRow("dotted folder")           << u"/opt/app.d/Plot"_s         << u"Plot"_s;
    // Nothing precedes the first dot here, and nothing follows the last slash in the next row, so
    // both titles are empty.
    QTest::newRow("leading dot")             << u"/x/.Hidden"_s              << QString();
    QTest::newRow("folder only")             << u"/usr/bin/"_s               << QString();

    // Letters outside ASCII are lowered too; the first is one whole code point.
    QTest::newRow("Latin-1 capitals")        << u"/x/ÄBC"_s                  << u"Äbc"_s;
    QTest::newRow("Cyrillic")                << u"/x/ГРАФИК.bin"_s           << u"График"_s;
    // This letter takes two UTF-16 units. Keeping only the first unit would split it, so the pair
    // is kept whole and just the second letter is lowered, from U+10400 to U+10428.
    QTest::newRow("astral first letter")     << u"/x/\U00010400\U00010400"_s << u"\U00010400\U00010428"_s;
    QTest::newRow("digits and signs")        << u"/x/Sin-Plot_2"_s           << u"Sin-plot_2"_s;
}

// Needs no window, since the title depends on the path passed in and not on the running program's
// own.
void tst_MainWindow::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);

    QCOMPARE(ApplicationTitle(path), title);
}

QTEST_MAIN(tst_MainWindow)
#include "tst_main_window.moc"
