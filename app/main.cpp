// The program's entry: the application, its accessibility, the window and the event loop.
#include "accessibility.h"
#include "app_title.h"
#include "main_window.h"
#include "number_separators.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>

// Under AddressSanitizer, a process ended early still gets its leak check.
#if defined(__SANITIZE_ADDRESS__)
#define SINPLOT_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SINPLOT_LEAK_CHECK 1
#endif
#endif
#ifdef SINPLOT_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {
// Qt's Wayland client may deadlock while it closes its connection: its event thread waits in
// wl_display_read_events for a second reader that has gone, and the window is closed while the
// process stays for good. Seen with Qt 6.4 and again with 6.8 under load, so no release is
// trusted with it. Once the window and everything of ours is gone, nothing is left to the
// teardown that the compositor does not do itself when a client disconnects.
bool PlatformTeardownMayHang()
{
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

[[noreturn]] void EndNow(int code)
{
    std::fflush(nullptr);
#ifdef SINPLOT_LEAK_CHECK
    // the leak check a normal exit would run; a leak still fails the run
    __lsan_do_leak_check();
#endif
    std::_Exit(code);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Not the display name: on X11 that would be appended to every window title.
    QCoreApplication::setApplicationName(ApplicationTitle(QCoreApplication::applicationFilePath()));
    // The window's application id on Wayland: the compositor finds the menu entry by it, for
    // the icon and for grouping the window with the entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.sinplot.Sinplot"));
    RefreshSeparatorsFromSystem();
    InstallAccessibility();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/io.github.sinplot.Sinplot.png")));
    int code = 0;
    {
        TForm1 form;
        form.show();
        code = app.exec();
    }
    if (PlatformTeardownMayHang())
        EndNow(code);
    return code;
}
