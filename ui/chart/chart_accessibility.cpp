// The chart's accessible interface: its name, its description, and the announcement of a
// changed description.
#include "chart_accessibility.h"

#include "axis_labels.h"
#include "chart_view.h"
#include "plot_settings.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <cmath>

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

QString CurrentDescription(const TChart &chart)
{
    return ChartDescription(DescribedFacts(chart), CurrentSeparators());
}

class TChartAccessible : public QAccessibleWidget {
public:
    explicit TChartAccessible(TChart *chart)
        : QAccessibleWidget(chart, QAccessible::Chart), announced_(CurrentDescription(*chart))
    {
        QObject::connect(chart, &TChart::Changed, &context_, [this] { QueueAnnouncement(); });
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

private:
    // A handler changes the chart many times over; the description is compared once control
    // is back in the event loop, so a listening tool hears only the outcome.
    void QueueAnnouncement()
    {
        if (announcementQueued_)
            return;
        announcementQueued_ = true;
        QMetaObject::invokeMethod(&context_, [this] { AnnounceIfChanged(); }, Qt::QueuedConnection);
    }

    void AnnounceIfChanged()
    {
        announcementQueued_ = false;
        if (!QAccessible::isActive())
            return;
        QString current = CurrentDescription(static_cast<const TChart &>(*widget()));
        if (current == announced_)
            return;
        announced_ = std::move(current);
        QAccessibleEvent event(widget(), QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }

    QObject context_;   // the connection and a queued announcement end with the interface
    QString announced_;
    bool announcementQueued_ = false;
};

QAccessibleInterface *ChartAccessibleFactory(const QString &, QObject *object)
{
    if (auto *chart = qobject_cast<TChart *>(object))
        return new TChartAccessible(chart);
    return nullptr;
}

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
    for (const TLineSeries *series : chart.Series())
        points += series->Count();
    return {chart.Title(), axes.Bottom, axes.Left, points, chart.HasSavedView()};
}

void InstallChartAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(ChartAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
