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
    // How many files the reading goes through.
    void SetFileCount(int count);
    // The file being read (its index and name); its own progress starts at 0.
    void ShowFile(int index, const QString &name);
    // How far through the file, in thousandths.
    void ShowFileProgress(int permille);

protected:
    void reject() override;

private:
    bool m_cancelled = false;
    QLabel *Label1 = nullptr;
    QProgressBar *pb1 = nullptr;
    QProgressBar *pb2 = nullptr;
    QPushButton *btnCancel = nullptr;
};
