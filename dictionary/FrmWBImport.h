#pragma once

// The word import: the words of text files that are new to the dictionary, in "Übernehmen";
// the user moves, joins, splits and corrects them before they are taken over.
//   files -> WordImport (in slices, with TFortschritt) -> lstGet / lstNotGet -> dictionary

#include <QDialog>
#include <QListWidget>

class QAction;
class QMenu;
class QPushButton;
class TWoerterbuch;
class TfrmWortEingabe;

// A list that takes drops from its partner list only.
class TImportList final : public QListWidget {
    Q_OBJECT
public:
    explicit TImportList(QWidget *parent);
    QListWidget *Partner = nullptr;

signals:
    void droppedFromPartner();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

class TfrmWBImport final : public QDialog {
    Q_OBJECT
public:
    TfrmWBImport(const TWoerterbuch &dictionary, TfrmWortEingabe &wortEingabe, QWidget *parent);

    QStringList Files;
    bool ReplaceDictionary = false;

    // Reads the files into the lists, showing the progress; false when the user stopped it.
    bool ScanFiles(const QStringList &files);
    QStringList TakeOver() const;

    void btnGetClick();
    void btnNotClick();
    void btnMergeClick();
    void btnCutClick();
    void btnEditClick();
    void FilterSelect(QListWidget *list);
    void UpdateGetSide();
    void UpdateNotGetSide();

    TImportList *lstGet = nullptr;
    TImportList *lstNotGet = nullptr;
    QPushButton *btnGet = nullptr;
    QPushButton *btnMerge = nullptr;
    QPushButton *btnCut = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnNot = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *pm1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *mniAuswaehlenGet = nullptr;
    QMenu *mniAuswaehlenNotGet = nullptr;
    QAction *mniZusammenfassen = nullptr;
    QAction *mniAuftrennen = nullptr;
    QAction *mniNichtUebernehmen = nullptr;
    QAction *mniUebernehmen = nullptr;

private:
    void Move(QListWidget *source, QListWidget *target);
    bool InDictionary(const QString &text) const;
    static bool Holds(const QListWidget *list, const QString &text);
    QMenu *SelectMenu(QListWidget *list);

    const TWoerterbuch &m_dictionary;
    TfrmWortEingabe &m_wortEingabe;
};
