// The main window's layout, its keyboard and its reaction to a change of regional settings.
#include "main_window.h"

#include "chart_accessibility.h"
#include "chart_view.h"
#include "error_box.h"
#include "number_separators.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What a caption keeps clear before its field: a little under the narrowest gap of the
// layout, the 5 px after the two marking-step captions.
constexpr int CaptionFieldGap = 4;
// Smaller than this a caption is no longer legible; the sans fonts of a desktop fit well above.
constexpr int SmallestCaptionPixelSize = 6;

// The form's font is "MS Sans Serif", which a Linux desktop lacks. Liberation Sans keeps the
// metrics the layout was drawn for; DejaVu Sans, which every Debian desktop has, is the last
// resort; both carry Cyrillic. A substitute is only used when the family itself is missing.
QFont FormFont()
{
    static const bool substituted = [] {
        QFont::insertSubstitutions(u"MS Sans Serif"_s, {u"Liberation Sans"_s, u"DejaVu Sans"_s});
        return true;
    }();
    Q_UNUSED(substituted);
    // Pixel size, not points: the layout is in pixels at 96 dpi and must not follow the dpi a
    // screen reports.
    QFont font(u"MS Sans Serif"_s);
    font.setPixelSize(11);
    return font;
}

// The size the captions are drawn in so that each fits the room before its field: the form's
// own when they all fit, else the largest smaller size at which they do, so that the rows
// keep one size. The captions were fitted to a bitmap font; a wider substitute would run
// into the fields.
int CaptionPixelSize(const QFont &formFont, const std::vector<std::pair<QString, int>> &captionsAndRooms)
{
    QFont font = formFont;
    const auto allFit = [&] {
        const QFontMetrics metrics(font);
        return std::all_of(captionsAndRooms.begin(), captionsAndRooms.end(),
                           [&](const auto &entry) { return metrics.horizontalAdvance(entry.first) <= entry.second; });
    };
    while (!allFit() && font.pixelSize() > SmallestCaptionPixelSize)
        font.setPixelSize(font.pixelSize() - 1);
    return font.pixelSize();
}

// A Wayland compositor places every window itself and ignores a position asked for; there
// the window keeps only its size.
bool ClientPlacesWindows()
{
    return !QGuiApplication::platformName().startsWith(u"wayland"_s);
}

template <class Widget>
Widget *Place(Widget *widget, const char *name, const QRect &geometry)
{
    widget->setObjectName(QLatin1StringView(name));
    widget->setGeometry(geometry);
    return widget;
}

QLabel *MakeLabel(QWidget *window, const char *name, const QRect &geometry, const QString &caption, QWidget *field)
{
    auto *label = Place(new QLabel(caption, window), name, geometry);
    // A screen reader announces the field by its caption. The caption has no mnemonic, so
    // the buddy adds no shortcut key.
    label->setBuddy(field);
    // The rows are 13 px for an 11 px font: top alignment keeps the ascent whole whatever the
    // substitute's line height, as a form label draws from its top-left corner.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The widths were fitted to the original bitmap font; a wider substitute would cut a
// caption's last letters, so a label grows to its caption (to the right, towards the gap
// before its field) and never shrinks below its laid-out width. Where the gap is too narrow
// the captions are drawn smaller instead.
void FitCaptionsBeforeFields(const QFont &formFont, const std::vector<std::pair<QLabel *, QWidget *>> &rows)
{
    std::vector<std::pair<QString, int>> captionsAndRooms;
    for (const auto &[label, field] : rows)
        captionsAndRooms.emplace_back(label->text(), field->x() - label->x() - CaptionFieldGap);
    const int pixelSize = CaptionPixelSize(formFont, captionsAndRooms);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QLabel *label = rows[i].first;
        if (pixelSize != formFont.pixelSize()) {
            QFont font = formFont;
            font.setPixelSize(pixelSize);
            label->setFont(font);
        }
        const int captionWidth = label->fontMetrics().horizontalAdvance(label->text());
        if (captionWidth > label->width())
            label->resize(std::min(captionWidth, captionsAndRooms[i].second), label->height());
    }
}

