// The program's entry: the application, the chart's accessibility, the window and the event loop.
#include "app_title.h"
#include "chart_accessibility.h"
#include "main_window.h"
#include "number_separators.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Not the display name: on X11 that would be appended to every window title.
    QCoreApplication::setApplicationName(ApplicationTitle(QCoreApplication::applicationFilePath()));
    // The window's application id on Wayland: the compositor finds the menu entry by it, for
    // the icon and for grouping the window with the entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.sinplot.Sinplot"));
    RefreshSeparatorsFromSystem();
    InstallChartAccessibility();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/io.github.sinplot.Sinplot.png")));
    TForm1 form;
    form.show();
    return app.exec();
}
