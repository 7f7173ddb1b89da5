// Timed driver for the pyramid's bound (TDreiecke::kMaxDigits): time and peak memory of
//   - a pyramid window: the command, a paste of N letters (clipboard + Ctrl+V), painted;
//     beyond the bound the window refuses the paste and says so;
//   - the pyramid view fed directly with a pyramid of N letters, past the bound the input keeps
//     (memory of the view itself, not a path a user can take);
//   - `kalvora-rechner pyramide` with N letters on its standard input, its output dropped;
// at the bound, at 60,000 and at 100,000 letters. Each case runs in a process of its own, so
// that its peak resident memory is its own. Usage: pyramid_bound_bench [RECHNER]
// (default: the calculator beside this build); "pyramid_bound_bench window N" runs one case,
// with GRAB=FILE also saving a picture of the window scrolled to the foot. Not a test: run by
// hand, the machine matters.

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Parts.h"
#include "QuietAnswerer.h"
#include "app/MainWindow.h"
#include "StartedMain.h"
#include "app/Startup.h"
#include "engine/Dreiecke.h"
#include "platform/Application.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "pyramids/FrameDreiecke.h"
#include "pyramids/FrmDreiecke.h"
#include "pyramids/PyramidGrid.h"

namespace {

std::string Letters(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += static_cast<char>('A' + (i * 7 + i / 26) % 26);
    return text;
}

long PeakKb() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

void Flush() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

struct TCountingAnswerer final : Dialogs::Answerer {
    int messages = 0;
    QString first;
    int Message(const Dialogs::MessageRequest &r) override {
        if (!messages++)
            first = r.text.section(u'\n', 0, 0);
        return Dialogs::Ok;
    }
    QStringList Files(const Dialogs::FileRequest &) override { return {}; }
    bool Print(QPrinter *) override { return false; }
    std::optional<QString> Input(const QString &, const QString &, const QString &) override { return {}; }
    int Exec(QDialog *) override { return 0; }
    bool Preview(QPrinter *, const std::function<void(QPrinter *)> &) override { return false; }
};

// One case in this process: prints "ms peakKB baseKB note".
int RunCase(int argc, char **argv, const std::string &kind, int n) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    TApplication app(argc, argv);
    Startup::InitApplication();
    TCountingAnswerer answerer;
    Dialogs::SetAnswerer(&answerer);
    TMain main;
    main.resize(1600, 1000);
    main.show();
    StartAndLoad(main);
    Flush();
    const QString text = QString::fromLatin1(Letters(n).c_str());
    QApplication::clipboard()->setText(text);
    answerer.messages = 0; // the new dictionary's notice at the first start
    const long base = PeakKb();
    QElapsedTimer timer;
    timer.start();
    std::string note;
    if (kind == "window") {
        Part<QAction>(&main, "actMFPWorte")->trigger();
        auto *w = qobject_cast<TFrmDreiecke *>(main.ActiveDocument());
        Flush();
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(Part<QLineEdit>(w, "Text"), &paste);
        Flush();
        w->repaint();
        note = answerer.messages ? "said: " + answerer.first.toStdString()
                                 : "opened, rows " + std::to_string(w->Pyramid().RowCount());
        const qint64 opened = timer.elapsed();
        if (const QByteArray grab = qgetenv("GRAB"); !grab.isEmpty()) {
            // GRAB=FILE: a picture of the window scrolled to the foot, to look at.
            TPyramidGrid *grid = Part<TPyramidGrid>(w, "Nummern");
            grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
            grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum() / 2 -
                                                  grid->viewport()->width() / 2);
            Flush();
            w->grab().save(QString::fromLocal8Bit(grab));
        }
        if (!answerer.messages) {
            // Scrolling: one visible screen painted at places all over the pyramid, the foot too.
            TPyramidGrid *grid = Part<TPyramidGrid>(w, "Nummern");
            std::vector<double> paints;
            for (int step = 0; step <= 40; ++step) {
                const int row =
                    static_cast<int>(static_cast<long long>(grid->verticalScrollBar()->maximum()) * step / 40);
                grid->verticalScrollBar()->setValue(row);
                grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum() * step / 40);
                QElapsedTimer paint;
                paint.start();
                grid->viewport()->repaint();
                paints.push_back(paint.nsecsElapsed() / 1e6);
            }
            std::sort(paints.begin(), paints.end());
            char figures[128];
            std::snprintf(figures, sizeof figures, "; a screen scrolled to: median %.2f ms, worst %.2f ms",
                          paints[paints.size() / 2], paints.back());
            note += figures;
        }
        std::printf("%lld %ld %ld %s\n", static_cast<long long>(opened), PeakKb(), base, note.c_str());
        return 0;
    } else {
        Part<QAction>(&main, "actMFPWorte")->trigger();
        auto *w = qobject_cast<TFrmDreiecke *>(main.ActiveDocument());
        TDreiecke pyramid;
        pyramid.SetText(Codec::FromQ(text));
        Part<TFrameDreiecke>(w, "FrameDreiecke1")->LoadPyramid(pyramid);
        Part<TFrameDreiecke>(w, "FrameDreiecke1")->HighlightTriangles(QStringLiteral("123"), pyramid);
        Flush();
        w->repaint();
        note = "rows " + std::to_string(pyramid.RowCount());
    }
    std::printf("%lld %ld %ld %s\n", static_cast<long long>(timer.elapsed()), PeakKb(), base, note.c_str());
    return 0;
}

