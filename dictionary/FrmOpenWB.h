#pragma once

// The dictionary browser: every word with its Quersumme, golden triangle and target number in
// four filtered columns; adds, corrects and deletes words and opens their pyramids.
//   filter boxes -> TFilteredList -> TWoerterbuchListSource -> ListingOrder of the dictionary.

#include "dictionary/WordListDialog.h"

class QAction;
class QMenu;
class QPushButton;
class QTimer;
class TDocumentHost;
class TfrmWortEingabe;
class TWoerterbuchListSource;

class TFrmOpenWB final : public TWordListDialog {
    Q_OBJECT
public:
    TFrmOpenWB(TDocumentHost &host, TfrmWortEingabe &wortEingabe, QWidget *parent);
    ~TFrmOpenWB() override;

    void SortByColumn(int column);
    void FillList();

    void NeuesWorthinzufgen1Click();
    void SelektiertesWortndern1Click();
    void Lschen1Click();

private:
    void CreateMenus();
    void Sort() override;
    void OpenPyramid(const QString &text) override;
    void ShowPyramidOf(const QString &text, bool toFront);
    void SelectWord(const QString &text);
    void StoreChanging(bool done);

    TWoerterbuch &m_words;
    TfrmWortEingabe &m_wortEingabe;
    // The rows: the store's words by reference (owned by the list's dialog).
    TWoerterbuchListSource *m_source = nullptr;
    int m_listening = 0;
    // Changes of the dictionary made elsewhere are shown once they are done.
    QTimer *m_rebuild = nullptr;
    QPushButton *btnNeuesWort = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Pyramideffnen1 = nullptr;
    QAction *Pyramideschliessen1 = nullptr;
};
