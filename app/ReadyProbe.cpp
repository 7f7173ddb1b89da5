#include "app/ReadyProbe.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace {

long long Now() {
    return static_cast<long long>(QDeadlineTimer::current().deadlineNSecs());
}

} // namespace

TReadyProbe::TReadyProbe(QWidget *window, bool waitForLoad)
    : QObject(window), m_window(window), m_waitForLoad(waitForLoad), m_ticker(new QTimer(this)) {
    // A 5 ms tick: the longest gap between two ticks is how long the window did not answer.
    m_ticker->setInterval(5);
    connect(m_ticker, &QTimer::timeout, this, &TReadyProbe::Tick);
    QCoreApplication::instance()->installEventFilter(this);
}

bool TReadyProbe::eventFilter(QObject *watched, QEvent *event) {
    if (!m_ready && event->type() == QEvent::Expose && m_window->windowHandle() == watched &&
        m_window->windowHandle()->isExposed()) {
        m_ready = true;
        // The exposure is painted and flushed when its handling returns.
        QTimer::singleShot(0, this, [this] {
            std::printf("ready %lld\n", Now());
            std::fflush(stdout);
            m_painted = true;
            if (!m_waitForLoad)
                std::_Exit(0);
            if (m_loadedAt != 0)
                End();
            m_sinceTick.start();
            m_ticker->start();
        });
    }
    return false;
}

void TReadyProbe::Tick() {
    m_longestPause = std::max(m_longestPause, m_sinceTick.restart());
}

void TReadyProbe::Loaded() {
    m_loadedAt = Now();
    if (m_sinceTick.isValid())
        Tick();
    // Read before the window was painted: told once it is.
    if (m_painted)
        End();
}

void TReadyProbe::End() {
    std::printf("loaded %lld %lld\n", m_loadedAt, static_cast<long long>(m_longestPause));
    std::fflush(stdout);
    std::_Exit(0);
}
