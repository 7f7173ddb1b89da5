/*
 * A tooltip-style frame that shows a title and a body. ShowAt and ShowAtBox both call SetContent
 * first, to set the texts, size the frame and move the event filter to the new anchor. They then
 * pick a position and call Present, which clamps it to the screen, shows the balloon without
 * activating it and restarts the 5000 ms hide timer. Because m_anchor is a QPointer, it clears
 * itself when the anchor is destroyed.
 */
#include "platform/Balloon.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Normal width limit of the body. ShowAtBox restores it on each call, because PresentBesideWindow
// may have narrowed it.
constexpr int kBodyWidth = 420;
} // namespace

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
    m_body->setMaximumWidth(kBodyWidth);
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
        // The filter comes off the previous anchor, so hiding that widget no longer hides the
        // balloon.
        if (m_anchor)
            m_anchor->removeEventFilter(this);
        m_anchor = anchor;
        if (anchor)
            anchor->installEventFilter(this);
    }
    m_title->setText(title);
    // An empty title hides its label, so the body moves up into its place.
    m_title->setVisible(!title.isEmpty());
    m_bodyText = body;
    // Blank lines at its end would only make it taller.
    QString shown = body;
    while (shown.endsWith(u'\n'))
        shown.chop(1);
    m_body->setText(shown);
    // The balloon is sized here because every positioning step after this works from width() and
    // height().
    adjustSize();
}

void TBalloon::Present(QPoint pos) {
    if (const QScreen *screen = QWidget::screen()) {
        const QRect area = screen->availableGeometry();
        // The balloon is clamped into the available area, and the left or top edge wins when it is
        // wider or taller than the screen. Example: an area from x 0 to 1919, a width of 300 and x
        // 1800 give min(1800, 1619) = 1619.
        pos.setX(qMax(area.left(), qMin(pos.x(), area.right() - width())));
        pos.setY(qMax(area.top(), qMin(pos.y(), area.bottom() - height())));
    }
    move(pos);
    show();
    raise();
    // Each showing restarts the 5000 ms countdown.
    m_hideTimer.start();
}

void TBalloon::ShowAt(const QPoint &globalPos, const QString &title, const QString &body, QWidget *anchor) {
    SetContent(title, body, anchor);
    // The top-left corner goes 12 px to the right of and 16 px below the given point.
    Present(globalPos + QPoint(12, 16));
}

void TBalloon::ShowAtBox(const QRect &box, const QString &title, const QString &body, QWidget *anchor, int rowsTop,
                         const QRect &window) {
    // This undoes any narrowing that an earlier showing beside the window left behind.
    m_body->setMaximumWidth(kBodyWidth);
    SetContent(title, body, anchor);
    // Without a screen, the window's frame stands in as the area to fit into.
    const QRect area = QWidget::screen() ? QWidget::screen()->availableGeometry() : window;
    // Above the box, pointing down at it.
    if (box.top() - 2 - height() >= area.top())
        return Present(QPoint(box.center().x() - 12, box.top() - 2 - height()));
    // Beside the box, its bottom above the first row: it hides other boxes and headings for a
    // moment, not the rows the typing filters nor the box typed into.
    const int bottomAligned = std::max(area.top(), rowsTop - 1 - height());
    // bottomAligned cannot go above the area's top, so a tall balloon may still reach the rows.
    // Example: rowsTop 150, height 200 and area top 0 give 0, and 0 + 200 >= 150 skips both side
    // places.
    if (bottomAligned + height() < rowsTop) {
        if (box.right() + 4 + width() <= area.right())
            return Present(QPoint(box.right() + 4, bottomAligned));
        if (box.left() - 4 - width() >= area.left())
            return Present(QPoint(box.left() - 4 - width(), bottomAligned));
    }
    if (PresentBesideWindow(box, window, area))
        return;
    // No room anywhere: at the top of the screen beside the box, over as few rows as may be.
    Present(
        QPoint(box.right() + 4 + width() <= area.right() ? box.right() + 4 : box.left() - 4 - width(), bottomAligned));
}

bool TBalloon::PresentBesideWindow(const QRect &box, const QRect &window, const QRect &area) {
    // Free room to the right and left of the window, each keeping a 4 px gap.
    const int right = area.right() - window.right() - 4, left = window.left() - area.left() - 4;
    const int room = std::max(right, left);
    constexpr int kNarrowest = 180;
    // This gives up only when the room is below both the balloon's width and 180. Example: width
    // 300 and room 200 pass the test, and the body is narrowed to 200 minus the layout margins and
    // both frame widths.
    if (room < std::min(width(), kNarrowest))
        return false;
    if (room < width()) {
        const QMargins margins = layout()->contentsMargins();
        m_body->setMaximumWidth(room - margins.left() - margins.right() - 2 * frameWidth());
        adjustSize();
    }
    // The balloon goes on the side of the window with more room, and to the right when both sides
    // are equal.
    const int x = right >= left ? window.right() + 4 : window.left() - 4 - width();
    Present(QPoint(x, std::max(area.top(), box.top())));
    return true;
}

QString TBalloon::Title() const {
    return m_title->text();
}
QString TBalloon::Body() const {
    return m_bodyText;
}

bool TBalloon::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_anchor &&
        (event->type() == QEvent::Hide || event->type() == QEvent::HideToParent || event->type() == QEvent::Destroy))
        hide();
    // The filter only watches events; the anchor still receives all of them.
    return QFrame::eventFilter(watched, event);
}
