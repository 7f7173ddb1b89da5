// The yardstick of the start-up: a bare Qt window with an MDI area and a menu bar, started
// and reported as the program is under KALVORA_READY_PROBE (ready once its first exposure is
// painted).

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>

#include "app/ReadyProbe.h"

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QMdiArea);
    window.menuBar()->addMenu(QStringLiteral("&Datei"))->addAction(QStringLiteral("&Beenden"));
    new TReadyProbe(&window, false);
    window.showMaximized();
    return app.exec();
}
