// The yardstick of the start-up: a bare Qt window with an MDI area and a menu bar, started
// and reported as the program is under KALVORA_READY_PROBE.

#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QMdiArea);
    window.menuBar()->addMenu(QStringLiteral("&Datei"))->addAction(QStringLiteral("&Beenden"));
    window.showMaximized();
    QTimer::singleShot(0, &app, [] {
        std::printf("ready %lld\n", static_cast<long long>(QDeadlineTimer::current().deadlineNSecs()));
        std::fflush(stdout);
        std::_Exit(0);
    });
    return app.exec();
}
