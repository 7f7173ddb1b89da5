#pragma once

#include <QWidget>

class QTextBrowser;

// "Kalvora Hilfe": the German help pages embedded in the program, one per help context.
class THelpWindow final : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget *parent = nullptr);

    void ShowTopic(int context);
    int Topic() const { return m_topic; }
    QString PageText() const;

    static QString PagePath(int context);

private:
    QTextBrowser *m_browser;
    int m_topic = 0;
};
