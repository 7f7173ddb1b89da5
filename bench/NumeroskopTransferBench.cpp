// The export and import of 10,000 charts through the menu "Numeroskop" under the offscreen
// platform, as CSV and as JSON: the export from the command to the written file, the import
// from the command through its preview ("Übernehmen") to the saved chart file of an empty data
// folder. Checks that the chart file comes back byte for byte; median and worst of 5 runs
// (target: each within 2 s).

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/MainWindow.h"
#include "StartedMain.h"
#include "app/Startup.h"
#include "charts/NumeroskopList.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "util/Cp1252.h"
#include "Timings.h"

namespace {

// Gives the file the bench chose and confirms the import's preview as the user does.
class TTransferAnswerer final : public Dialogs::Answerer {
public:
    QString file;
    int Message(const Dialogs::MessageRequest &r) override { return r.defaultButton ? r.defaultButton : Dialogs::Ok; }
    QStringList Files(const Dialogs::FileRequest &) override { return {file}; }
    bool Print(QPrinter *) override { return false; }
    std::optional<QString> Input(const QString &, const QString &, const QString &) override { return {}; }
    int Exec(QDialog *dialog) override {
        dialog->show();
        QApplication::processEvents();
        dialog->findChild<QPushButton *>(QStringLiteral("btnUebernehmen"))->click();
        return dialog->result();
    }
    bool Preview(QPrinter *, const std::function<void(QPrinter *)> &) override { return false; }
};

TNumeroskop Chart(int i) {
    static const char *const kFirst[] = {"Jürgen", "Anna Lena", "Ömer", "Max", "Zoë", "Björn"};
    TNumeroskop chart;
    chart.Vorname = L1252(kFirst[i % 6]);
    chart.Nachname = L1252("Müller");
    chart.Nachname += FString(std::to_string(i).c_str());
    chart.Geburtsdatum = FString("29.02.1960");
    chart.Geburtszeit = FString(i % 2 ? "23:50" : ":");
    chart.Geburtsort = L1252("Köln");
    chart.Praegeort = FString("Bonn");
    chart.Wohnort = L1252("Düsseldorf");
    for (int t = 0; t < i % 4; ++t)
        chart.AddOrUpdateTitle(
            {FString(("Titel" + std::to_string(t)).c_str()), FString("12.06.1985"), TTitleType::Date});
    return chart;
}

double Run(TMain &main, const char *action) {
    QElapsedTimer timer;
    timer.start();
    main.findChild<QAction *>(QString::fromLatin1(action))->trigger();
    QApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    Startup::InitApplication();
    TTransferAnswerer answerer;
    Dialogs::SetAnswerer(&answerer);
    QTemporaryDir home, other;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    TMain main;
    StartAndLoad(main);
    for (int i = 0; i < 10000; ++i)
        main.NumeroskopStore().Store(Chart(i));
    main.NumeroskopStore().Save();
    const QByteArray original = [&] {
        QFile f(home.path() + QStringLiteral("/Kalvora/Numeroskope.kvsk"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    qputenv("XDG_DATA_HOME", other.path().toLocal8Bit());
    TMain fresh;
    StartAndLoad(fresh);
    const QString freshFile = other.path() + QStringLiteral("/Kalvora/Numeroskope.kvsk");

    for (const char *suffix : {"csv", "json"}) {
        answerer.file = home.path() + QStringLiteral("/alle.") + QString::fromLatin1(suffix);
        std::vector<double> exports, imports;
        bool same = true;
        for (int run = 0; run < 5; ++run) {
            QFile::remove(answerer.file);
            exports.push_back(Run(main, "actNumeroskopeExportieren"));
            fresh.NumeroskopStore().Clear();
            QFile::remove(freshFile);
            imports.push_back(Run(fresh, "actNumeroskopeImportieren"));
            QFile f(freshFile);
            same = same && f.open(QIODevice::ReadOnly) && f.readAll() == original;
        }
        std::printf("%s: %lld bytes, the chart file comes back byte for byte: %s\n", suffix,
                    static_cast<long long>(QFile(answerer.file).size()), same ? "yes" : "NO");
        PrintTimings((std::string("export of 10,000 charts as ") + suffix).c_str(), exports, 2000);
        PrintTimings((std::string("import of 10,000 charts from ") + suffix + ", preview, save").c_str(), imports,
                     2000);
    }
    // A list of 100,000 rows, every other one without a surname: the preview with 50,000
    // charts and 50,000 named rows, confirmed.
    answerer.file = home.path() + QStringLiteral("/gross.csv");
    {
        QFile big(answerer.file);
        big.open(QIODevice::WriteOnly);
        big.write("Vornamen;Nachname;Geburtsdatum;Geburtsort;Wohnort\n");
        for (int i = 0; i < 100000; ++i)
            big.write(QStringLiteral("Anna;%1;01.02.1970;Bonn;K\u00f6ln\n")
                          .arg(i % 2 ? QStringLiteral("Berg") + QString::number(i) : QString())
                          .toUtf8());
    }
    std::vector<double> large;
    for (int run = 0; run < 3; ++run) {
        fresh.NumeroskopStore().Clear();
        QFile::remove(freshFile);
        large.push_back(Run(fresh, "actNumeroskopeImportieren"));
    }
    std::printf("100,000 rows: %d charts stored\n", fresh.NumeroskopStore().Count());
    PrintTimings("import of 100,000 rows (50,000 bad), preview, save", large);
    Dialogs::SetAnswerer(nullptr);
    return 0;
}
