#include "app_title.h"
#include "main_window.h"
#include "number_separators.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Not the display name: on X11 that would be appended to every window title.
    QCoreApplication::setApplicationName(ApplicationTitle(QCoreApplication::applicationFilePath()));
    RefreshSeparatorsFromSystem();
    TForm1 form;
    form.show();
    return app.exec();
}
