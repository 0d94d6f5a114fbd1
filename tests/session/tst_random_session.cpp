// A long seeded walk of random actions on the real window: typing, both buttons by mouse and
// keyboard, zoom, undo and scroll drags, resizes. After each action the test compares the
// window with a model of what the handlers and the mouse do, kept by the test itself: the
// fields read through the exact reference reader, the axes' checks replayed on model axes,
// the sine walk replayed by repeated addition.
//
// SINPLOT_SESSION_SEED and SINPLOT_SESSION_ACTIONS (per row) replay or lengthen a run;
// SINPLOT_SESSION_MAX_POINTS bounds the builds the walk lets through; SINPLOT_SESSION_VERBOSE
// prints every action with the axes it left.
#include "program_locale.h"
#include "separators_guard.h"
#include "box_catcher.h"
#include "chart_view.h"
#include "double_rounding.h"
#include "line_series.h"
#include "main_window.h"
#include "number_separators.h"
#include "reference_parse.h"
#include "sine_reference.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <optional>

namespace {

quint64 Bits(double value) { return std::bit_cast<quint64>(value); }

QString Text17(double value) { return QString::number(value, 'g', 17); }

// The last place of a double of this magnitude.
double Ulp(double value)
{
    const double magnitude = std::fabs(value);
    if (!std::isfinite(magnitude))
        return 0;
    return std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
}

int EnvInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// ---- the model ----

struct ModelAxis {
    double Minimum = 0;
    double Maximum = 0;
    double Increment = 0;
};

struct ModelRange {
    double Minimum = 0;
    double Maximum = 0;
};

struct Model {
    std::array<QString, 7> Texts;
    ModelAxis Bottom;
    ModelAxis Left;
    std::optional<std::array<ModelRange, 2>> Saved;   // what an undo returns the two axes to
    int Points = 0;
    double FirstX = 0;
    double LastX = 0;
};

// What reading a field gives: a value, or the box's text.
struct Read {
    std::optional<double> Value;
    QString Box;
};

Read ReadField(const QString &text, QChar separator)
{
    const ReferenceResult result = ReferenceParse(text, separator);
    switch (result.Verdict) {
    case ReferenceVerdict::Value:
        return {result.Value, {}};
    case ReferenceVerdict::NotValid:
        return {std::nullopt, QStringLiteral("'%1' is not a valid floating point value.").arg(text)};
    case ReferenceVerdict::Overflow:
        return {std::nullopt, QStringLiteral("Floating point overflow.")};
    }
    return {};
}

// The axis checks, compared with what the axis holds at the moment. An empty result: taken.
QString AssignMinimum(ModelAxis &axis, double value)
{
    if (!(value <= axis.Maximum))
        return QStringLiteral("Axis Minimum Value must be <= Maximum.");
    // an equal value changes nothing, so -0 stays where 0 is assigned
    if (value != axis.Minimum)
        axis.Minimum = value;
    return {};
}

QString AssignMaximum(ModelAxis &axis, double value)
{
    if (!(value >= axis.Minimum))
        return QStringLiteral("Axis Maximum Value must be >= Minimum.");
    // an equal value changes nothing, so -0 stays where 0 is assigned
    if (value != axis.Maximum)
        axis.Maximum = value;
    return {};
}

QString AssignIncrement(ModelAxis &axis, double value)
{
    if (!(value >= 0))
        return QStringLiteral("Axis increment must be >= 0.");
    // an equal value changes nothing, so -0 stays where 0 is assigned
    if (value != axis.Increment)
        axis.Increment = value;
    return {};
}

// The sine walk replayed by repeated addition, up to a number of points.
struct WalkOutcome {
    enum class Kind { Points, Refused, TooLongToTry } Result = Kind::Points;
    int Points = 0;
    double LastX = 0;
    bool Overflow = false;
};

WalkOutcome ReplayWalk(double xmin, double xmax, double step, int maxPoints)
{
    WalkOutcome outcome;
    double x = xmin;
    for (;;) {
        ++outcome.Points;
        outcome.LastX = x;
        // past the largest double the sum is infinite, as the overflow test needs
        x = AsDouble(x + step);
        if (!std::isfinite(x)) {
            outcome.Overflow = true;
            return outcome;
        }
        if (x > xmax)
            return outcome;
        if (outcome.Points >= maxPoints)
            break;
    }
    // Not ended: a walk that has stopped moving is refused as never ending, and so is one that
    // needs far more than the program's limit of 100 million points, to pass xmax or, moving
    // away from it, to overflow at the far end of the doubles.
    outcome.Points = 0;
    // in halves, where the distance may exceed the largest double: exact for normal numbers
    const double halfLeft = step > 0 ? xmax * 0.5 - x * 0.5 : x * 0.5 + std::numeric_limits<double>::max() * 0.5;
    const double nominal = 2 * (halfLeft / std::fabs(step));
    if (step == 0 || x + step == x || nominal > 3e8)
        outcome.Result = WalkOutcome::Kind::Refused;
    else
        outcome.Result = WalkOutcome::Kind::TooLongToTry;
    return outcome;
}

// value under a pixel on a linear map, as the model sees it
double ValueAt(double minimum, double maximum, double pixelStart, double pixelEnd, double pixel)
{
    const double t = (pixel - pixelStart) / (pixelEnd - pixelStart);
    const double span = maximum - minimum;
    const double value = minimum + t * span;
    if (std::isfinite(span) && std::isfinite(value))
        return value;
    // past the largest double on the way, taken in halves: exact for normal numbers
    return 2 * (minimum * 0.5 + t * (maximum * 0.5 - minimum * 0.5));
}

// The range zoom and scroll assign: ends in order, span at least 1e-10, undefined ends refused.
void AssignUnchecked(ModelAxis &axis, double minimum, double maximum)
{
    if (std::isnan(minimum) || std::isnan(maximum))
        return;
    if (maximum < minimum)
        std::swap(minimum, maximum);
    if (maximum - minimum < 1e-10)
        maximum = minimum + 1e-10;
    axis.Minimum = minimum;
    axis.Maximum = maximum;
}

// ---- texts ----

class TextMaker {
public:
    TextMaker(QRandomGenerator &random, QChar separator) : random_(random), separator_(separator) {}

