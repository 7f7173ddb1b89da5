// Timed driver for the pyramid window under the offscreen platform:
//   - typing the 300th letter of a text (rebuild, view, word frame, highlights, a second open
//     pyramid window following), painted;
//   - opening a pyramid window for a 1,000-letter text, painted;
//   - scrolling a 3,000-letter pyramid: one visible screen painted after each scroll step.
// Prints the median and the worst of several runs in milliseconds. Typing also lists each
// keystroke over 16 ms (SLOW_MS=N: over N ms) with its CPU time and page faults, and the worst
// step of a loop that only fills memory for as long: a stall that hits both is the machine's.
// With an argument (typing, opening, scrolling) only that part runs, for a profiler; TYPING_LETTERS=N
// types the N-th letter instead of the 300th.

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QAbstractScrollArea>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>
#include <map>

#include "Parts.h"
#include "app/Startup.h"
#include "app/MainWindow.h"
#include "StartedMain.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "QuietAnswerer.h"
#include "Timings.h"
#include "pyramids/FrmDreiecke.h"
#include "pyramids/PyramidGrid.h"

namespace {
// With PAINT_PROBE set: the paint time of each kind of widget while typing, to find what a
// keystroke paints.
struct TPaintProbe : QObject {
    std::map<QString, std::pair<int, double>> stats; // paints, milliseconds
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() != QEvent::Paint || !o->isWidgetType())
            return false;
        QElapsedTimer t;
        t.start();
        o->removeEventFilter(this);
        QApplication::sendEvent(o, e);
        o->installEventFilter(this);
        const QString key =
            QString::fromLatin1(o->metaObject()->className()) + QLatin1Char(' ') + o->objectName() +
            QStringLiteral(" in ") + QString::fromLatin1(o->parent()->metaObject()->className()) + QLatin1Char('/') +
            QString::fromLatin1(o->parent()->parent()->metaObject()->className()) +
            (qobject_cast<QScrollBar *>(o) ? QStringLiteral(" h=%1").arg(static_cast<QWidget *>(o)->height())
                                           : QString());
        auto &[count, ms] = stats[key];
        ++count;
        ms += t.nsecsElapsed() / 1e6;
        return true;
    }
};

void Type(QWidget *w, QChar c) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
}

long MinorFaults() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_minflt;
}

// The worst step of a loop that only fills memory, in steps of stepMs for totalMs: what the
// machine itself adds to a keystroke now and then (a shared host stalls a plain loop, too).
double MachineWorstStep(double stepMs, double totalMs) {
    std::vector<char> picture(1600 * 1000 * 4);
    std::mt19937 random(1);
    std::uniform_int_distribution<size_t> at(0, picture.size() - 65536);
    double worst = 0;
    QElapsedTimer all;
    all.start();
    while (all.nsecsElapsed() / 1e6 < totalMs) {
        QElapsedTimer step;
        step.start();
        while (step.nsecsElapsed() / 1e6 < stepMs)
            std::memset(picture.data() + at(random), static_cast<int>(random()), 65536);
        worst = std::max(worst, step.nsecsElapsed() / 1e6);
    }
    return worst;
}

void Flush() {
    QApplication::processEvents();
    QApplication::processEvents();
}

