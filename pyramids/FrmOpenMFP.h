#pragma once

// The pyramid selection: every saved pyramid with its numbers in four filtered columns; opens,
// closes and deletes pyramids.  filter boxes -> TFilteredList -> SortedWords of the pyramid store.

#include "dictionary/WordListDialog.h"

class QAction;
class QMenu;
class QPushButton;
class QTimer;
class TDocumentHost;

class TfrmOpenMFP final : public TWordListDialog {
    Q_OBJECT
public:
    TfrmOpenMFP(TDocumentHost &host, QWidget *parent);
    ~TfrmOpenMFP() override;

    void FillList();
    void btnOpenClick();
    void Pyramideschliessen1Click();
    void Lschen1Click();

private:
    void CreateButtons();
    void CreateMenus();
    void Sort() override;
    void OpenPyramid(const QString &text) override;
    void UpdateButtons();

    TWoerterbuch &m_store;
    int m_listening = 0;
    // Pyramids saved or deleted elsewhere are shown once the change is done.
    QTimer *m_rebuild = nullptr;
    // The stored pyramids with the numbers their windows show (the list's entries point here).
    std::vector<TWoerterbuch::TWort> m_entries;
    QPushButton *btnOpen = nullptr;
    QPushButton *btnDel = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Pyramideffnen1 = nullptr;
    QAction *Pyramideschliessen1 = nullptr;
    QAction *Lschen1 = nullptr;
};