    // Half the texts for the x range and the step are ones a build can use, so that curves
    // get built and drawn between the refusals.
    QString Next(int field)
    {
        if (random_.bounded(2) == 0) {
            if (field == 0 || field == 1)
                return Padded(Plain(std::round(OrdinaryValue() * 4) / 4));
            if (field == 6)
                return Padded(Plain(StepLike()));
        }
        switch (random_.bounded(16)) {
        case 0:
        case 1:
        case 2:
        case 3:
            return Padded(Plain(OrdinaryValue()));
        case 4:
            return Padded(Plain(WideValue()));
        case 5:
            return Pick({"1.7976931348623157e308", "-1.7976931348623157e308", "1.7976931348623159e308",
                         "1e308", "-1e308", "2e308", "1e309", "2.2250738585072014e-308", "4.9406564584124654e-324",
                         "2.4703282292062328e-324", "1e-400", "-1e-400", "0.1e-322", "1e-5000"});
        case 6:
            // the extended format's limit, about 1.19e4932: beyond it a text is not a number
            return Pick({"1.18973149535723176502e4932", "1.18973149535723176505e4932", "1.1897314953572317650e4932",
                         "-1.2e4932", "1e4932", "9e4931", "1e4933", "3.6e-4951", "1e-4951"});
        case 7: {
            // long exponents: digits are read only while the exponent stays below 500
            QString text = Plain(OrdinaryValue()) + u'e';
            if (random_.bounded(2))
                text += random_.bounded(2) ? u'-' : u'+';
            text += QString(random_.bounded(40), u'0');
            text += QString::number(random_.bounded(2) ? random_.bounded(10) : random_.bounded(1000));
            return text;
        }
        case 8:
            return Pick({"1e", "1e+", "-.", "-0", "+.", ".", "1.", ".5", "2E3", "-e1", "e5", "+", "-", "", "   ",
                         "1 2", "\t1", "1\t", "abc", "1e5x", "inf", "NaN", "0x10", "один", "1..5", "1e5e5"});
        case 9:
            // the other separator, or a thousands separator, is no separator here
            return Plain(OrdinaryValue()).replace(separator_, OtherSeparator());
        case 10: {
            // long texts: zeros, spaces and digits in thousands
            const int length = 100 + random_.bounded(5000);
            switch (random_.bounded(4)) {
            case 0:
                return QString(length, u'0') + Plain(OrdinaryValue());
            case 1:
                return QString(length, u' ') + Plain(OrdinaryValue()) + QString(random_.bounded(50), u' ');
            case 2:
                return u'1' + QString(length, u'0');
            default: {
                QString text;
                for (int i = 0; i < length; ++i)
                    text += QChar(u'0' + random_.bounded(10));
                if (random_.bounded(2))
                    text.insert(random_.bounded(length), separator_);
                return text + QStringLiteral("e-%1").arg(random_.bounded(499));
            }
            }
        }
        case 11: {
            // short junk from the grammar's own characters
            const QString alphabet = QStringLiteral("0123456789+-eE ") + separator_ + OtherSeparator();
            QString text;
            const int length = random_.bounded(12);
            for (int i = 0; i < length; ++i)
                text += alphabet[random_.bounded(alphabet.size())];
            return text;
        }
        default:
            // steps and ranges that build a curve of a sensible size
            return Plain(StepLike());
        }
    }

private:
    QString Pick(std::initializer_list<const char *> texts)
    {
        const auto *it = texts.begin() + random_.bounded(int(texts.size()));
        return QString::fromUtf8(*it).replace(u'.', separator_);
    }

