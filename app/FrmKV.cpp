#include "app/FrmKV.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMdiSubWindow>
#include <vector>

#include "platform/HelpKey.h"

namespace {

// Slot i belongs to the window with number i + 1; a closed window leaves a null slot.
std::vector<TFrmKV *> &WindowNumbers() {
    static std::vector<TFrmKV *> numbers;
    return numbers;
}

} // namespace

TFrmKV::TFrmKV(TDocumentHost &host, QWidget *owner) : QWidget(owner), m_host(host) {
    auto &numbers = WindowNumbers();
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (!numbers[i]) {
            numbers[i] = this;
            m_windowNumber = QString::number(i + 1) + QStringLiteral(" - ");
            return;
        }
    }
    numbers.push_back(this);
    m_windowNumber = QString::number(numbers.size()) + QStringLiteral(" - ");
}

TFrmKV::~TFrmKV() {
    for (TFrmKV *&slot : WindowNumbers())
        if (slot == this)
            slot = nullptr;
}

void TFrmKV::SetHelpContext(int context) {
    m_helpContext = context;
    HelpKey::SetContext(this, context);
}

bool TFrmKV::Drucken(bool) {
    return false;
}
bool TFrmKV::Speichern(bool) {
    return false;
}
bool TFrmKV::Oeffnen(bool) {
    return false;
}

void TFrmKV::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        FitSubWindowTitle();
}

void TFrmKV::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    FitSubWindowTitle();
}

bool TFrmKV::LimitsUnchanged(TLimits &last) const {
    const TLimits limits{minimumSizeHint(), minimumSize(), maximumSize(),
                         static_cast<const QWidget *>(m_guardedSub.data())->windowState()};
    if (limits == last)
        return true;
    last = limits;
    return false;
}

// The sub-window answers every layout request of its own and of the window by working out its
// size limits, which shapes its whole title several times; a typed letter sends several. Only
// those that change what the limits follow get through. The window's own layout has already
// been done when its filters see the request.
bool TFrmKV::eventFilter(QObject *watched, QEvent *event) {
    if (watched == this && m_guardedSub) {
        // The sub-window copies every new title of its window into its own, whole, before the
        // window can cut it: two title changes and a title bar painted for each letter typed,
        // though the cut title of a long text stays the same. The window sets it itself.
        if (event->type() == QEvent::WindowTitleChange) {
            FitSubWindowTitle();
            return true;
        }
        if (event->type() == QEvent::LayoutRequest && LimitsUnchanged(m_lastOwnLimits))
            return true;
        return QWidget::eventFilter(watched, event);
    }
    if (watched != m_guardedSub.data())
        return QWidget::eventFilter(watched, event);
    // Maximized or back: the title goes whole into the main window's, or cut into its own bar.
    if (event->type() == QEvent::WindowStateChange)
        FitSubWindowTitle();
    if (event->type() == QEvent::LayoutRequest && LimitsUnchanged(m_lastLimits))
        return true;
    return QWidget::eventFilter(watched, event);
}

// The sub-window's title bar shows as much of the caption as fits. The sub-window shapes its
// whole title for every layout pass, which for a caption of a long text costs milliseconds per
// keystroke; so it gets the caption cut well beyond what its width can show, which it draws
// the same. The window keeps the whole caption (window menu, tests), and a maximized
// sub-window, whose title goes into the main window's, gets it whole.
void TFrmKV::FitSubWindowTitle() {
    QMdiSubWindow *sub = SubWindow();
    if (!sub)
        return;
    if (m_guardedSub.data() != sub) {
        if (m_guardedSub)
            m_guardedSub->removeEventFilter(this);
        m_guardedSub = sub;
        m_lastLimits = {};
        m_lastOwnLimits = {};
        sub->installEventFilter(this);
        // Installed after the sub-window's own filter on this window, so it runs first.
        removeEventFilter(this);
        installEventFilter(this);
    }
    const QString full = windowTitle();
    QString shown = full;
    if (!sub->isMaximized()) {
        const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
        const int limit = sub->width() + sub->width() / 20 + 20;
        qsizetype n = 0;
        for (int width = 0; n < full.size() && width <= limit; ++n)
            width += metrics.horizontalAdvance(full[n]);
        if (n + 8 < full.size())
            shown = full.left(full[n + 7].isHighSurrogate() ? n + 9 : n + 8);
    }
    if (sub->windowTitle() != shown)
        sub->setWindowTitle(shown);
}

QMdiSubWindow *TFrmKV::SubWindow() const {
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

void TFrmKV::CloseWindow() {
    if (QMdiSubWindow *sub = SubWindow())
        sub->close();
    else
        close();
}
