#pragma once

#include <QDialog>

#include "charts/Numeroskop.h"

class QLabel;
class QLineEdit;
class QRadioButton;

// The title dialog: a name of at most 15 characters and one of the four types.
class TfrmPersTitel final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPersTitel(QWidget *parent = nullptr);

    TTitleType SelectedType() const { return m_type; }
    void SelectType(TTitleType type);
    QString Bezeichnung() const;
    void SetBezeichnung(const QString &name);

protected:
    void showEvent(QShowEvent *event) override;

private:
    TTitleType m_type = TTitleType::Text;
    QLineEdit *edtBezeichnung = nullptr;
    QRadioButton *rbTypes[4] = {};
};