    QChar OtherSeparator() const { return separator_ == u'.' ? u',' : u'.'; }

    double OrdinaryValue()
    {
        switch (random_.bounded(4)) {
        case 0:
            return random_.bounded(41) - 20;
        case 1:
            return (random_.bounded(401) - 200) / 8.0;
        case 2:
            return (random_.generateDouble() - 0.5) * 40;
        default:
            return std::ldexp(random_.generateDouble(), random_.bounded(60) - 30) * (random_.bounded(2) ? 1 : -1);
        }
    }

    double WideValue()
    {
        const double value = std::ldexp(random_.generateDouble(), random_.bounded(2100) - 1075);
        return random_.bounded(2) ? value : -value;
    }

    double StepLike()
    {
        static constexpr std::array<double, 10> steps = {0.01, 0.1, 0.5, 1, 0.001, 0.25, 2, 0.05, 1e-4, 3};
        return steps[random_.bounded(int(steps.size()))];
    }

    // The shortest text of the value, in either notation, with the separator in force.
    QString Plain(double value)
    {
        QString text = QString::number(value, random_.bounded(3) ? 'g' : 'e', QLocale::FloatingPointShortest);
        if (random_.bounded(8) == 0 && value > 0)
            text.prepend(u'+');
        return text.replace(u'.', separator_);
    }

    QString Padded(QString text)
    {
        if (random_.bounded(6) == 0)
            text.prepend(QString(random_.bounded(1, 4), u' '));
        if (random_.bounded(6) == 0)
            text.append(QString(random_.bounded(1, 4), u' '));
        return text;
    }

    QRandomGenerator &random_;
    QChar separator_;
};

// ---- the session ----

class Session {
public:
    Session(quint32 seed, QChar separator, int maxPoints)
        : random_(seed), texts_(random_, separator), separator_(separator), maxPoints_(maxPoints)
    {
        form_.show();
        edits_ = {form_.Edit1, form_.Edit2, form_.Edit3, form_.Edit4, form_.Edit5, form_.Edit6, form_.Edit7};
        for (std::size_t i = 0; i < edits_.size(); ++i)
            model_.Texts[i] = edits_[i]->text();
        const TAxis &bottom = form_.Chart1->BottomAxis();
        const TAxis &left = form_.Chart1->LeftAxis();
        model_.Bottom = {bottom.Minimum(), bottom.Maximum(), bottom.Increment()};
        model_.Left = {left.Minimum(), left.Maximum(), left.Increment()};
    }

