#pragma once

#include <QPixmap>
#include <QScrollBar>

// A scroll bar that looks exactly like the style's but paints from cached pictures: the bar
// without its slider and arrow buttons, the slider, and the buttons drawn over it. The style
// draws each once per size and state, so a slider that moves costs a few pixmap copies instead
// of the style's gradients over the bar's whole length. While the mouse is on the bar or
// presses it, the style paints as usual, so hover and pressed looks stay the style's own.
class TCachedScrollBar final : public QScrollBar {
public:
    explicit TCachedScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void sliderChange(SliderChange change) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct TPicture {
        QPixmap pixmap;
        QString key;
    };
    QPixmap Render(const QStyleOptionSlider &option, QRect part) const;

    TPicture m_bar;
    TPicture m_buttons;
    TPicture m_slider;
    int m_pageStep = -1;
    bool m_pressed = false;
};
