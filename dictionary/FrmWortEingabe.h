#pragma once

// The word entry dialog: one word to add or correct, checked against a store as it is typed.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TWoerterbuch;

class TfrmWortEingabe final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWortEingabe(QWidget *parent = nullptr);

    // Set by the caller, in this order, before each showing: store, caption, prompt, text, mode.
    const TWoerterbuch *Store = nullptr;
    void SetPrompt(const QString &prompt);
    void SetText(const QString &text);
    void SetEditMode(bool editMode);
    bool EditMode() const { return m_editMode; }
    QString Text() const;

    // A character that may be typed into the word (code page 1252).
    static bool Accepts(QChar c);

protected:
    void done(int result) override;

private:
    void edtTextChange();

    bool m_editMode = false;
    QString m_original;
    QLabel *lblPrompt = nullptr;
    QLineEdit *edtText = nullptr;
    QLabel *lblMsg = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnESC = nullptr;
};
