// The RTF reader on hostile sizes: 5 MB of plain text (target: under 1 s), 50 MB of "{" and
// 1 and 5 MB of formatting changes; wall time (median of 3) and the peak memory of the process.

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

#include "platform/RtfReader.h"

namespace {

double MedianMs(const QByteArray &rtf) {
    std::vector<double> ms;
    for (int run = 0; run < 3; ++run) {
        QTextDocument document;
        QElapsedTimer timer;
        timer.start();
        RtfReader::Load(rtf, &document);
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[1];
}

long PeakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QByteArray plain = "{\\rtf1 ";
    plain += QByteArray(5 * 1024 * 1024, 'x');
    plain += '}';
    std::printf("5 MB plain text:            %8.1f ms  (peak %ld MB)\n", MedianMs(plain), PeakMb());

    const QByteArray braces(50 * 1024 * 1024, '{');
    std::printf("50 MB of \"{\":               %8.1f ms  (peak %ld MB)\n", MedianMs(braces), PeakMb());

    // Linear: five times the text takes about five times as long.
    for (const int megabytes : {1, 5}) {
        QByteArray mixed = "{\\rtf1 ";
        while (mixed.size() < megabytes * 1024 * 1024)
            mixed += "\\b fett\\b0  normal {\\i kursiv} \\par ";
        mixed += '}';
        std::printf("%d MB of formatting changes: %8.1f ms  (peak %ld MB)\n", megabytes, MedianMs(mixed), PeakMb());
    }
    return 0;
}
