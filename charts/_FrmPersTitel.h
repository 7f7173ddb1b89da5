#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;

// The title dialog: a name of at most 15 characters and one of the four types.
class TfrmPersTitel final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPersTitel(QWidget *parent = nullptr);

    int SelectedType() const { return m_type; }
    void SelectType(int type);
    QString Bezeichnung() const;
    void SetBezeichnung(const QString &name);

    QLineEdit *edtBezeichnung = nullptr;
    QRadioButton *rbTypes[4] = {};

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_type = 0;
};