QPushButton *MakeButton(QWidget *window, const char *name, const QRect &geometry, const QString &caption)
{
    auto *button = Place(new QPushButton(caption, window), name, geometry);
    // Neither button is a default: Enter acts on the focused button only (see eventFilter).
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

bool IsPlainEnter(const QKeyEvent &key)
{
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
        return false;
    return (key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}

} // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // named as its controls are, by kind and number
    setObjectName(u"Form1"_s);
    setWindowTitle(u"График функции."_s);
    setFont(FormFont());
    // A role rather than a copied colour, so that the background follows a palette change.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    // move() places the frame; the client size is corrected once the frame is known.
    if (ClientPlacesWindows())
        move(OuterBounds.topLeft());
    resize(OuterBounds.size());

    Chart1 = Place(new TChart(this), "Chart1", {184, 16, 297, 257});
    Chart1->setFocusPolicy(Qt::NoFocus);

    Edit1 = Place(new QLineEdit(this), "Edit1", {96, 24, 73, 21});
    Edit2 = Place(new QLineEdit(this), "Edit2", {96, 64, 73, 21});
    Edit3 = Place(new QLineEdit(this), "Edit3", {96, 104, 73, 21});
    Edit4 = Place(new QLineEdit(this), "Edit4", {96, 144, 73, 21});
    Edit5 = Place(new QLineEdit(this), "Edit5", {96, 184, 73, 21});
    Edit6 = Place(new QLineEdit(this), "Edit6", {96, 224, 73, 21});
    Edit7 = Place(new QLineEdit(this), "Edit7", {96, 264, 73, 21});
    // A line edit cuts typing and pastes at 32767 characters by default; these fields take any
    // text, and a handler judges it as typed.
    for (QLineEdit *edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7})
        edit->setMaxLength(std::numeric_limits<int>::max());

    Label1 = MakeLabel(this, "Label1", {48, 32, 32, 13}, u"Xmin ="_s, Edit1);
    Label2 = MakeLabel(this, "Label2", {48, 72, 35, 13}, u"Xmax ="_s, Edit2);
    Label3 = MakeLabel(this, "Label3", {48, 112, 32, 13}, u"Ymin ="_s, Edit3);
    Label4 = MakeLabel(this, "Label4", {48, 152, 35, 13}, u"Ymax ="_s, Edit4);
    Label5 = MakeLabel(this, "Label5", {0, 192, 91, 13}, u"Шаг разметки X ="_s, Edit5);
    Label6 = MakeLabel(this, "Label6", {0, 232, 91, 13}, u"Шаг разметки Y ="_s, Edit6);
    Label7 = MakeLabel(this, "Label7", {16, 272, 72, 13}, u"Шаг расчета ="_s, Edit7);
    FitCaptionsBeforeFields(font(), {{Label1, Edit1}, {Label2, Edit2}, {Label3, Edit3}, {Label4, Edit4},
                                     {Label5, Edit5}, {Label6, Edit6}, {Label7, Edit7}});

    Button1 = MakeButton(this, "Button1", {80, 312, 137, 25}, u"Разметить оси."_s);
    Button2 = MakeButton(this, "Button2", {240, 312, 145, 25}, u"Построить график."_s);

    Series1 = new TLineSeries;
    Series1->setObjectName(u"Series1"_s);
    Chart1->AddSeries(Series1);

    QWidget *const tabOrder[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Button1, Button2};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    for (QPushButton *button : {Button1, Button2})
        button->installEventFilter(this);
    // A screen reader hears the outcome of an action that went through; a refused one is told
    // by its error box alone. The chart's interface announces the chart's own drags.
    connect(Button1, &QPushButton::clicked, this, [this] {
        RunReportingErrors(this, [this] {
            Button1Click(Button1);
            AnnounceChartOutcome(*Chart1, ChartOutcome::AxesMarked);
        });
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        RunReportingErrors(this, [this] {
            Button2Click(Button2);
            AnnounceChartOutcome(*Chart1, ChartOutcome::Built);
        });
    });

    FormCreate(this);

    // A number wider than its field shows its sign and first digits, not its tail.
    for (QLineEdit *edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7})
        edit->setCursorPosition(0);
    // The window opens with the focus in the first field, its text ready to be typed over;
    // selected backwards, so that the caret, and the view, stay at its start.
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->setSelection(int(Edit1->text().size()), -int(Edit1->text().size()));
}

TForm1::~TForm1() = default;

bool TForm1::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        HoldOuterBoundsOnceFrameKnown();
        break;
    default:
        break;
    }
    return handled;
}

void TForm1::HoldOuterBoundsOnceFrameKnown()
{
    if (outerBoundsHeld_ || !isVisible() || windowState() != Qt::WindowNoState)
        return;
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    // No frame yet: the window system has not reported one, or there is none (no window
    // manager), and then the client area already has the outer size.
    if (frameExtra.isNull())
        return;
    outerBoundsHeld_ = true;
    resize(OuterBounds.size() - frameExtra);
    if (ClientPlacesWindows())
        move(OuterBounds.topLeft());
}

void TForm1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange) {
        RefreshSeparatorsFromSystem();
        // the labels and the chart's description are written with the new separators
        Chart1->ScheduleRepaint();
    }
    QWidget::changeEvent(event);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // A push button outside a dialog ignores Enter; here Enter presses the focused button as
    // Space does. A held key presses it once, not once per repeat.
    if (event->type() == QEvent::KeyPress && (watched == Button1 || watched == Button2)) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (IsPlainEnter(key)) {
            if (!key.isAutoRepeat())
                static_cast<QPushButton *>(watched)->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
