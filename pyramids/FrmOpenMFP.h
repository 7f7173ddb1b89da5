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
class QTimer;
class TDocumentHost;
class TFilteredList;
class TWordListSource;
class TFrmDreiecke;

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
    TFrmDreiecke *PyramidOf(const QString &text) const;

    TDocumentHost &m_host;
    TWoerterbuch &m_store;
    int m_listening = 0;
    // Pyramids saved or deleted elsewhere are shown once the change is done.
    QTimer *m_rebuild = nullptr;
    // The stored pyramids with the numbers their windows show, and their listing order.
    std::vector<TWoerterbuch::TWort> m_entries;
    std::vector<const TWoerterbuch::TWort *> m_sorted;
    std::unique_ptr<TWordListSource> m_source;
};
