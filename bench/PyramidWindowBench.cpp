// Timed driver for the pyramid window under the offscreen platform:
//   - typing the 300th letter of a text (rebuild, view, word frame, highlights, a second open
//     pyramid window following), painted;
//   - opening a pyramid window for a 1,000-letter text, painted.
// Prints the median and the worst of several runs in milliseconds.

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/Startup.h"
#include "app/MainWindow.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "QuietAnswerer.h"
#include "pyramids/FrmDreiecke.h"

namespace {

void Type(QWidget *w, QChar c) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
}

void Flush() {
    QApplication::processEvents();
    QApplication::processEvents();
}

void Report(const char *what, std::vector<double> ms, double target) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %7.2f ms   worst %7.2f ms   (target %.0f ms, %zu runs)\n", what, ms[ms.size() / 2],
                ms.back(), target, ms.size());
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
    main.FormCreate();
    Flush();

    // A second window that follows every code chosen in the first.
    main.actMFPWorte->trigger();
    auto *follower = qobject_cast<TFrmDreiecke *>(main.ActiveDocument());
    follower->Text->setText(Letters(120));
    main.actMFPWorte->trigger();
    auto *typing = qobject_cast<TFrmDreiecke *>(main.ActiveDocument());
    typing->Text->setText(Letters(299));
    Flush();

    std::vector<double> keystroke;
    const QChar letters[] = {u'A', u'E', u'N', u'S', u'T', u'O', u'M', u'K'};
    for (int run = 0; run < 40; ++run) {
        QElapsedTimer timer;
        timer.start();
        Type(typing->Text, letters[run % 8]);
        Flush();
        keystroke.push_back(timer.nsecsElapsed() / 1e6);
        typing->Text->backspace();
        Flush();
    }
    Report("typing the 300th letter (2 windows open)", keystroke, 30);

    std::vector<double> opening;
    for (int run = 0; run < 7; ++run) {
        const QString text = Letters(1000 + run); // a new text each time: no window to reuse
        QElapsedTimer timer;
        timer.start();
        TFrmDreiecke *window = main.OpenPyramide({text});
        Flush();
        opening.push_back(timer.nsecsElapsed() / 1e6);
        window->SubWindow()->close();
        Flush();
    }
    Report("opening a window for a 1,000-letter text", opening, 300);
    Dialogs::SetAnswerer(nullptr);
    return 0;
}
