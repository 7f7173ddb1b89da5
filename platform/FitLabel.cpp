/*
 * Draws a label's text on one line, in a font shrunk on every paint until the text fits the width
 * inside its frame and margins, so layouts may make the label as narrow as they like.
 */
#include "platform/FitLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

TFitLabel::TFitLabel(QWidget *parent) : QLabel(parent) {
    // An ignored horizontal policy lets a layout give the label less than its text's width; the
    // paint shrinks the font instead.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

int TFitLabel::TextWidth() const {
    return QFontMetrics(font()).horizontalAdvance(text());
}

QFont TFitLabel::FittedFont() const {
    QFont fitted = font();
    const int available = contentsRect().width() - 2 * margin();
    const bool pixels = fitted.pixelSize() > 0;
    for (;;) {
        const QFontMetrics metrics(fitted);
        const qreal size = pixels ? fitted.pixelSize() : fitted.pointSizeF();
        // Each step takes one pixel or half a point off and stops at size 5: a 12 pt text needing
        // 120 px of 100 tries 11.5, 11 and so on.
        if (metrics.horizontalAdvance(text()) <= available || size <= 5)
            return fitted;
        if (pixels)
            fitted.setPixelSize(fitted.pixelSize() - 1);
        else
            fitted.setPointSizeF(size - 0.5);
    }
}

QSize TFitLabel::minimumSizeHint() const {
    // A zero minimum width keeps the text from ever widening the layout.
    return {0, QLabel::minimumSizeHint().height()};
}

void TFitLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(FittedFont());
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, area, static_cast<int>(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          text(), foregroundRole());
}
