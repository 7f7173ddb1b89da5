#include "app/Startup.h"

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QResource>

#include "platform/Look.h"
#include "platform/Application.h"

static void InitKalvoraResources() {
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
    QApplication::setWindowIcon(QIcon(QPixmap(QStringLiteral(":/KALVORA/BILDER/ICON"), "PNG")));
}

} // namespace Startup