// Runs a command, its standard input from a file, and gives its wall time and peak memory.
bool Measure(const std::vector<std::string> &command, const std::string &input, double &ms, long &peakKb,
             std::string &out) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0)
        return false;
    QElapsedTimer timer;
    timer.start();
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFd[1], 1);
        close(pipeFd[0]);
        if (!input.empty()) {
            FILE *in = std::fopen(input.c_str(), "rb");
            dup2(fileno(in), 0);
        }
        std::vector<char *> args;
        for (const std::string &a : command)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(pipeFd[1]);
    char buffer[65536];
    ssize_t got = 0;
    size_t total = 0;
    while ((got = read(pipeFd[0], buffer, sizeof buffer)) > 0) {
        if (out.size() < 4096)
            out.append(buffer, static_cast<size_t>(got));
        total += static_cast<size_t>(got);
    }
    close(pipeFd[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    ms = timer.nsecsElapsed() / 1e6;
    peakKb = usage.ru_maxrss;
    if (command.size() > 1 && command[1] == "pyramide")
        out = std::to_string(total) + " bytes written, exit " + std::to_string(WEXITSTATUS(status));
    return WIFEXITED(status);
}

} // namespace

int main(int argc, char **argv) {
    if (argc >= 3 && (std::string(argv[1]) == "window" || std::string(argv[1]) == "view"))
        return RunCase(argc, argv, argv[1], std::atoi(argv[2]));

    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string me(self, length > 0 ? static_cast<size_t>(length) : 0);
    const std::string rechner = argc > 1 ? argv[1] : me.substr(0, me.rfind('/')) + "/../cli/kalvora-rechner";
    const int sizes[] = {static_cast<int>(TDreiecke::kMaxDigits), 60000, 100000};
    std::printf("bound: %u digits\n%-8s %8s %10s %10s %10s  %s\n", TDreiecke::kMaxDigits, "case", "letters", "ms",
                "peak MB", "base MB", "");
    for (const char *kind : {"window", "view"})
        for (const int n : sizes) {
            double ms = 0;
            long peak = 0;
            std::string out;
            Measure({me, kind, std::to_string(n)}, "", ms, peak, out);
            long caseMs = 0, casePeak = 0, base = 0;
            char note[256] = {};
            std::sscanf(out.c_str(), "%ld %ld %ld %255[^\n]", &caseMs, &casePeak, &base, note);
            std::printf("%-8s %8d %10ld %10.1f %10.1f  %s\n", kind, n, caseMs, casePeak / 1024.0, base / 1024.0, note);
        }
    char folder[] = "/tmp/pyramid-bound-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    for (const int n : sizes) {
        const std::string input = std::string(folder) + "/" + std::to_string(n) + ".txt";
        FILE *f = std::fopen(input.c_str(), "wb");
        const std::string text = Letters(n) + "\n";
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        double ms = 0;
        long peak = 0;
        std::string out;
        Measure({rechner, "pyramide"}, input, ms, peak, out);
        std::printf("%-8s %8d %10.0f %10.1f %10s  %s\n", "rechner", n, ms, peak / 1024.0, "-", out.c_str());
        std::remove(input.c_str());
    }
    rmdir(folder);
    return 0;
}
