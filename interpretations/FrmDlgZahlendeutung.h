#pragma once

#include <QDialog>

class QPushButton;
class QTextEdit;
class QWidget;

// The interpretation of one digit, modal; the text is shown but takes no input.
class TfrmDlgZahlendeutung final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDlgZahlendeutung(QWidget *parent = nullptr);

    // Loads "Z" + digit and shows the dialog modally.
    int ShowDigit(const QString &digit);
    void LoadDigit(const QString &digit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTextEdit *RichEdit1 = nullptr;
    QWidget *Panel1 = nullptr;
    QPushButton *OKButton = nullptr;
};
