#pragma once

// Spelling variants of a client's name toward a wished number, from the chart editor's name
// rows: the wished final number and, if given, golden triangle; the variants best first, each
// with its number chain, golden triangle, number of changes and the rules applied. A double
// click opens a variant as a pyramid window.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class TDocumentHost;

class TFrmNamensvarianten final : public QDialog {
    Q_OBJECT
public:
    TFrmNamensvarianten(TDocumentHost &host, QWidget *parent);

    // Fills in the name and, unless 0, the wished number, then searches once.
    void ShowName(const QString &name, int target = 0);
    void Search();

    // Listed at most; the best come first.
    static constexpr int kMaxVariants = 200;

private:
    void OpenPyramid(QTreeWidgetItem *item);

    TDocumentHost &m_host;
    QLineEdit *edtName = nullptr;
    QSpinBox *spnZiel = nullptr;
    QLineEdit *edtDreieck = nullptr;
    QSpinBox *spnAenderungen = nullptr;
    QPushButton *btnSuchen = nullptr;
    QTreeWidget *lstVarianten = nullptr;
    QLabel *lblErgebnis = nullptr;
};
