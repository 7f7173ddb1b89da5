/*
 * Prepares the Qt application and then decides whether this process may own the data folder.
 * InitApplication links the embedded resources in, sets names, font substitutions, translations
 * and the window icon; main calls it once the application object exists. ClaimDataFolder relies on
 * TSingleInstance to take the folder, to report why it cannot, or to hand the request to the
 * program already running.
 */
#include "app/Startup.h"

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QResource>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Look.h"
#include "platform/SingleInstance.h"

static void InitKalvoraResources() {
    // Q_INIT_RESOURCE expands to a call of a global function, so it sits in this helper at global
    // scope rather than inside namespace Startup.
    Q_INIT_RESOURCE(kalvora);
}

namespace Startup {

void InitApplication() {
    InitKalvoraResources();
    QCoreApplication::setApplicationName(QStringLiteral("Kalvora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kalvora"));
    // The fonts of the program's design, with free look-alikes where they are missing.
    QFont::insertSubstitutions(Look::FontFamily(), {QStringLiteral("Fira Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Segoe UI"),
                               {QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    TApplication::LoadGermanTranslations();
    // The icon is read from the embedded resources, so InitKalvoraResources has to run before this
    // line or the pixmap is null.
    QApplication::setWindowIcon(QIcon(QPixmap(QStringLiteral(":/KALVORA/BILDER/ICON"), "PNG")));
}

std::optional<int> ClaimDataFolder(TSingleInstance &instance, const QString &backupToRestore) {
    // nullopt means this process now owns the folder and start-up goes on.
    if (instance.Acquire())
        return std::nullopt;
    // A non-empty problem means the folder itself cannot be used, not that another program holds
    // it; the process then ends with 1.
    if (const QString problem = instance.FolderProblem(); !problem.isEmpty()) {
        Dialogs::ShowError(nullptr,
                           problem + QStringLiteral("\n\nOhne diesen Ordner kann Kalvora nichts speichern und wird "
                                                    "deshalb beendet."));
        return 1;
    }
    // Another program holds the folder: it is asked to come forward and take the backup, the user
    // is told only when that request fails, and either way this process ends with 0.
    if (!instance.AskRunningToShow(backupToRestore))
        Dialogs::Message(nullptr,
                         QStringLiteral("Kalvora läuft bereits. Bitte arbeiten Sie im geöffneten Fenster weiter."),
                         QStringLiteral("Kalvora"), Dialogs::Icon::Information, Dialogs::Ok, Dialogs::Ok);
    return 0;
}

} // namespace Startup
