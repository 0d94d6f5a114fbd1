// From the start of a process to the first painted frame of the window, against a minimal
// window with the same controls and a plain widget in the chart's place. Each figure is the
// median over fresh processes of this program, started with a child option.
#include "bench_figures.h"

#include "accessibility.h"
#include "main_window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

long long MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

// Reports the moment the watched widget has finished its first paint.
class FirstPaintWatcher : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::printf("%lld\n", MonotonicNs());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

QWidget *FloorWindow()
{
    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("График функции."));
    window->setGeometry(200, 108, 544, 375);
    const char *captions[] = {"Xmin =", "Xmax =", "Ymin =", "Ymax =", "Шаг разметки X =", "Шаг разметки Y =",
                              "Шаг расчета ="};
    for (int i = 0; i < 7; ++i) {
        auto *label = new QLabel(QString::fromUtf8(captions[i]), window);
        label->setGeometry(0, 32 + 40 * i, 91, 13);
        auto *edit = new QLineEdit(window);
        edit->setGeometry(96, 24 + 40 * i, 73, 21);
    }
    (new QPushButton(QStringLiteral("Разметить оси."), window))->setGeometry(80, 312, 137, 25);
    (new QPushButton(QStringLiteral("Построить график."), window))->setGeometry(240, 312, 145, 25);
    auto *chartPlace = new QWidget(window);
    chartPlace->setObjectName(QStringLiteral("Chart1"));
    chartPlace->setGeometry(184, 16, 297, 257);
    return window;
}

int RunChild(bool floor, int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    (void)argc;
    QApplication app(qtArgc, argv);
    // the program's window as its entry point makes it
    if (!floor)
        InstallAccessibility();
    QWidget *window = floor ? FloorWindow() : new TForm1;
    FirstPaintWatcher watcher;
    QWidget *chart = window->findChild<QWidget *>(QStringLiteral("Chart1"));
    (chart ? chart : window)->installEventFilter(&watcher);
    window->show();
    const int code = app.exec();
    delete window;
    return code;
}

// One start of a child process, to the moment it reports its first painted frame; 0 on failure.
double StartupNs(const char *selfPath, const char *mode)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string option = std::string("--startup-child=") + mode;
    char *childArgv[] = {const_cast<char *>(selfPath), option.data(), nullptr};
    pid_t pid = 0;
    const long long start = MonotonicNs();
    const int spawned = posix_spawn(&pid, selfPath, &actions, nullptr, childArgv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return 0;
    }
    char buffer[64] = {};
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer - 1);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got > 0 ? static_cast<double>(std::atoll(buffer) - start) : 0;
}

double Median(std::vector<double> samples)
{
    std::erase(samples, 0.0);
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

bool RunStartupChildIfAsked(int argc, char **argv, int &exitCode)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--startup-child=form") == 0 || std::strcmp(argv[i], "--startup-child=floor") == 0) {
            exitCode = RunChild(std::strcmp(argv[i], "--startup-child=floor") == 0, argc, argv);
            return true;
        }
    }
    return false;
}

void MeasureStartup(const char *selfPath)
{
    constexpr int Runs = 31;
    // Floor and form take turns, so that a burst of load elsewhere on the machine falls on both
    // alike; the first pair only warms the caches.
    StartupNs(selfPath, "floor");
    StartupNs(selfPath, "form");
    std::vector<double> floor;
    std::vector<double> form;
    for (int i = 0; i < Runs; ++i) {
        floor.push_back(StartupNs(selfPath, "floor"));
        form.push_back(StartupNs(selfPath, "form"));
    }
    RecordFigure("StartupFloor", Median(floor), "ns");
    RecordFigure("StartupForm", Median(form), "ns");
}