QString Letters(int n) {
    const QString alphabet = QStringLiteral("KALVORAMISCHFELDPYRAMIDEZAHLENMYSTIKNACHCHEIRO");
    QString text;
    for (int i = 0; i < n; ++i)
        text += alphabet[i % alphabet.size()];
    return text;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    TApplication app(argc, argv);
    Startup::InitApplication();
    TQuietAnswerer answerer;
    Dialogs::SetAnswerer(&answerer);
    TMain main;
    main.resize(1600, 1000);
    main.show();
    StartAndLoad(main);
    Flush();

    // A second window that follows every code chosen in the first.
    Part<QAction>(&main, "actMFPWorte")->trigger();
    auto *follower = qobject_cast<TFrmDreiecke *>(main.ActiveDocument());
    Part<QLineEdit>(follower, "Text")->setText(Letters(120));
    Part<QAction>(&main, "actMFPWorte")->trigger();
    auto *typing = qobject_cast<TFrmDreiecke *>(main.ActiveDocument());
    const int typedLength =
        qEnvironmentVariableIsSet("TYPING_LETTERS") ? std::max(2, qEnvironmentVariableIntValue("TYPING_LETTERS")) : 300;
    Part<QLineEdit>(typing, "Text")->setText(Letters(typedLength - 1));
    Flush();

    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // "grab FILE": a picture of the main window with both pyramid windows, to compare looks.
    if (only == QLatin1String("grab") && argc > 2) {
        Part<QLineEdit>(typing, "Text")->setText(Letters(40));
        follower->SubWindow()->move(0, 0);
        typing->SubWindow()->move(500, 200);
        Flush();
        return main.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    const auto wanted = [&](const char *part) { return only.isEmpty() || only == QLatin1String(part); };

    TPaintProbe probe;
    if (qEnvironmentVariableIsSet("PAINT_PROBE"))
        for (QWidget *w : main.findChildren<QWidget *>())
            w->installEventFilter(&probe);
    std::vector<double> keystroke;
    const QChar letters[] = {u'A', u'E', u'N', u'S', u'T', u'O', u'M', u'K'};
    const int slowMs = qEnvironmentVariableIsSet("SLOW_MS") ? qEnvironmentVariableIntValue("SLOW_MS") : 16;
    QElapsedTimer typingTime;
    typingTime.start();
    for (int run = 0; wanted("typing") && run < 50; ++run) {
        QElapsedTimer timer;
        const double cpu = ThreadSeconds();
        const long faults = MinorFaults();
        timer.start();
        Type(Part<QLineEdit>(typing, "Text"), letters[run % 8]);
        Flush();
        keystroke.push_back(timer.nsecsElapsed() / 1e6);
        if (keystroke.back() > slowMs)
            std::printf("  keystroke %d took %.2f ms, %.2f ms of them on the CPU, %ld page faults\n", run,
                        keystroke.back(), (ThreadSeconds() - cpu) * 1e3, MinorFaults() - faults);
        Part<QLineEdit>(typing, "Text")->backspace();
        Flush();
    }
    if (wanted("typing")) {
        std::string title = "typing letter ";
        title += std::to_string(typedLength);
        title += " (2 windows open)";
        PrintTimings(title.c_str(), keystroke, 16);
        const double worst = MachineWorstStep(MedianAndWorst(keystroke).median, typingTime.nsecsElapsed() / 1e6);
        std::printf("  the machine alone, plain fills in steps of the median for as long: worst %.2f ms\n", worst);
    }
    for (const auto &[widget, paints] : probe.stats)
        std::printf("  %-56s %4d paints %8.2f ms\n", qPrintable(widget), paints.first, paints.second);

    std::vector<double> opening;
    for (int run = 0; wanted("opening") && run < 7; ++run) {
        const QString text = Letters(1000 + run); // a new text each time: no window to reuse
        QElapsedTimer timer;
        timer.start();
        TFrmDreiecke *window = main.OpenPyramidWindow({text});
        Flush();
        opening.push_back(timer.nsecsElapsed() / 1e6);
        window->SubWindow()->close();
        Flush();
    }
    if (wanted("opening"))
        PrintTimings("opening a window for a 1,000-letter text", opening, 300);

    if (wanted("scrolling")) {
        TFrmDreiecke *window = main.OpenPyramidWindow({Letters(3000)});
        window->SubWindow()->showMaximized();
        Flush();
        QAbstractScrollArea *area = window->findChild<TPyramidGrid *>();
        std::vector<double> frames;
        for (int step = 0; area && step < 60; ++step) {
            QScrollBar *bar = step % 2 ? area->horizontalScrollBar() : area->verticalScrollBar();
            bar->setValue(bar->value() + bar->pageStep() / 4 + 1);
            QElapsedTimer timer;
            timer.start();
            area->viewport()->repaint();
            frames.push_back(timer.nsecsElapsed() / 1e6);
        }
        if (frames.empty())
            std::printf("no scrollable pyramid found\n");
        else
            PrintTimings("painting a screen of a 3,000-letter pyramid", frames, 8);
    }
    Dialogs::SetAnswerer(nullptr);
    return 0;
}