    bool Exposed() { return QTest::qWaitForWindowExposed(&form_); }

    // One random action and its checks; false, with the reason in failure, when the window
    // differs from the model.
    bool Step()
    {
        expectedBox_.clear();
        approximateAxes_ = false;
        const int before = int(catcher_.texts.size());
        const int pick = random_.bounded(100);
        if (pick < 34)
            Type();
        else if (pick < 44)
            Press(ButtonPress::Mouse, random_.bounded(2));
        else if (pick < 54)
            Press(random_.bounded(2) ? ButtonPress::Enter : ButtonPress::Space, random_.bounded(2));
        else if (pick < 57)
            EnterInField();
        else if (pick < 69)
            Zoom();
        else if (pick < 76)
            Undo();
        else if (pick < 79)
            ShortDrag();
        else if (pick < 93)
            Scroll();
        else
            Resize();
        QCoreApplication::processEvents();
        const bool same = Check(catcher_.texts.mid(before));
        if (verbose_) {
            const TAxis &x = form_.Chart1->BottomAxis();
            const TAxis &y = form_.Chart1->LeftAxis();
            qInfo("%s | x %s … %s, y %s … %s, %d points", qPrintable(log.back()), qPrintable(Text17(x.Minimum())),
                  qPrintable(Text17(x.Maximum())), qPrintable(Text17(y.Minimum())), qPrintable(Text17(y.Maximum())),
                  form_.Series1->Count());
        }
        return same;
    }

    QString failure;
    std::deque<QString> log;   // the latest actions, for a failure's report
    int actions = 0;
    long long pointsBuilt = 0;
    int boxes = 0;
    int skippedBuilds = 0;

private:
    enum class ButtonPress { Mouse, Enter, Space };

    void Note(const QString &action)
    {
        ++actions;
        log.push_back(QStringLiteral("#%1 %2").arg(actions).arg(action));
        if (log.size() > 12)
            log.pop_front();
    }

