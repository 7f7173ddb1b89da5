/*
 * A QApplication whose notify catches exceptions that escape any event handler and shows them
 * through Dialogs::ShowError over the active window. It also installs Qt's German dialog texts.
 */
#include "platform/Application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/Dialogs.h"
#include "platform/Error.h"

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

void TApplication::ShowException(const QString &message) {
    QString text = message;
    // A message that is not empty and does not already end in "." or "!" gets a period, so "Datei
    // fehlt" becomes "Datei fehlt.".
    if (!text.isEmpty() && !text.endsWith(u'.') && !text.endsWith(u'!'))
        text += u'.';
    Dialogs::ShowError(activeWindow(), text);
}

bool TApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const EKalvora &e) {
        ShowException(e.Message());
    } catch (const std::exception &e) {
        ShowException(QString::fromUtf8(e.what()));
    }
    // After a caught error the event counts as not handled, and the event loop carries on.
    return false;
}

void TApplication::LoadGermanTranslations() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The translator is parented to qApp so it lives as long as the application, and it is deleted
    // if loading fails.
    auto *translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
