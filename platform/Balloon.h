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
    // Above globalTip, pointing down at it; where the screen leaves no room above, beside keepFree
    // (what the balloon must not hide), else below it.
    void ShowAbove(const QPoint &globalTip, const QString &title, const QString &body, QWidget *anchor,
                   const QRect &keepFree);
    QString Title() const;
    QString Body() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetContent(const QString &title, const QString &body, QWidget *anchor);
    void Present(QPoint pos);

    QLabel *m_title;
    QLabel *m_body;
    QTimer m_hideTimer;
    QPointer<QWidget> m_anchor;
};
