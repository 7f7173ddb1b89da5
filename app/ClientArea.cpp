/*
 * Paints the MDI area's background from two PNG resources. The constructor starts decoding both
 * images on a worker thread so the window can be built meanwhile, and the first paint takes the
 * result and converts it to pixmaps. Every paint then tiles one image over the viewport, or fills
 * the exposed rectangle with the plain background colour when that image is null. It then draws
 * the other image, scaled to at most 140 pixels high, centred on the bottom edge.
 */
#include "app/ClientArea.h"

#include <QPainter>
#include <QPaintEvent>

#include "app/ResourceReader.h"
#include "platform/Look.h"

TClientArea::TClientArea(QWidget *parent) : QMdiArea(parent) {
    const QString tile = Resource::TCustomResource::PathOf(QStringLiteral("IMAGE1"), QStringLiteral("BILDER"));
    const QString bottom = Resource::TCustomResource::PathOf(QStringLiteral("IMAGE2"), QStringLiteral("BILDER"));
    // The format is named: finding it out would load every image plugin to ask it.
    m_decoding = std::async(std::launch::async, [tile, bottom] {
        return std::pair{QImage(tile, "PNG"), QImage(bottom, "PNG")};
    });
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TClientArea::paintEvent(QPaintEvent *event) {
    // valid() is true only until get() has run, so the wait for the worker and the conversion
    // happen on the first paint alone.
    if (m_decoding.valid()) {
        const auto [tile, bottom] = m_decoding.get();
        m_tile = QPixmap::fromImage(tile);
        m_bottom = QPixmap::fromImage(bottom);
    }
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    if (m_tile.isNull())
        painter.fillRect(event->rect(), Look::kBackground);
    else
        painter.drawTiledPixmap(area, m_tile);
    if (!m_bottom.isNull()) {
        const int height = 140;
        // The image is scaled up or down to fit the width and the 140-pixel height. For example,
        // 600×200 in an 800-wide viewport becomes 420×140 and starts at x = (800−420)/2 = 190.
        const QSize size = m_bottom.size().scaled(area.width(), height, Qt::KeepAspectRatio);
        const QRect target(area.left() + (area.width() - size.width()) / 2, area.bottom() - size.height() + 1,
                           size.width(), size.height());
        painter.drawPixmap(target, m_bottom);
    }
}
