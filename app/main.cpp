#include <QMessageBox>

#include "app/Startup.h"
#include "app/_main.h"
#include "platform/Application.h"
#include "platform/Error.h"

int main(int argc, char **argv) {
    TApplication app(argc, argv);
    Startup::InitApplication();
    std::unique_ptr<TMain> main;
    try {
        main = std::make_unique<TMain>();
    } catch (const EKalvora &e) {
        // A missing resource ends the program before its window is shown.
        TApplication::ShowException(e.Message());
        return 0;
    }
    main->showMaximized();
    main->FormCreate();
    return app.exec();
}
