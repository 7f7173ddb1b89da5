#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;

// The about box: fades in with a 10 ms timer in steps of 5, and out again after "OK".
class TAboutBox final : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);

    int Opacity() const { return m_opacity; }
    void Tick();
    QTimer *FadeTimer() { return &m_timer; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void FadeOut();
    void SetLinkUnderlined(bool underlined);

    QTimer m_timer;
    int m_opacity = 0;
    int m_step = 5;
    QString m_url;
    QPixmap m_picture;
    QLabel *ProductVersion = nullptr;
    QLabel *Credits = nullptr;
    QLabel *WebLink = nullptr;
    QPushButton *OKButton = nullptr;
};
