#include "app/ClientArea.h"

#include <QPainter>
#include <QPaintEvent>

#include "app/ResourceReader.h"
#include "platform/Look.h"

TClientArea::TClientArea(QWidget *parent) : QMdiArea(parent) {
    m_tile.load(Resource::TCustomResource::PathOf(QStringLiteral("IMAGE1"), QStringLiteral("BILDER")));
    m_bottom.load(Resource::TCustomResource::PathOf(QStringLiteral("IMAGE2"), QStringLiteral("BILDER")));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TClientArea::paintEvent(QPaintEvent *event) {
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    if (m_tile.isNull())
        painter.fillRect(event->rect(), Look::kBackground);
    else
        painter.drawTiledPixmap(area, m_tile);
    if (!m_bottom.isNull()) {
        const int height = 140;
        const QSize size = m_bottom.size().scaled(area.width(), height, Qt::KeepAspectRatio);
        const QRect target(area.left() + (area.width() - size.width()) / 2, area.bottom() - size.height() + 1,
                           size.width(), size.height());
        painter.drawPixmap(target, m_bottom);
    }
}
