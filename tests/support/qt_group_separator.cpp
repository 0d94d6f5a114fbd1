// Prints, in UTF-8, the group separator Qt's locale data gives the locale the environment
// names, for the shell tests: the spelling of some locales' separators differs between Qt
// releases.
#include <QCoreApplication>
#include <QLocale>

#include <cstdio>

int main(int argc, char **argv)
{
    const QCoreApplication application(argc, argv);
    const QByteArray text = QLocale::system().groupSeparator().toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return 0;
}