    void Type()
    {
        const int field = random_.bounded(7);
        const QString text = texts_.Next(field);
        QLineEdit *edit = edits_[field];
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // short ASCII texts key by key; long ones, and those QTest has no key for (a tab
        // would move the focus, Cyrillic has no ASCII key), in one insertion
        const bool keyable = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u' ' && c < u'\x7f'; });
        if (text.size() <= 24 && keyable)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text);
        model_.Texts[field] = text;
        Note(QStringLiteral("Edit%1 <- '%2'").arg(field + 1).arg(text.size() > 60 ? text.left(60) + u'…' : text));
    }

    void Press(ButtonPress how, int which)
    {
        // a build the model cannot replay cheaply goes to the other button
        if (which == 1 && !PredictBuild())
            which = 0;
        QPushButton *button = which == 0 ? form_.Button1 : form_.Button2;
        if (which == 0)
            ModelMarkAxes();
        switch (how) {
        case ButtonPress::Mouse:
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        case ButtonPress::Enter:
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Return);
            break;
        case ButtonPress::Space:
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
            break;
        }
        static const char *const ways[] = {"click", "Enter", "Space"};
        Note(QStringLiteral("%1 on Button%2").arg(QLatin1String(ways[int(how)])).arg(which + 1));
    }

    void EnterInField()
    {
        QLineEdit *edit = edits_[random_.bounded(7)];
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        Note(QStringLiteral("Enter in %1").arg(edit->objectName()));
    }

    void ModelMarkAxes()
    {
        std::array<double, 6> values{};
        for (int i = 0; i < 6; ++i) {
            const Read read = ReadField(model_.Texts[i], separator_);
            if (!read.Value) {
                expectedBox_ = read.Box;
                return;
            }
            values[i] = *read.Value;
        }
        // in the handler's order; the first refusal ends it
        const std::array<std::function<QString()>, 6> assignments = {
            [&] { return AssignMinimum(model_.Bottom, values[0]); },
            [&] { return AssignMaximum(model_.Bottom, values[1]); },
            [&] { return AssignMinimum(model_.Left, values[2]); },
            [&] { return AssignMaximum(model_.Left, values[3]); },
            [&] { return AssignIncrement(model_.Bottom, values[4]); },
            [&] { return AssignIncrement(model_.Left, values[5]); },
        };
        for (const auto &assign : assignments) {
            expectedBox_ = assign();
            if (!expectedBox_.isEmpty())
                return;
        }
    }

    // Fills the model with what a build would leave; false when the walk is too long to try
    // and not certain to be refused.
    bool PredictBuild()
    {
        Model next = model_;
        next.Points = 0;
        std::array<double, 3> values{};
        const int fields[] = {0, 1, 6};
        for (int i = 0; i < 3; ++i) {
            const Read read = ReadField(model_.Texts[fields[i]], separator_);
            if (!read.Value) {
                model_ = next;
                expectedBox_ = read.Box;
                return true;
            }
            values[i] = *read.Value;
        }
        const WalkOutcome walk = ReplayWalk(values[0], values[1], values[2], maxPoints_);
        switch (walk.Result) {
        case WalkOutcome::Kind::TooLongToTry:
            ++skippedBuilds;
            return false;
        case WalkOutcome::Kind::Refused:
            expectedBox_ = QStringLiteral("*");
            break;
        case WalkOutcome::Kind::Points:
            next.Points = walk.Points;
            // the series keeps x ascending, so a walk downwards is held the other way round
            next.FirstX = std::min(values[0], walk.LastX);
            next.LastX = std::max(values[0], walk.LastX);
            pointsBuilt += walk.Points;
            if (walk.Overflow)
                expectedBox_ = QStringLiteral("Floating point overflow.");
            break;
        }
        model_ = next;
        return true;
    }

    QPointF PointInPlot(const QRectF &plot)
    {
        const double x = std::ceil(plot.left()) + 1 + random_.bounded(std::max(1, int(plot.width()) - 2));
        const double y = std::ceil(plot.top()) + 1 + random_.bounded(std::max(1, int(plot.height()) - 2));
        return {x, y};
    }

    void Send(QEvent::Type type, const QPointF &point, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, point, form_.Chart1->mapToGlobal(point), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(form_.Chart1, &event);
    }

    void SaveIfUnsaved()
    {
        if (!model_.Saved)
            model_.Saved = std::array<ModelRange, 2>{{{model_.Bottom.Minimum, model_.Bottom.Maximum},
                                                      {model_.Left.Minimum, model_.Left.Maximum}}};
    }

    // A left drag from press to release, with a look at the rubber band on the way.
    void LeftDrag(const QPointF &press, const QPointF &release)
    {
        Send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, (press + release) / 2, Qt::NoButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        if (random_.bounded(4) == 0) {
            // another button meanwhile is ignored
            Send(QEvent::MouseButtonPress, release, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
            Send(QEvent::MouseButtonRelease, release, Qt::RightButton, Qt::LeftButton);
        }
        Send(QEvent::MouseMove, release, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, release, Qt::LeftButton, Qt::NoButton);
    }

    void Zoom()
    {
        const QRectF plot = form_.Chart1->PlotRect();
        if (plot.width() < 40 || plot.height() < 40) {
            Note(QStringLiteral("no room to zoom"));
            return;
        }
        // press in the upper left part, release more than 16 px right and down
        QPointF press = PointInPlot(plot);
        press.setX(std::min(press.x(), std::floor(plot.right()) - 20));
        press.setY(std::min(press.y(), std::floor(plot.bottom()) - 20));
        const double dx = 17 + random_.bounded(std::max(1, int(std::floor(plot.right()) - 1 - press.x() - 17)));
        const double dy = 17 + random_.bounded(std::max(1, int(std::floor(plot.bottom()) - 1 - press.y() - 17)));
        const QPointF release = press + QPointF(dx, dy);

        SaveIfUnsaved();
        const ModelAxis bottom = model_.Bottom;
        const ModelAxis left = model_.Left;
        const double x0 = ValueAt(bottom.Minimum, bottom.Maximum, plot.left(), plot.right(), press.x());
        const double x1 = ValueAt(bottom.Minimum, bottom.Maximum, plot.left(), plot.right(), release.x());
        const double y0 = ValueAt(left.Minimum, left.Maximum, plot.bottom(), plot.top(), press.y());
        const double y1 = ValueAt(left.Minimum, left.Maximum, plot.bottom(), plot.top(), release.y());
        // an extent that is no finite range leaves the axis its own range, still assigned
        if (std::isfinite(x0) && std::isfinite(x1))
            AssignUnchecked(model_.Bottom, x0, x1);
        else
            AssignUnchecked(model_.Bottom, bottom.Minimum, bottom.Maximum);
        if (std::isfinite(y0) && std::isfinite(y1))
            AssignUnchecked(model_.Left, y0, y1);
        else
            AssignUnchecked(model_.Left, left.Minimum, left.Maximum);
        approximateAxes_ = true;

        LeftDrag(press, release);
        Note(QStringLiteral("zoom (%1,%2) -> (%3,%4)").arg(press.x()).arg(press.y()).arg(release.x()).arg(release.y()));
    }

    void Undo()
    {
        const QRectF plot = form_.Chart1->PlotRect();
        if (plot.width() < 40 || plot.height() < 40) {
            Note(QStringLiteral("no room to undo"));
            return;
        }
        // any direction but right and down, past 16 px both ways
        const QPointF centre = plot.center();
        const int direction = random_.bounded(3);
        const double dx = direction == 0 ? 17 : -17;
        const double dy = direction == 1 ? 17 : -17;
        const QPointF press = centre - QPointF(dx, dy) / 2 - QPointF(random_.bounded(2), random_.bounded(2));
        const QPointF release = press + QPointF(dx + (dx > 0 ? 1 : -1), dy + (dy > 0 ? 1 : -1));
        if (model_.Saved) {
            model_.Bottom.Minimum = (*model_.Saved)[0].Minimum;
            model_.Bottom.Maximum = (*model_.Saved)[0].Maximum;
            model_.Left.Minimum = (*model_.Saved)[1].Minimum;
            model_.Left.Maximum = (*model_.Saved)[1].Maximum;
            model_.Saved.reset();
        }
        LeftDrag(press, release);
        Note(QStringLiteral("undo drag (%1,%2)").arg(dx).arg(dy));
    }

    void ShortDrag()
    {
        const QRectF plot = form_.Chart1->PlotRect();
        const QPointF press = PointInPlot(plot);
        // not past 16 px in at least one direction: nothing happens
        const double near = random_.bounded(33) - 16;
        const double far = random_.bounded(2) ? 50 : -50;
        LeftDrag(press, press + (random_.bounded(2) ? QPointF(near, far) : QPointF(far, near)));
        Note(QStringLiteral("short drag"));
    }

    void Scroll()
    {
        const QRectF plot = form_.Chart1->PlotRect();
        QPointF last = PointInPlot(plot);
        Send(QEvent::MouseButtonPress, last, Qt::RightButton, Qt::RightButton);
        const int moves = random_.bounded(1, 6);
        for (int i = 0; i < moves; ++i) {
            const QPointF next = PointInPlot(plot);
            if (next != last) {
                SaveIfUnsaved();
                ScrollModel(model_.Bottom, plot.left(), plot.right(), last.x(), next.x());
                ScrollModel(model_.Left, plot.bottom(), plot.top(), last.y(), next.y());
            }
            Send(QEvent::MouseMove, next, Qt::NoButton, Qt::RightButton);
            last = next;
        }
        Send(QEvent::MouseButtonRelease, last, Qt::RightButton, Qt::NoButton);
        approximateAxes_ = true;
        Note(QStringLiteral("scroll, %1 moves").arg(moves));
    }

    static void ScrollModel(ModelAxis &axis, double pixelStart, double pixelEnd, double from, double to)
    {
        const double shift = ValueAt(axis.Minimum, axis.Maximum, pixelStart, pixelEnd, from)
                             - ValueAt(axis.Minimum, axis.Maximum, pixelStart, pixelEnd, to);
        const double minimum = axis.Minimum + shift;
        const double maximum = axis.Maximum + shift;
        if (std::isfinite(shift) && std::isfinite(minimum) && std::isfinite(maximum))
            AssignUnchecked(axis, minimum, maximum);
        else
            AssignUnchecked(axis, axis.Minimum, axis.Maximum);
    }

    void Resize()
    {
        const QSize size(150 + random_.bounded(1000), 100 + random_.bounded(800));
        form_.resize(size);
        Note(QStringLiteral("resize to %1×%2").arg(size.width()).arg(size.height()));
    }

    bool Fail(const QString &why)
    {
        failure = why;
        return false;
    }

    // Mouse-made ranges are compared within rounding and then taken over, so that the
    // model's own rounding never accumulates.
    bool SameRange(const char *name, ModelAxis &model, const TAxis &axis)
    {
        if (!approximateAxes_) {
            if (Bits(model.Minimum) != Bits(axis.Minimum()) || Bits(model.Maximum) != Bits(axis.Maximum()))
                return Fail(QStringLiteral("%1 axis %2 … %3, model %4 … %5")
                                .arg(QLatin1String(name), Text17(axis.Minimum()), Text17(axis.Maximum()),
                                     Text17(model.Minimum), Text17(model.Maximum)));
        } else {
            const double span = std::max(std::fabs(model.Maximum - model.Minimum), 1e-10);
            const double magnitude = std::max(std::fabs(model.Minimum), std::fabs(model.Maximum));
            const double tolerance = 1e-9 * span + 8 * Ulp(magnitude);
            if (!(std::fabs(model.Minimum - axis.Minimum()) <= tolerance)
                || !(std::fabs(model.Maximum - axis.Maximum()) <= tolerance))
                return Fail(QStringLiteral("%1 axis %2 … %3 after the drag, model %4 … %5")
                                .arg(QLatin1String(name), Text17(axis.Minimum()), Text17(axis.Maximum()),
                                     Text17(model.Minimum), Text17(model.Maximum)));
            model.Minimum = axis.Minimum();
            model.Maximum = axis.Maximum();
        }
        if (Bits(model.Increment) != Bits(axis.Increment()))
            return Fail(QStringLiteral("%1 axis increment %2, model %3")
                            .arg(QLatin1String(name), Text17(axis.Increment()), Text17(model.Increment)));
        return true;
    }

    bool Check(const QStringList &shown)
    {
        boxes += int(shown.size());
        if (!form_.isVisible())
            return Fail(QStringLiteral("the window is gone"));

        if (expectedBox_.isEmpty() && !shown.isEmpty())
            return Fail(QStringLiteral("unexpected box '%1'").arg(shown.join(u'|')));
        if (!expectedBox_.isEmpty()) {
            if (shown.size() != 1)
                return Fail(QStringLiteral("%1 boxes where one was due ('%2')").arg(shown.size()).arg(expectedBox_));
            if (expectedBox_ != u"*" && shown.front() != expectedBox_)
                return Fail(QStringLiteral("box '%1', model '%2'").arg(shown.front(), expectedBox_));
            if (shown.front().isEmpty())
                return Fail(QStringLiteral("an empty box"));
        }

        for (std::size_t i = 0; i < edits_.size(); ++i) {
            if (edits_[i]->text() != model_.Texts[i])
                return Fail(QStringLiteral("Edit%1 holds '%2', typed '%3'").arg(i + 1).arg(edits_[i]->text(), model_.Texts[i]));
        }

        if (!SameRange("bottom", model_.Bottom, form_.Chart1->BottomAxis())
            || !SameRange("left", model_.Left, form_.Chart1->LeftAxis()))
            return false;
        if (form_.Chart1->HasSavedView() != model_.Saved.has_value())
            return Fail(QStringLiteral("saved view %1, model %2").arg(form_.Chart1->HasSavedView()).arg(model_.Saved.has_value()));
        if (form_.Chart1->MouseState().State != ChartMouseState::Kind::Idle)
            return Fail(QStringLiteral("a drag is still under way"));

        const TLineSeries &series = *form_.Series1;
        if (series.Count() != model_.Points)
            return Fail(QStringLiteral("%1 points, model %2").arg(series.Count()).arg(model_.Points));
        if (model_.Points > 0) {
            if (Bits(series.X(0)) != Bits(model_.FirstX) || Bits(series.X(series.Count() - 1)) != Bits(model_.LastX))
                return Fail(QStringLiteral("points from %1 to %2, model %3 to %4")
                                .arg(Text17(series.X(0)), Text17(series.X(series.Count() - 1)), Text17(model_.FirstX),
                                     Text17(model_.LastX)));
            // the sine is computed on the vector unit, within 1 ulp of the correctly rounded one
            const double x = series.X(0);
            const double y = ReferenceSine(x);
            if (std::isnan(series.Y(0)) || UlpDistance(series.Y(0), y) > 1)
                return Fail(QStringLiteral("first point's y %1, sine %2").arg(Text17(series.Y(0)), Text17(y)));
        }

        // the paint the action asked for has run and returned; a chart the window has shrunk
        // away from is painted when it shows again
        if (form_.Chart1->RepaintPending() && !form_.Chart1->visibleRegion().isEmpty())
            return Fail(QStringLiteral("a repaint is still pending"));
        return true;
    }

    QRandomGenerator random_;
    TextMaker texts_;
    QChar separator_;
    int maxPoints_;
    BoxCatcher catcher_;
    TForm1 form_;
    std::array<QLineEdit *, 7> edits_{};
    Model model_;
    QString expectedBox_;
    bool approximateAxes_ = false;
    bool verbose_ = qEnvironmentVariableIsSet("SINPLOT_SESSION_VERBOSE");
};

}   // namespace

