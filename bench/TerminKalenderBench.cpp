// Timed driver for the month calendar of the date search under the offscreen platform: one
// month painted (42 places, each day's numbers computed and drawn) at the size it has in the
// window at 1600x1000 and at a large size, with a wish so that days stand out; the figure to
// meet is 5 ms.
// Prints the median and the worst of the runs in milliseconds.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <vector>

#include "Timings.h"
#include "charts/TerminKalender.h"

namespace {

// Wall-clock and CPU milliseconds of each paint: a worst case that the CPU time does not
// share was the machine's (other processes), not the paint's.
std::vector<double> PaintMonths(TTerminKalender &calendar, const QSize &size, int runs, std::vector<double> *cpu) {
    calendar.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        calendar.ShowMonth(2000 + i / 12, i % 12 + 1);
        QElapsedTimer timer;
        const double cpuStart = ThreadSeconds();
        timer.start();
        calendar.render(&image);
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (cpu)
            cpu->push_back((ThreadSeconds() - cpuStart) * 1e3);
    }
    return ms;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TTerminKalender calendar;
    TDatum from{1, 1, 2000}, to{31, 12, 2099};
    calendar.SetWish(from, to, {2, "", 0x7F});
    calendar.show();
    // Each size once first: its fonts' glyphs are made on the first paint.
    for (const QSize size : {QSize(640, 480), QSize(1200, 800)}) {
        PaintMonths(calendar, size, 12, nullptr);
        const QByteArray what =
            "month painted, " + QByteArray::number(size.width()) + " x " + QByteArray::number(size.height());
        std::vector<double> cpu;
        PrintTimings(what.constData(), PaintMonths(calendar, size, 240, &cpu), 5);
        PrintTimings(QByteArray(what + ", CPU time").constData(), cpu, 5);
    }
    return 0;
}
