#include "error_box.h"

QString ErrorBoxText(const QString &message) { return message; }
void ShowErrorBox(QWidget *, const QString &) {}
void ReportCurrentException(QWidget *) {}