class tst_RandomSession : public QObject {
    Q_OBJECT

private slots:
    // the separators read from the system, as the program reads them at start-up
    void initTestCase() { RequireProgramStart(); }
    void session_data();
    void session();
};

void tst_RandomSession::session_data()
{
    QTest::addColumn<QChar>("decimal");   // null: the system's separators, as read at start-up
    QTest::addColumn<quint32>("seedOffset");
    QTest::newRow("decimal point")         << QChar(u'.') << 0u;
    QTest::newRow("decimal comma")         << QChar(u',') << 1u;
    QTest::newRow("the system's separators") << QChar() << 2u;
}

void tst_RandomSession::session()
{
    QFETCH(QChar, decimal);
    QFETCH(quint32, seedOffset);
    const SeparatorsGuard separators(decimal.isNull() ? CurrentSeparators()
                                                      : NumberSeparators{decimal, decimal == u'.' ? QChar(u',') : QChar(u'\u00a0')});
    decimal = CurrentSeparators().Decimal;

    bool seeded = false;
    const quint32 given = quint32(qEnvironmentVariableIntValue("SINPLOT_SESSION_SEED", &seeded));
    // each row walks its own sequence
    const quint32 seed = (seeded ? given : 20261222u) + seedOffset;
    const int count = EnvInt("SINPLOT_SESSION_ACTIONS", 2000);
    const int maxPoints = EnvInt("SINPLOT_SESSION_MAX_POINTS", 1'000'000);
    qInfo("seed %u, %d actions (replay: SINPLOT_SESSION_SEED=%u)", seed, count, seed);

    Session session(seed, decimal, maxPoints);
    QVERIFY(session.Exposed());
    for (int i = 0; i < count; ++i) {
        if (!session.Step()) {
            QString report = QStringLiteral("seed %1, action %2: %3\nlatest actions:\n").arg(seed).arg(session.actions).arg(session.failure);
            for (const QString &line : session.log)
                report += line + u'\n';
            QFAIL(qPrintable(report));
        }
    }
    qInfo("%d actions, %d error boxes closed, %lld points built, %d builds too long to replay skipped",
          session.actions, session.boxes, session.pointsBuilt, session.skippedBuilds);
}

QTEST_MAIN(tst_RandomSession)
#include "tst_random_session.moc"
