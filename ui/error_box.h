#pragma once
// The error box, its text rule, and the one place that catches what leaves a handler.

#include <QString>

#include <utility>

class QWidget;

// The box's text: the message, with "." appended when its last character's code is above '.'.
QString ErrorBoxText(const QString &message);

// The standard error box: modal, critical icon, one OK button, the application's title as
// caption. Focus returns to the control that had it.
void ShowErrorBox(QWidget *window, const QString &message);

// The one place where every error leaving a handler ends up, as the event loop would show it.
// Qt supports no exception unwinding through its own frames, so handlers are run through this.
void ReportCurrentException(QWidget *window);

template <class Handler>
void RunReportingErrors(QWidget *window, Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ReportCurrentException(window);
    }
}
