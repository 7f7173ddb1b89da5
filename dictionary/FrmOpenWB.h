#pragma once

// The dictionary browser: every word with its Quersumme, golden triangle and target number in
// four filtered columns; adds, corrects and deletes words and opens their pyramids.
//   filter boxes -> TFilteredList -> SortedWords of the dictionary.

#include <QDialog>
#include <vector>

#include "dictionary/Woerterbuch.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TDocumentHost;
class TFilteredList;
class TWordListSource;
class TfrmWortEingabe;

class TFrmOpenWB final : public QDialog {
    Q_OBJECT
public:
    TFrmOpenWB(TDocumentHost &host, TfrmWortEingabe &wortEingabe, QWidget *parent);
    ~TFrmOpenWB() override;

    void SortByColumn(int column);
    void FillList();

    void NeuesWorthinzufgen1Click();
    void SelektiertesWortndern1Click();
    void Lschen1Click();

    TFilteredList *ListView1 = nullptr;
    QLabel *pnlCount = nullptr;
    QPushButton *btnNeuesWort = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Pyramideffnen1 = nullptr;
    QAction *Pyramideschliessen1 = nullptr;

private:
    void ColumnClick(int column);
    void ShowCount();
    QString RowText(int listRow) const;
    bool PyramidOpen(const QString &text) const;
    void OpenPyramid(const QString &text);
    void SelectWord(const QString &text);

    TDocumentHost &m_host;
    TWoerterbuch &m_words;
    TfrmWortEingabe &m_wortEingabe;
    std::vector<const TWoerterbuch::TWort *> m_sorted;
    std::unique_ptr<TWordListSource> m_source;
    int m_menuRow = -1;
};
