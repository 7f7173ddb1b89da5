#include "platform/Balloon.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TBalloon::TBalloon(QWidget *parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint), m_title(new QLabel(this)), m_body(new QLabel(this)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::Box);
    setStyleSheet(QStringLiteral("TBalloon { background: #FFFFE1; border: 1px solid #767676; }"
                                 "QLabel { color: #000000; background: transparent; }"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_body->setWordWrap(true);
    m_body->setMaximumWidth(420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(m_title);
    layout->addWidget(m_body);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(5000);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

void TBalloon::SetContent(const QString &title, const QString &body, QWidget *anchor) {
    if (m_anchor != anchor) {
        if (m_anchor)
            m_anchor->removeEventFilter(this);
        m_anchor = anchor;
        if (anchor)
            anchor->installEventFilter(this);
    }
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    m_body->setText(body);
    adjustSize();
}

void TBalloon::Present(QPoint pos) {
    if (const QScreen *screen = QWidget::screen()) {
        const QRect area = screen->availableGeometry();
        pos.setX(qMax(area.left(), qMin(pos.x(), area.right() - width())));
        pos.setY(qMax(area.top(), qMin(pos.y(), area.bottom() - height())));
    }
    move(pos);
    show();
    raise();
    m_hideTimer.start();
}

void TBalloon::ShowAt(const QPoint &globalPos, const QString &title, const QString &body, QWidget *anchor) {
    SetContent(title, body, anchor);
    Present(globalPos + QPoint(12, 16));
}

void TBalloon::ShowAbove(const QPoint &globalTip, const QString &title, const QString &body, QWidget *anchor,
                         const QRect &keepFree) {
    SetContent(title, body, anchor);
    const QRect area = QWidget::screen() ? QWidget::screen()->availableGeometry() : QRect(globalTip, size());
    const QPoint above(globalTip.x() - 12, globalTip.y() - height() - 2);
    if (above.y() >= area.top())
        return Present(above);
    if (keepFree.right() + 4 + width() <= area.right())
        return Present(QPoint(keepFree.right() + 4, globalTip.y()));
    if (keepFree.left() - 4 - width() >= area.left())
        return Present(QPoint(keepFree.left() - 4 - width(), globalTip.y()));
    Present(QPoint(globalTip.x() - 12, keepFree.bottom() + 4));
}

QString TBalloon::Title() const {
    return m_title->text();
}
QString TBalloon::Body() const {
    return m_body->text();
}

bool TBalloon::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_anchor &&
        (event->type() == QEvent::Hide || event->type() == QEvent::HideToParent || event->type() == QEvent::Destroy))
        hide();
    return QFrame::eventFilter(watched, event);
}
