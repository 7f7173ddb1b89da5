#pragma once

#include <QFrame>
#include <QTimer>

class QLabel;

// A balloon hint: bold title over a body, near a point, hiding itself after 5000 ms.
class TBalloon final : public QFrame {
    Q_OBJECT
public:
    explicit TBalloon(QWidget *parent = nullptr);

    void ShowAt(const QPoint &globalPos, const QString &title, const QString &body);
    QString Title() const;
    QString Body() const;

private:
    QLabel *m_title;
    QLabel *m_body;
    QTimer m_hideTimer;
};
