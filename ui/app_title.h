#pragma once
// The application's title, taken from the executable's name.

#include <QString>

// The application's title from its executable's path: the file name without the folder, cut
// at the first ".", every letter after the first lowered.
QString ApplicationTitle(const QString &executablePath);
