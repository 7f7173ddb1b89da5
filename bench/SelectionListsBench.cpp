// The selection lists under the offscreen platform: the dictionary browser with the 8,181
// factory words (open, shown and painted; a refill after a filter change; a sort) and the chart
// selection with 10,000 charts (open and refill). Median and worst of 9 runs.
// "selection_lists_bench WORDS": the dictionary browser over a generated store of WORDS words.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <functional>
#include <vector>

#include "Parts.h"
#include "QuietAnswerer.h"
#include "app/MainWindow.h"
#include "StartedMain.h"
#include "app/Startup.h"
#include "charts/NumeroskopList.h"
#include "charts/Numeroskopauswahl.h"
#include "dictionary/FrmOpenWB.h"
#include "dictionary/FrmWortEingabe.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/FilteredList.h"
#include "LargeWordStore.h"
#include "Timings.h"

namespace {

std::vector<double> NineRuns(const std::function<double()> &run) {
    std::vector<double> ms;
    for (int i = 0; i < 9; ++i)
        ms.push_back(run());
    return ms;
}

double Ms(QElapsedTimer &timer) {
    return timer.nsecsElapsed() / 1e6;
}

// Shown and painted once, as the user first sees it.
void Show(QWidget *window) {
    window->show();
    window->repaint();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    Startup::InitApplication();
    TQuietAnswerer answerer;
    Dialogs::SetAnswerer(&answerer);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    TMain main;
    StartAndLoad(main);
    TfrmWortEingabe entry(&main);
    const int words = argc > 1 ? std::atoi(argv[1]) : 0;
    if (words > 0) {
        const std::string bytes = LargeStore(SIZE_MAX, static_cast<size_t>(words));
        main.WoerterbuchStore().LoadFromText(FString(bytes.data(), static_cast<uint32_t>(bytes.size())));
    }
    const std::string count = std::to_string(main.WoerterbuchStore().Count());

    const auto openWB = NineRuns([&] {
        QElapsedTimer timer;
        timer.start();
        TFrmOpenWB browser(main, entry, &main);
        Show(&browser);
        return Ms(timer);
    });
    // The first open after a load sorts the words of the store; later ones find them sorted.
    const FString stored = main.WoerterbuchStore().SaveToText();
    const auto firstOpenWB = NineRuns([&] {
        main.WoerterbuchStore().LoadFromText(stored);
        QElapsedTimer timer;
        timer.start();
        TFrmOpenWB browser(main, entry, &main);
        Show(&browser);
        return Ms(timer);
    });
    TFrmOpenWB browser(main, entry, &main);
    Show(&browser);
    auto *browserList = Part<TFilteredList>(&browser, "ListView1");
    int toggle = 0;
    const auto refillWB = NineRuns([&] {
        // "4*" and "*" alternately in "Goldenes Dreieck", as typed; the timer's refill is timed.
        browserList->FilterBox(2)->setEditText(toggle++ % 2 ? QStringLiteral("*") : QStringLiteral("4*"));
        QElapsedTimer timer;
        timer.start();
        browser.FillList();
        browserList->View()->viewport()->repaint();
        return Ms(timer);
    });
    // Each kind on its own: every word shown (the view lays out every row), and a ninth of them
    // (every word tested against the filter).
    const auto refillEach = [&](const QString &filter) {
        browserList->FilterBox(2)->setEditText(filter);
        return NineRuns([&] {
            QElapsedTimer timer;
            timer.start();
            browser.FillList();
            browserList->View()->viewport()->repaint();
            return Ms(timer);
        });
    };
    const auto refillAll = refillEach(QStringLiteral("*"));
    const auto refillNinth = refillEach(QStringLiteral("4*"));
    browserList->FilterBox(2)->setEditText(QStringLiteral("*"));
    browser.FillList();
    // A word added and taken away again elsewhere, a row chosen: the browser follows the store.
    browserList->SelectRow(browserList->RowCount() / 2);
    int change = 0;
    const auto storeChangeWB = NineRuns([&] {
        QElapsedTimer timer;
        timer.start();
        if (change++ % 2)
            main.WoerterbuchStore().Remove(FString("Kalvorawort"));
        else
            main.WoerterbuchStore().Add(FString("Kalvorawort"));
        // What the browser's timer does once the change is done; then one paint.
        browser.SortByColumn(browserList->SortColumn());
        browserList->View()->viewport()->repaint();
        return Ms(timer);
    });
    int column = 0;
    const auto sortWB = NineRuns([&] {
        QElapsedTimer timer;
        timer.start();
        browser.SortByColumn(column++ % 4);
        browserList->View()->viewport()->repaint();
        return Ms(timer);
    });

    for (int i = 0; i < 10000; ++i) {
        TNumeroskop chart;
        chart.Vorname = FString(("Vorname" + std::to_string(i)).c_str());
        chart.Nachname = FString(("Nachname" + std::to_string(i % 977)).c_str());
        chart.Geburtsdatum = FString("29.02.1960");
        chart.Geburtsort = FString("Hamburg");
        chart.Wohnort = FString("Bonn");
        main.NumeroskopStore().Store(chart);
    }
    const auto openCharts = NineRuns([&] {
        QElapsedTimer timer;
        timer.start();
        TNumeroskopauswahl selection(main, &main);
        selection.LoadList(main.NumeroskopStore());
        Show(&selection);
        return Ms(timer);
    });
    TNumeroskopauswahl selection(main, &main);
    selection.LoadList(main.NumeroskopStore());
    Show(&selection);
    auto *selectionList = Part<TFilteredList>(&selection, "ListView1");
    const auto refillCharts = NineRuns([&] {
        selectionList->FilterBox(1)->setEditText(toggle++ % 2 ? QStringLiteral("*") : QStringLiteral("NACHNAME1*"));
        QElapsedTimer timer;
        timer.start();
        selectionList->Refill();
        selectionList->View()->viewport()->repaint();
        return Ms(timer);
    });

    const std::string opens = "dictionary browser opens, " + count + " words shown";
    PrintTimings(opens.c_str(), openWB, 150);
    PrintTimings("  the first open after a load", firstOpenWB, 150);
    PrintTimings("dictionary browser refill after a filter change", refillWB, 30);
    PrintTimings("  refill, every word shown", refillAll, 30);
    PrintTimings("  refill, \"4*\" in Goldenes Dreieck", refillNinth, 30);
    PrintTimings("dictionary browser refill after a store change", storeChangeWB, 30);
    PrintTimings("dictionary browser sort", sortWB, 30);
    PrintTimings("chart selection opens, 10,000 charts", openCharts, 150);
    PrintTimings("chart selection refill after a filter change", refillCharts, 30);
    Dialogs::SetAnswerer(nullptr);
    return 0;
}
