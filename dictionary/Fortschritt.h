#pragma once

// The progress of a word import: which file, how far through the files and through the file,
// and a button that stops the reading.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TFortschritt final : public QDialog {
    Q_OBJECT
public:
    explicit TFortschritt(QWidget *parent = nullptr);

    bool Cancelled() const { return m_cancelled; }

    QLabel *Label1 = nullptr;
    QProgressBar *pb1 = nullptr;
    QProgressBar *pb2 = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void reject() override;

private:
    bool m_cancelled = false;
};
