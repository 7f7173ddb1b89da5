// Typing into a long pyramid as a user sees it: the program runs on its own virtual X screen
// (Xvfb), a letter is pressed through the X server (XTest), and the time until the last change
// of the screen that follows it is taken from the X server's damage reports (XDamage).
// At 300, 1,000, 3,000 and 10,000 letters: median and worst per length, and their ratio to 300.
//
//   pyramid_typing_bench [KEYS [LENGTH...]]    KEYS letters per length (default 30); other lengths
//                                              for a profiler (the first is the base of the ratios)
//
// A screen is started on a free display number and ended at the close; the data folder is a new
// temporary one. The text cursor does not blink during the run, so that only the letters change
// the screen.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "QuietAnswerer.h"
#include "StartedMain.h"
#include "Timings.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "pyramids/FrmDreiecke.h"

// Last: Xlib defines names (None, Bool, Status) that the headers above use.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

extern char **environ;

namespace {

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point start, TClock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The virtual screen of the run.
struct TScreen {
    pid_t pid = 0;
    std::string display;

    bool Start() {
        int n = 90;
        struct stat s {};
        while (stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &s) == 0)
            ++n;
        display = ":" + std::to_string(n);
        std::string program = "Xvfb";
        std::string screen = "0", size = "1600x1000x24", nolisten = "-nolisten", tcp = "tcp", flag = "-screen";
        char *args[] = {program.data(), display.data(),  flag.data(), screen.data(),
                        size.data(),    nolisten.data(), tcp.data(),  nullptr};
        if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, args, environ) != 0)
            return false;
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        for (int i = 0; i < 100 && stat(socket.c_str(), &s) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return stat(socket.c_str(), &s) == 0;
    }
    ~TScreen() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

QString Letters(int n) {
    const QString alphabet = QStringLiteral("KALVORAMISCHFELDPYRAMIDEZAHLENMYSTIKNACHCHEIRO");
    QString text;
    text.reserve(n);
    for (int i = 0; i < n; ++i)
        text += alphabet[i % alphabet.size()];
    return text;
}

