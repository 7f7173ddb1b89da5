// Shows the spelling variants window and the calculation path of a chart in a real window, for
// a look under the shot tool (not a timing):
//   variants_window_shot varianten   the variants of "Jürgen Müller" toward 4, two proposals
//   variants_window_shot leer        the same window as it opens, no wish yet
//   variants_window_shot rechenweg   the path of the destiny number of 29.02.1960

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>
#include <QSpinBox>

#include "app/MainWindow.h"
#include "StartedMain.h"
#include "app/Startup.h"
#include "charts/FrmNamensvarianten.h"
#include "charts/FrmNumeroskop.h"
#include "charts/NumeroskopRechnung.h"
#include "platform/Application.h"
#include "util/Cp1252.h"

int main(int argc, char **argv) {
    TApplication app(argc, argv);
    Startup::InitApplication();
    const QString scene = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("varianten");
    TMain main;
    main.showMaximized();
    StartAndLoad(main);
    TNumeroskop chart;
    chart.Vorname = L1252("Jürgen");
    chart.Nachname = L1252("Müller");
    chart.Geburtsdatum = FString("29.02.1960");
    main.OpenNumeroskop(chart);
    QTimer::singleShot(800, &main, [&] {
        auto *editor = qobject_cast<TFrmNumeroskop *>(main.ActiveDocument());
        if (!editor)
            return;
        if (scene == QLatin1String("rechenweg")) {
            editor->ShowRechenweg(TNumeroskopRechnung::rowSchicksalszahl);
            return;
        }
        editor->ShowNamensvarianten(TNumeroskopRechnung::rowVornamen);
        TFrmNamensvarianten *variants = editor->Namensvarianten();
        if (scene == QLatin1String("leer"))
            return;
        variants->findChild<QSpinBox *>(QStringLiteral("spnZiel"))->setValue(4);
        auto *list = variants->findChild<QTreeWidget *>(QStringLiteral("lstVarianten"));
        for (int i = 0; i < 2 && i < list->topLevelItemCount(); ++i)
            list->topLevelItem(i)->setCheckState(TFrmNamensvarianten::colNr, Qt::Checked);
        auto *proposals = variants->findChild<QTreeWidget *>(QStringLiteral("lstVorschlaege"));
        if (proposals->topLevelItemCount() > 0)
            proposals->topLevelItem(0)->setText(TFrmNamensvarianten::slNote, QStringLiteral("klingt wie bisher"));
        if (list->topLevelItemCount() > 1)
            list->setCurrentItem(list->topLevelItem(1));
    });
    return app.exec();
}
