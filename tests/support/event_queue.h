#pragma once
// What a test checks after an action, once the action's events have all been delivered.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// Delivers every event waiting in this thread, the window system's and the posted ones, and
// the ones they post in turn, until a round delivers none. Before a check that something did
// not happen it says for certain that nothing queued is left to make it happen, where a wait
// of a fixed time would only make a fault less likely to show.
inline void FlushEventQueue()
{
    // counts the events a round delivers: every event sent in this thread passes the
    // application's filters
    class TDeliveries : public QObject {
    public:
        int Count = 0;
        bool eventFilter(QObject *, QEvent *) override
        {
            ++Count;
            return false;
        }
    } deliveries;
    QCoreApplication::instance()->installEventFilter(&deliveries);
    do {
        deliveries.Count = 0;
        QCoreApplication::processEvents();
        // processEvents delivers only the events posted before it started
        QCoreApplication::sendPostedEvents();
    } while (deliveries.Count > 0);
    QCoreApplication::instance()->removeEventFilter(&deliveries);
}
