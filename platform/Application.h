#pragma once

#include <QApplication>

// The event-loop boundary: an error escaping a handler is shown in the standard error box
// and the program goes on.
class TApplication final : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Qt's own German texts (qtbase_de) for its dialogs.
    static void LoadGermanTranslations();
    static void ShowException(const QString &message);
};
