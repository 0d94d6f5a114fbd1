#include "app_title.h"

QString ApplicationTitle(const QString &executablePath) { return executablePath; }
