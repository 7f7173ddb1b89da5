#pragma once

#include <QFrame>
#include <QPointer>
#include <QTimer>

class QLabel;

// A balloon hint: bold title over a body, near a point, hiding itself after 5000 ms.
class TBalloon final : public QFrame {
    Q_OBJECT
public:
    explicit TBalloon(QWidget *parent = nullptr);

    // With an anchor, the balloon also hides when the anchor is hidden or goes away.
    void ShowAt(const QPoint &globalPos, const QString &title, const QString &body, QWidget *anchor = nullptr);
    // At a box (global) over a list whose rows begin at rowsTop, in a window (its frame): above the
    // box where the screen has room; else beside the box, over the boxes and headings above the
    // rows; else beside the window, narrower. Never over the rows or what lies below them.
    void ShowAtBox(const QRect &box, const QString &title, const QString &body, QWidget *anchor, int rowsTop,
                   const QRect &window);
    QString Title() const;
    QString Body() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetContent(const QString &title, const QString &body, QWidget *anchor);
    void Present(QPoint pos);
    // Beside the window where the screen has room for the balloon at width (its body narrowed).
    bool PresentBesideWindow(const QRect &box, const QRect &window, const QRect &area);

    QLabel *m_title;
    QLabel *m_body;
    QString m_bodyText; // as given
    QTimer m_hideTimer;
    QPointer<QWidget> m_anchor;
};
