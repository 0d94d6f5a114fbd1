// The chart's accessible interface: its name, its description, the event of a changed
// description, and the announcement of each action's outcome.
#include "chart_accessibility.h"

#include "axis_labels.h"
#include "chart_view.h"
#include "plot_settings.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString LabelText(double value, NumberSeparators separators)
{
    return FormatAxisLabel(value, separators.Decimal, separators.Thousands);
}

// The label format keeps three decimals. A step it cannot show exactly (0.0002 would read as
// "0", 0.0025 as "0,003") is read out in full, as the fields write numbers.
QString StepText(double step, NumberSeparators separators)
{
    const double shown = std::round(step * 1000) / 1000;
    if (std::isfinite(step) && std::abs(shown - step) > 1e-9 * std::abs(step))
        return FormatNumber(step, separators.Decimal);
    return LabelText(step, separators);
}

QString AxisSentence(const QString &axisName, const TShownAxis &axis, NumberSeparators separators)
{
    QString labels;
    if (axis.LabelCount == 0)
        labels = u"подписей нет"_s;
    else if (axis.Range.Minimum == axis.Range.Maximum)
        labels = u"одна подпись"_s;
    else
        labels = u"шаг подписей "_s + StepText(axis.LabelStep, separators);
    // a semicolon, as a comma may be the decimal separator
    return u"Ось %1: от %2 до %3; %4."_s.arg(axisName, LabelText(axis.Range.Minimum, separators),
                                               LabelText(axis.Range.Maximum, separators), labels);
}

// Whether the label's three decimals move the value by more than a hundredth of the span.
bool BlurredByLabel(double value, double span)
{
    // from 2^52 up a double has no fraction to round (and a thousand times it may overflow)
    if (!(std::abs(value) < 0x1p52))
        return false;
    return std::abs(std::round(value * 1000) / 1000 - value) > span / 100;
}

// "от -6,283 до 6,283": the ends as the labels show them, or both in full, as the fields
// write numbers, where three decimals would blur a narrow span ("от 0 до 0").
QString SpanText(const TRange &range, NumberSeparators separators)
{
    const double span = range.Maximum - range.Minimum;
    if (std::isfinite(span) && (BlurredByLabel(range.Minimum, span) || BlurredByLabel(range.Maximum, span)))
        return u"от %1 до %2"_s.arg(FormatNumber(range.Minimum, separators.Decimal),
                                    FormatNumber(range.Maximum, separators.Decimal));
    return u"от %1 до %2"_s.arg(LabelText(range.Minimum, separators), LabelText(range.Maximum, separators));
}

// "X от -6,283 до 6,283; Y от -1,5 до 1,5." A semicolon between the axes, as a comma may be
// the decimal separator.
QString RangesSentence(const ChartDescriptionFacts &facts, NumberSeparators separators)
{
    return u"X %1; Y %2."_s.arg(SpanText(facts.Bottom.Range, separators), SpanText(facts.Left.Range, separators));
}

QString CurrentDescription(const TChart &chart)
{
    return ChartDescription(DescribedFacts(chart), CurrentSeparators());
}

// Where Qt has no announcement event (before 6.8), Orca and the tools of its time speak a
// notification when it is shown, whichever control has the focus; this one is an empty child
// of the chart, of no size, so nothing is seen of it and it takes neither the focus nor the
// mouse.
class TChartNotification : public QWidget {
    Q_OBJECT

public:
    explicit TChartNotification(QWidget *chart) : QWidget(chart)
    {
        setObjectName(u"ChartNotification"_s);
        setGeometry(0, 0, 0, 0);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
};

// The outcome of the last action, waiting for the event loop, and its announcement.
class TChartAnnouncer {
public:
    explicit TChartAnnouncer(TChart &chart) : chart_(chart) {}

    void Queue(ChartOutcome outcome)
    {
        const bool queued = pending_.has_value();
        pending_ = outcome;
        if (!queued)
            QMetaObject::invokeMethod(&context_, [this] { Announce(); }, Qt::QueuedConnection);
    }

private:
    void Announce()
    {
        const ChartOutcome outcome = *std::exchange(pending_, std::nullopt);
        if (!QAccessible::isActive())
            return;
        const QString text = ChartAnnouncement(outcome, DescribedFacts(chart_), CurrentSeparators());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QAccessibleAnnouncementEvent event(&chart_, text);
        event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
        QAccessible::updateAccessibility(&event);
#else
        if (!notification_)
            notification_ = new TChartNotification(&chart_);
        // shown again for each announcement: the showing is what a screen reader speaks
        notification_->hide();
        notification_->setAccessibleName(text);
        notification_->show();
#endif
    }

