/*
 * Paints a scroll bar from three cached pixmaps: the bar without slider and arrows, the arrow
 * buttons, and the slider with a margin around it. paintEvent composes them in the style's order:
 * groove, then slider, then the button areas copied over it. Each picture carries a LookKey string
 * and is rendered again only when its key changes. While the bar is pressed or under the mouse,
 * the style paints directly; mouse press and release keep m_pressed for this. sliderChange drops
 * page step updates that do not change the value.
 */
#include "platform/CachedScrollBar.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace {
// What the style's picture of a bar depends on, apart from where the slider stands.
QString LookKey(const QStyleOptionSlider &option, QSize size, qreal ratio) {
    // The at-minimum and at-maximum flags are in the key, so the pictures are renewed when the
    // value reaches or leaves an end, while every position in between shares one picture.
    return QStringLiteral("%1x%2@%3/%4/%5/%6/%7/%8/%9")
        .arg(size.width())
        .arg(size.height())
        .arg(ratio)
        .arg(static_cast<int>(option.state))
        .arg(static_cast<int>(option.orientation))
        .arg(option.palette.cacheKey())
        .arg(option.sliderValue == option.minimum)
        .arg(option.sliderValue == option.maximum)
        .arg(option.direction);
}
} // namespace

TCachedScrollBar::TCachedScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {}

QPixmap TCachedScrollBar::Render(const QStyleOptionSlider &option, QRect part) const {
    const qreal ratio = devicePixelRatio();
    // The pixmap is in device pixels. Example: a part of 16 by 400 at ratio 2 gives a 32 by 800
    // pixmap, drawn at 16 by 400 logical size.
    QPixmap pixmap(part.size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The style paints in widget coordinates, so this shift lands the part at the pixmap's origin.
    painter.translate(-part.topLeft());
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    return pixmap;
}

void TCachedScrollBar::paintEvent(QPaintEvent *event) {
    if (m_pressed || underMouse()) {
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    // No sub-control is drawn as hovered or pressed into a cached picture.
    option.activeSubControls = QStyle::SC_None;
    const qreal ratio = devicePixelRatio();

    // The style paints the groove, then the slider, then the arrow buttons over the slider's
    // outline where the slider reaches the end.
    const QString barKey = LookKey(option, size(), ratio);
    if (m_bar.key != barKey) {
        QStyleOptionSlider groove = option;
        groove.subControls = QStyle::SubControls(QStyle::SC_All) &
                             ~QStyle::SubControls(QStyle::SC_ScrollBarSlider | QStyle::SC_ScrollBarAddLine |
                                                  QStyle::SC_ScrollBarSubLine);
        m_bar = {Render(groove, rect()), barKey};
        QStyleOptionSlider buttons = option;
        buttons.subControls = QStyle::SC_ScrollBarAddLine | QStyle::SC_ScrollBarSubLine;
        // The button picture shares the bar's key, so both are always renewed together.
        m_buttons = {Render(buttons, rect()), barKey};
    }
    const QRect sliderRect = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_bar.pixmap);
    // With an empty slider rectangle only the bar picture is drawn, and painting stops here.
    if (sliderRect.isEmpty())
        return;
    // The style's outline reaches a pixel beyond the slider's rectangle.
    const QRect area = sliderRect.adjusted(-2, -2, 2, 2) & rect();
    const QPoint inset = sliderRect.topLeft() - area.topLeft();
    // Adding the slider size and its inset in the area separates a slider clipped at an end from
    // one in the middle. Example: in the middle the vertical inset is 2, at the top it is 0, so
    // the two get different pictures, while positions with equal size and inset share one.
    const QString sliderKey =
        LookKey(option, area.size(), ratio) +
        QStringLiteral("/%1x%2+%3+%4").arg(sliderRect.width()).arg(sliderRect.height()).arg(inset.x()).arg(inset.y());
    if (m_slider.key != sliderKey) {
        QStyleOptionSlider slider = option;
        slider.subControls = QStyle::SC_ScrollBarSlider;
        m_slider = {Render(slider, area), sliderKey};
    }
    painter.drawPixmap(area.topLeft(), m_slider.pixmap);
    for (QStyle::SubControl button : {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine}) {
        const QRect part = style()->subControlRect(QStyle::CC_ScrollBar, &option, button, this) & rect();
        // Each button's rectangle is cut out of the full-bar button picture. The source rectangle
        // is in device pixels, hence the scaling by ratio.
        painter.drawPixmap(part.topLeft(), m_buttons.pixmap,
                           QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
    }
}

// An item view sets its page step on every reset, even to the same value; that alone changes
// nothing the bar shows.
void TCachedScrollBar::sliderChange(SliderChange change) {
    // m_pageStep starts at -1, so the first step change always goes through. Only a step change
    // with an unchanged page step skips the base class and the repaint it brings.
    if (change == SliderStepsChange && pageStep() == m_pageStep)
        return;
    m_pageStep = pageStep();
    QScrollBar::sliderChange(change);
}

void TCachedScrollBar::mousePressEvent(QMouseEvent *event) {
    m_pressed = true;
    QScrollBar::mousePressEvent(event);
}

void TCachedScrollBar::mouseReleaseEvent(QMouseEvent *event) {
    QScrollBar::mouseReleaseEvent(event);
    m_pressed = false;
    // The repaint after release returns the bar to the cached path once m_pressed is cleared.
    update();
}
