// Run by atspi_session.sh: what a listening screen reader is told when the chart changes.
#include "event_queue.h"
#include "program_locale.h"
#include "accessibility.h"
#include "chart_view.h"
#include "main_window.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <utility>

namespace {
// Counts the chart's description changes and announcements on their way to the bridge, and
// passes every event on, so the bridge keeps working as it would.
class DescriptionCounter {
public:
    explicit DescriptionCounter(QObject *chart)
    {
        chart_ = chart;
        changes_ = 0;
        announcements_ = 0;
        previous_ = QAccessible::installUpdateHandler(&DescriptionCounter::Handle);
    }
    ~DescriptionCounter() { QAccessible::installUpdateHandler(previous_); }
    DescriptionCounter(const DescriptionCounter &) = delete;
    DescriptionCounter &operator=(const DescriptionCounter &) = delete;

    // How many changes arrived since the last call.
    int TakeChanges() { return std::exchange(changes_, 0); }
    // How many announcements arrived since the last call.
    int TakeAnnouncements() { return std::exchange(announcements_, 0); }

private:
    static void Handle(QAccessibleEvent *event)
    {
        if (event->object() == chart_ && event->type() == QAccessible::DescriptionChanged)
            ++changes_;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (event->object() == chart_ && event->type() == QAccessible::Announcement)
            ++announcements_;
#else
        // the chart's notification shown
        if (event->type() == QAccessible::ObjectShow && event->object() && event->object()->parent() == chart_)
            ++announcements_;
#endif
    }

    static inline QObject *chart_ = nullptr;
    static inline int changes_ = 0;
    static inline int announcements_ = 0;
    QAccessible::UpdateHandler previous_ = nullptr;
};

bool Repainted(TChart &chart)
{
    return QTest::qWaitFor([&chart] { return !chart.RepaintPending(); });
}
}

class tst_Announcement : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void oncePerChangeNotPerPoint();
};

void tst_Announcement::initTestCase()
{
    InstallAccessibility();
    // the bridge learns of the screen reader from the accessibility bus, a moment after start;
    // under atspi_session.sh, which switched one on, its absence is a failure
    RequireProgramStart();
    if (QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
        return;
    if (qEnvironmentVariableIsSet("SINPLOT_ATSPI_SESSION"))
        QFAIL(qPrintable(QStringLiteral("waited 10 s for the accessibility bridge to see the screen reader "
                                        "switched on; QAccessible::isActive() stayed false (DBUS_SESSION_BUS_ADDRESS=%1)")
                             .arg(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"))));
    QSKIP("no screen reader is listening: run under atspi_session.sh");
}

void tst_Announcement::oncePerChangeNotPerPoint()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TChart &chart = *form.Chart1;
    QVERIFY(Repainted(chart));
    DescriptionCounter counter(&chart);
    // a repaint that changes nothing tells nothing
    chart.update();
    FlushEventQueue();
    QCOMPARE(counter.TakeChanges(), 0);

    // 1257 points, one change, one announcement
    form.Button2->click();
    QVERIFY(Repainted(chart));
    FlushEventQueue();
    QCOMPARE(counter.TakeChanges(), 1);
    QCOMPARE(counter.TakeAnnouncements(), 1);

    // the axes marked with the values they hold already: nothing changed, but the action is told
    form.Button1->click();
    chart.update();
    FlushEventQueue();
    QCOMPARE(counter.TakeChanges(), 0);
    QCOMPARE(counter.TakeAnnouncements(), 1);

    const QPoint centre = chart.PlotRect().center().toPoint();
    QTest::mousePress(&chart, Qt::LeftButton, {}, centre - QPoint(50, 50));
    QTest::mouseMove(&chart, centre + QPoint(50, 50));
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, centre + QPoint(50, 50));
    QVERIFY(Repainted(chart));
    FlushEventQueue();
    QCOMPARE(counter.TakeChanges(), 1);
    QCOMPARE(counter.TakeAnnouncements(), 1);

    // a scroll of many steps, each painted: one announcement, when it ends
    QTest::mousePress(&chart, Qt::RightButton, {}, centre);
    for (int step = 1; step <= 8; ++step) {
        QTest::mouseMove(&chart, centre + QPoint(4 * step, 2 * step));
        QVERIFY(Repainted(chart));
        FlushEventQueue();
    }
    QCOMPARE(counter.TakeAnnouncements(), 0);
    QTest::mouseRelease(&chart, Qt::RightButton, {}, centre + QPoint(32, 16));
    FlushEventQueue();
    QCOMPARE(counter.TakeAnnouncements(), 1);

    // a right press and release that moves nothing is no scroll
    QTest::mousePress(&chart, Qt::RightButton, {}, centre);
    QTest::mouseRelease(&chart, Qt::RightButton, {}, centre);
    FlushEventQueue();
    QCOMPARE(counter.TakeAnnouncements(), 0);

    // the undo, and one with nothing left to undo: each told once
    for (int undo = 0; undo < 2; ++undo) {
        QTest::mousePress(&chart, Qt::LeftButton, {}, centre + QPoint(50, 50));
        QTest::mouseMove(&chart, centre - QPoint(50, 50));
        QTest::mouseRelease(&chart, Qt::LeftButton, {}, centre - QPoint(50, 50));
        FlushEventQueue();
        QCOMPARE(counter.TakeAnnouncements(), 1);
    }
}

QTEST_MAIN(tst_Announcement)
#include "tst_announcement.moc"
