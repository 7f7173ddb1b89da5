#pragma once

#include <QMdiArea>
#include <QImage>
#include <QPixmap>
#include <future>
#include <utility>

// The frame's client area: the tile picture ("Image1") repeated from the top left, and the
// bottom picture ("Image2") centred along the bottom edge behind the document windows.
class TClientArea final : public QMdiArea {
    Q_OBJECT
public:
    explicit TClientArea(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The pictures are decoded on another thread while the window is built.
    std::future<std::pair<QImage, QImage>> m_decoding;
    QPixmap m_tile;
    QPixmap m_bottom;
};
