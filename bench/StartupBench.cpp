// Start-up under the offscreen platform: constructing the main window through FormCreate on an
// empty data folder (first start: the factory dictionary is installed) and on a filled one,
// and the reading of the stores that follows in its thread.

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ResourceReader.h"
#include "app/Startup.h"
#include "app/MainWindow.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "QuietAnswerer.h"
#include "Timings.h"

namespace {

struct TStartTimes {
    std::vector<double> window; // the main window made, FormCreate returned
    std::vector<double> loaded; // and its stores read in their thread
};

// Milliseconds of 15 constructions of the main window through FormCreate on a data folder
// prepared by setUp (called with the folder's path), and until its stores are read.
template <typename SetUp> TStartTimes StartUp(SetUp setUp) {
    TStartTimes ms;
    for (int run = 0; run < 15; ++run) {
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        setUp(home.path() + QStringLiteral("/Kalvora/"));
        QElapsedTimer timer;
        timer.start();
        {
            TMain main;
            main.FormCreate();
            ms.window.push_back(timer.nsecsElapsed() / 1e6);
            while (main.Data().IsLoading())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            ms.loaded.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    return ms;
}

void Print(const char *what, const TStartTimes &times, double target = 0) {
    PrintTimings((std::string(what) + ": window made").c_str(), times.window, target);
    PrintTimings((std::string(what) + ": stores read").c_str(), times.loaded);
}

void Write(const QString &file, const QByteArray &bytes) {
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    Startup::InitApplication();
    TQuietAnswerer answerer;
    Dialogs::SetAnswerer(&answerer);
    const QByteArray factory = Resource::TBinary(QStringLiteral("WB")).Bytes();
    const auto emptyFolder = [](const QString &) {};
    const auto withDictionary = [&](const QString &folder) {
        QDir().mkpath(folder);
        Write(folder + QStringLiteral("WB.KVWB"), factory);
    };
    // Without the dictionary's work: a dictionary file without words.
    const auto withoutDictionary = [&](const QString &folder) {
        QDir().mkpath(folder);
        Write(folder + QStringLiteral("WB.KVWB"), QByteArray(81, '#'));
    };
    StartUp(emptyFolder); // warm-up: fonts, styles
    Print("first start, empty data folder (factory installed)", StartUp(emptyFolder));
    Print("later start, factory dictionary in the folder", StartUp(withDictionary));
    Print("start without the dictionary's work", StartUp(withoutDictionary), 60);
    Dialogs::SetAnswerer(nullptr);
    return 0;
}
