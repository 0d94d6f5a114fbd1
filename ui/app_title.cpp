// The application's title from the executable's path.
#include "app_title.h"

QString ApplicationTitle(const QString &executablePath)
{
    QString name = executablePath.mid(executablePath.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    // The first character is one code point, which may take two UTF-16 units.
    const qsizetype firstLength = name.front().isHighSurrogate() && name.size() > 1 && name.at(1).isLowSurrogate() ? 2 : 1;
    return name.left(firstLength) + name.mid(firstLength).toLower();
}
