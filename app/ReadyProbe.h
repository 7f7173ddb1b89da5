#pragma once

// For the start-up measurement only (KALVORA_READY_PROBE set): prints "ready <ns>" on the
// monotonic clock once the window's first exposure has been painted, then, when loaded is
// called, "loaded <ns> <longest pause of the event loop in ms>" and ends the process.

#include <QElapsedTimer>
#include <QObject>

class QTimer;
class QWidget;

class TReadyProbe final : public QObject {
public:
    // Watches window; with waitForLoad false, ends right after "ready".
    TReadyProbe(QWidget *window, bool waitForLoad);
    void Loaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Tick();
    [[noreturn]] void End();

    QWidget *m_window;
    bool m_waitForLoad;
    bool m_ready = false;   // the first exposure came
    bool m_painted = false; // and "ready" is printed
    long long m_loadedAt = 0;
    QTimer *m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_longestPause = 0;
};
