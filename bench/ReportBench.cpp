// The chart report as PDF: one chart (target 150 ms) and 1,000 charts in one file (target 20 s),
// drawn the way "kalvora --pdf" draws them.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "charts/NumeroskopRechnung.h"
#include "charts/Report.h"
#include "Timings.h"

namespace {

// Charts differ only in the index appended to the first name, so a 1,000-chart file holds 1,000
// distinct charts.
TNumeroskop Chart(int i) {
    TNumeroskop chart;
    chart.Vorname = FString(("Maximilian" + std::to_string(i)).c_str());
    chart.Nachname = FString("Mustermann");
    chart.Geburtsdatum = FString("29.02.1960");
    chart.Geburtszeit = FString("23:50");
    chart.Geburtsort = FString("Hamburg");
    chart.Wohnort = FString("Bonn");
    chart.AddOrUpdateTitle({FString("Beruf"), FString("Baecker"), TTitleType::Text});
    chart.AddOrUpdateTitle({FString("Hochzeit"), FString("12.06.1985"), TTitleType::Date});
    return chart;
}

// The time covers building the pages, including adding each chart, as well as rendering them, and
// is returned in milliseconds.
double PdfMs(const QString &file, int charts) {
    QElapsedTimer timer;
    timer.start();
    const TReport report;
    TChartPages pages(report);
    for (int i = 0; i < charts; ++i)
        pages.Add(Chart(i));
    {
        // The writer sits in its own block so that it is destroyed, finishing the PDF file, before
        // the timer is read.
        QPdfWriter writer(file);
        TReport::SetUpPage(writer);
        writer.setResolution(300);
        pages.Render(writer);
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bericht.pdf"));
    PdfMs(file, 1); // warm-up: fonts
    std::vector<double> one;
    for (int i = 0; i < 9; ++i)
        one.push_back(PdfMs(file, 1));
    PrintTimings("PDF of one chart", one, 150);
    // The 1,000-chart case runs once and writes over the same file path the single-chart runs
    // used.
    std::printf("%-52s %9.1f ms   (target 20000 ms, one run)\n", "PDF of 1,000 charts", PdfMs(file, 1000));
    return 0;
}
