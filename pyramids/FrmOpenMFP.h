#pragma once

// The pyramid selection: every saved pyramid with its numbers in four filtered columns; opens,
// closes and deletes pyramids.  filter boxes -> TFilteredList -> SortedWords of the pyramid store.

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

class TfrmOpenMFP final : public QDialog {
    Q_OBJECT
public:
    TfrmOpenMFP(TDocumentHost &host, QWidget *parent);
    ~TfrmOpenMFP() override;

    void FillList();
    void btnOpenClick();
    void Pyramideschliessen1Click();
    void Lschen1Click();

    TFilteredList *ListView1 = nullptr;
    QLabel *pnlCount = nullptr;
    QPushButton *btnOpen = nullptr;
    QPushButton *btnDel = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Pyramideffnen1 = nullptr;
    QAction *Pyramideschliessen1 = nullptr;
    QAction *Lschen1 = nullptr;

private:
    void ColumnClick(int column);
    void Sort();
    void UpdateButtons();
    QString RowText(int listRow) const;
    bool PyramidOpen(const QString &text) const;

    TDocumentHost &m_host;
    TWoerterbuch &m_store;
    // The stored pyramids with the numbers their windows show, and their listing order.
    std::vector<TWoerterbuch::TWort> m_entries;
    std::vector<const TWoerterbuch::TWort *> m_sorted;
    std::unique_ptr<TWordListSource> m_source;
};