    TChart &chart_;
    QObject context_;   // a queued announcement ends with the announcer
    std::optional<ChartOutcome> pending_;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QPointer<TChartNotification> notification_;   // a child of the chart, which deletes it
#endif
};

class TChartAccessible : public QAccessibleWidget {
public:
    explicit TChartAccessible(TChart *chart)
        : QAccessibleWidget(chart, QAccessible::Chart), announced_(CurrentDescription(*chart)), announcer_(*chart)
    {
        QObject::connect(chart, &TChart::Changed, &context_, [this] { QueueDescriptionChange(); });
        QObject::connect(chart, &TChart::Dragged, &context_, [this](ChartOutcome outcome) { Announce(outcome); });
    }

    QString text(QAccessible::Text kind) const override
    {
        const auto &chart = static_cast<const TChart &>(*widget());
        switch (kind) {
        case QAccessible::Name:
            return chart.accessibleName().isEmpty() ? ChartAccessibleName(chart.Title()) : chart.accessibleName();
        case QAccessible::Description:
            return CurrentDescription(chart);
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    void Announce(ChartOutcome outcome)
    {
        if (QAccessible::isActive())
            announcer_.Queue(outcome);
    }

private:
    // A handler changes the chart many times over; the description is compared once control
    // is back in the event loop, so a listening tool hears only the outcome.
    void QueueDescriptionChange()
    {
        if (descriptionChangeQueued_)
            return;
        descriptionChangeQueued_ = true;
        QMetaObject::invokeMethod(&context_, [this] { TellIfDescriptionChanged(); }, Qt::QueuedConnection);
    }

    void TellIfDescriptionChanged()
    {
        descriptionChangeQueued_ = false;
        if (!QAccessible::isActive())
            return;
        QString current = CurrentDescription(static_cast<const TChart &>(*widget()));
        if (current == announced_)
            return;
        announced_ = std::move(current);
        QAccessibleEvent event(widget(), QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }

    QString announced_;   // the description assistive tools were last told of
    bool descriptionChangeQueued_ = false;
    TChartAnnouncer announcer_;
    QObject context_;   // the connections and a queued comparison end with the interface
};

} // namespace

QString ChartAccessibleName(const QString &title)
{
    return title.isEmpty() ? u"График"_s : u"График "_s + title;
}

QString ChartDescription(const ChartDescriptionFacts &facts, NumberSeparators separators)
{
    QStringList sentences;
    if (!facts.Title.isEmpty())
        sentences << u"Заголовок: %1."_s.arg(facts.Title);
    sentences << AxisSentence(u"X"_s, facts.Bottom, separators) << AxisSentence(u"Y"_s, facts.Left, separators);
    sentences << u"Точек: %1."_s.arg(LabelText(double(facts.PointCount), separators));
    sentences << (facts.CanUndo ? u"Увеличение можно отменить."_s : u"Нечего отменять."_s);
    return sentences.join(u' ');
}

ChartDescriptionFacts DescribedFacts(const TChart &chart)
{
    const TChart::AxesView axes = chart.ShownAxes();
    qint64 points = 0;
    TRange pointsX{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const TLineSeries *series : chart.Series()) {
        points += series->Count();
        if (series->Count() == 0)
            continue;
        const TRange extent = series->XExtent();
        pointsX = {std::min(pointsX.Minimum, extent.Minimum), std::max(pointsX.Maximum, extent.Maximum)};
    }
    if (points == 0)
        pointsX = {};
    return {chart.Title(), axes.Bottom, axes.Left, points, chart.HasSavedView(), pointsX};
}

QString ChartAnnouncement(ChartOutcome outcome, const ChartDescriptionFacts &facts, NumberSeparators separators)
{
    switch (outcome) {
    case ChartOutcome::Built:
        if (facts.PointCount == 0)
            return u"График построен: точек нет."_s;
        return u"График построен: точек %1; x %2."_s.arg(LabelText(double(facts.PointCount), separators),
                                                          SpanText(facts.PointsX, separators));
    case ChartOutcome::AxesMarked: return u"Оси размечены: "_s + RangesSentence(facts, separators);
    case ChartOutcome::Zoomed: return u"Увеличено: "_s + RangesSentence(facts, separators);
    case ChartOutcome::Scrolled: return u"Сдвинуто: "_s + RangesSentence(facts, separators);
    case ChartOutcome::Undone: return u"Увеличение отменено: "_s + RangesSentence(facts, separators);
    case ChartOutcome::NothingToUndo: return u"Нечего отменять."_s;
    }
    return {};
}

void AnnounceChartOutcome(TChart &chart, ChartOutcome outcome)
{
    if (!QAccessible::isActive())
        return;
    // null where another factory, installed later, answered for the chart
    if (auto *interface = dynamic_cast<TChartAccessible *>(QAccessible::queryAccessibleInterface(&chart)))
        interface->Announce(outcome);
}

QAccessibleInterface *ChartAccessibleFactory(const QString &, QObject *object)
{
    if (auto *chart = qobject_cast<TChart *>(object))
        return new TChartAccessible(chart);
    if (auto *notification = qobject_cast<TChartNotification *>(object))
        return new QAccessibleWidget(notification, QAccessible::Notification);
    return nullptr;
}

#include "chart_accessibility.moc"
