#include <QMessageBox>
#include <QStringList>
#include <cstdlib>

#include "app/CommandLine.h"
#include "app/Startup.h"
#include "app/MainWindow.h"
#include "app/ReadyProbe.h"
#include "platform/Application.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/SingleInstance.h"

int main(int argc, char **argv) {
    // A wrong command line ends with its message before a window (and a screen) is needed.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<int> exitCode = CommandLine::CheckArguments(arguments))
        return *exitCode;
    // Work without a window needs no screen, also where there is none.
    if (CommandLine::WantsNoWindow(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    Startup::InitApplication();
    QString backup;
    if (const std::optional<int> exitCode = CommandLine::Run(QCoreApplication::arguments(), &backup))
        return *exitCode;
    // Two programs saving the same files would overwrite each other's changes.
    TSingleInstance instance(Folders::DataFolder());
    if (const std::optional<int> exitCode = Startup::ClaimDataFolder(instance, backup))
        return *exitCode;
    std::unique_ptr<TMain> main;
    try {
        main = std::make_unique<TMain>();
    } catch (const EKalvora &e) {
        // A missing resource ends the program before its window is shown.
        TApplication::ShowException(e.Message());
        return 0;
    }
    main->ListenTo(instance);
    // For the start-up measurement: when the window first shows its content, and when the
    // stores are read (on a first start that is after the message about the new dictionary).
    if (qEnvironmentVariableIsSet("KALVORA_READY_PROBE")) {
        auto *probe = new TReadyProbe(main.get(), true);
        QObject::connect(&main->Data(), &TDatenordner::loaded, probe, &TReadyProbe::Loaded, Qt::QueuedConnection);
    }
    main->showMaximized();
    main->FormCreate();
    // Started for a backup (a double click on it): asked once the window runs, after what the
    // start has to say.
    if (!backup.isEmpty())
        main->RequestRestore(backup);
    return app.exec();
}
