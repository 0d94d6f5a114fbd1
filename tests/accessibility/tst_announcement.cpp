// Run by atspi_session.sh: what a listening screen reader is told when the chart changes.
#include "chart_accessibility.h"
#include "program_locale.h"
#include "chart_view.h"
#include "main_window.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <utility>

namespace {
// Counts the chart's description changes on their way to the bridge, and passes every
// event on, so the bridge keeps working as it would.
class DescriptionCounter {
public:
    explicit DescriptionCounter(QObject *chart)
    {
        chart_ = chart;
        changes_ = 0;
        previous_ = QAccessible::installUpdateHandler(&DescriptionCounter::Handle);
    }
    ~DescriptionCounter() { QAccessible::installUpdateHandler(previous_); }
    DescriptionCounter(const DescriptionCounter &) = delete;
    DescriptionCounter &operator=(const DescriptionCounter &) = delete;

    // How many changes arrived since the last call.
    int TakeChanges() { return std::exchange(changes_, 0); }

private:
    static void Handle(QAccessibleEvent *event)
    {
        if (event->object() == chart_ && event->type() == QAccessible::DescriptionChanged)
            ++changes_;
    }

    static inline QObject *chart_ = nullptr;
    static inline int changes_ = 0;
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
    // as the program's entry point does
    InstallChartAccessibility();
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
    QTest::qWait(50);
    QCOMPARE(counter.TakeChanges(), 0);

    // 1257 points, one change
    form.Button2->click();
    QVERIFY(Repainted(chart));
    QTest::qWait(50);
    QCOMPARE(counter.TakeChanges(), 1);

    // the axes marked with the values they hold already
    form.Button1->click();
    chart.update();
    QTest::qWait(50);
    QCOMPARE(counter.TakeChanges(), 0);

    const QPoint centre = chart.PlotRect().center().toPoint();
    QTest::mousePress(&chart, Qt::LeftButton, {}, centre - QPoint(50, 50));
    QTest::mouseMove(&chart, centre + QPoint(50, 50));
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, centre + QPoint(50, 50));
    QVERIFY(Repainted(chart));
    QTest::qWait(50);
    QCOMPARE(counter.TakeChanges(), 1);
}

QTEST_MAIN(tst_Announcement)
#include "tst_announcement.moc"