// The driver's own connection to the screen: it presses keys and hears of every change.
class TDriver {
public:
    bool Open() {
        m_display = XOpenDisplay(nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        if (!m_display || !XDamageQueryExtension(m_display, &m_damageEvent, &error) ||
            !XTestQueryExtension(m_display, &event, &error, &major, &minor))
            return false;
        m_damage = XDamageCreate(m_display, DefaultRootWindow(m_display), XDamageReportRawRectangles);
        XSync(m_display, False);
        return true;
    }
    ~TDriver() {
        if (m_display)
            XCloseDisplay(m_display);
    }

    // Waits until the screen has not changed for quietMs; the time of the last change, if any.
    bool WaitQuiet(int quietMs, int firstMs, TClock::time_point &last) {
        bool changed = false;
        for (int timeout = firstMs;;) {
            if (!WaitEvent(timeout))
                return changed;
            XEvent e;
            XNextEvent(m_display, &e);
            if (e.type == m_damageEvent + XDamageNotify) {
                last = TClock::now();
                changed = true;
                timeout = quietMs;
            }
        }
    }

    // The time from the key press to the last change of the screen it brought, in ms; < 0: none.
    double Press(KeySym key) {
        TClock::time_point last;
        WaitQuiet(150, 150, last);
        const KeyCode code = XKeysymToKeycode(m_display, key);
        const TClock::time_point start = TClock::now();
        XTestFakeKeyEvent(m_display, code, True, 0);
        XTestFakeKeyEvent(m_display, code, False, 0);
        XFlush(m_display);
        if (!WaitQuiet(150, 5000, last))
            return -1;
        return MsSince(start, last);
    }

    void Focus(unsigned long window) {
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }

private:
    bool WaitEvent(int timeoutMs) {
        if (XPending(m_display))
            return true;
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        return poll(&fd, 1, timeoutMs) > 0 && XPending(m_display);
    }

    Display *m_display = nullptr;
    Damage m_damage = 0;
    int m_damageEvent = 0;
};

struct TLengthResult {
    int letters;
    std::vector<double> ms;
};

void PrintResults(const std::vector<TLengthResult> &results) {
    const double base = results.empty() ? 0 : MedianAndWorst(results.front().ms).median;
    const double baseWorst = results.empty() ? 0 : MedianAndWorst(results.front().ms).worst;
    std::printf("%-10s %10s %10s %14s %14s %6s\n", "letters", "median ms", "worst ms", "median ratio", "worst ratio",
                "runs");
    for (const TLengthResult &r : results) {
        const TTimings t = MedianAndWorst(r.ms);
        std::printf("%-10d %10.2f %10.2f %14.2f %14.2f %6zu\n", r.letters, t.median, t.worst,
                    base > 0 ? t.median / base : 0.0, baseWorst > 0 ? t.worst / baseWorst : 0.0, r.ms.size());
    }
    std::printf("targets: 3000 letters within 1.5 times 300 (median); 10000 letters within 16 ms\n");
}

// Runs on its own thread: sets each text in the window (on the program's thread), then presses
// the letters and times them.
// Places the text of length - 1 letters in the field, its end in view, and the window in front.
void PlaceText(TDriver &driver, TMain &main, QLineEdit *field, int length) {
    unsigned long window = 0;
    QMetaObject::invokeMethod(
        &main,
        [&] {
            field->setText(Letters(length - 1));
            field->end(false);
            field->setFocus();
            main.activateWindow();
            window = main.winId();
        },
        Qt::BlockingQueuedConnection);
    driver.Focus(window);
    TClock::time_point last;
    driver.WaitQuiet(400, 3000, last);
}

// Runs on its own thread. The lengths take turns, a few letters each, so that what the machine
// does meanwhile falls on all of them alike and their ratios hold in one run.
std::vector<TLengthResult> Drive(TMain &main, QLineEdit *field, int keys, const std::vector<int> &lengths) {
    TDriver driver;
    std::vector<TLengthResult> results;
    if (!driver.Open()) {
        std::fprintf(stderr, "no XTest or XDamage on the screen\n");
        return results;
    }
    for (const int length : lengths)
        results.push_back({length, {}});
    const KeySym letters[] = {XK_a, XK_e, XK_n, XK_s, XK_t, XK_o, XK_m, XK_k};
    constexpr int kPerTurn = 3;
    for (int done = 0; done < keys; done += kPerTurn)
        for (TLengthResult &result : results) {
            PlaceText(driver, main, field, result.letters);
            for (int i = done; i < std::min(keys, done + kPerTurn); ++i) {
                const double ms = driver.Press(letters[i % 8]);
                if (ms < 0)
                    std::fprintf(stderr, "  %d letters: no change on the screen after key %d\n", result.letters, i);
                else
                    result.ms.push_back(ms);
                if (qEnvironmentVariableIsSet("TYPING_EACH"))
                    std::printf("  %d letters, key %d: %.2f ms\n", result.letters, i, ms);
            }
        }
    return results;
}

} // namespace

int main(int argc, char **argv) {
    const int keys = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    std::vector<int> lengths;
    for (int i = 2; i < argc; ++i)
        lengths.push_back(std::max(2, std::atoi(argv[i])));
    if (lengths.empty())
        lengths = {300, 1000, 3000, 10000};
    TScreen screen;
    if (!screen.Start()) {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 2;
    }
    qputenv("DISPLAY", QByteArray::fromStdString(screen.display));
    qputenv("QT_QPA_PLATFORM", "xcb");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    TApplication app(argc, argv);
    QApplication::setCursorFlashTime(0);
    Startup::InitApplication();
    TQuietAnswerer answerer;
    Dialogs::SetAnswerer(&answerer);
    TMain main;
    main.resize(1600, 1000);
    main.show();
    StartAndLoad(main);
    main.findChild<QAction *>(QStringLiteral("actMFPWorte"))->trigger();
    auto *window = main.findChild<TFrmDreiecke *>();
    if (!window) {
        std::fprintf(stderr, "no pyramid window opened\n");
        return 2;
    }
    QLineEdit *field = window->findChild<QLineEdit *>(QStringLiteral("Text"));
    std::vector<TLengthResult> results;
    std::thread driver([&] {
        results = Drive(main, field, keys, lengths);
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    driver.join();
    Dialogs::SetAnswerer(nullptr);
    PrintResults(results);
    return results.size() == lengths.size() ? 0 : 1;
}
