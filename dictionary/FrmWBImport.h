#pragma once

// The word import: the words of text files that are new to the dictionary, in "Übernehmen";
// the user moves, joins, splits and corrects them before they are taken over.
//   files -> WordImport (in slices, with TFortschritt) -> lstGet / lstNotGet -> dictionary
// A list may hold hundreds of thousands of words: every operation changes a list in one block
// and reads the selection by its ranges, never row by row against the other list.

#include <QAbstractListModel>
#include <QDialog>
#include <QListView>
#include <QStringList>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TWoerterbuch;
class TfrmWortEingabe;

// The texts of one list.
class TWordListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    // A drag carries no words: the drop moves the source's selection, as the arrow button does.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;

    const QStringList &Texts() const { return m_texts; }
    void SetTexts(QStringList texts);
    void Insert(int row, const QStringList &texts);
    void Replace(int row, const QStringList &texts);
    void SetText(int row, const QString &text);
    // Removes every row marked non-zero.
    void RemoveMarked(const std::vector<char> &marked);

private:
    QStringList m_texts;
};

// A list that drags to its partner list and takes drops from it only.
class TImportList final : public QListView {
    Q_OBJECT
public:
    explicit TImportList(QWidget *parent);
    // The list that drags come from and go to.
    void SetPartner(QListView *partner) { m_partner = partner; }

    TWordListModel *Model() const { return m_model; }
    int count() const { return static_cast<int>(m_model->Texts().size()); }
    const QStringList &Texts() const { return m_model->Texts(); }
    int currentRow() const;
    // Makes the row current without touching the selection.
    void setCurrentRow(int row);
    // One mark per row.
    std::vector<char> SelectedMask() const;
    int SelectedCount() const;
    void SelectRows(const std::vector<char> &mask);

signals:
    void droppedFromPartner();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    TWordListModel *m_model;
    QListView *m_partner = nullptr;
};

class TfrmWBImport final : public QDialog {
    Q_OBJECT
public:
    TfrmWBImport(const TWoerterbuch &dictionary, TfrmWortEingabe &wortEingabe, QWidget *parent);

    QStringList Files;
    bool ReplaceDictionary = false;

    // Reads the files into the lists, showing the progress, and says what it could not read;
    // false when there is nothing to take over or the user stopped the reading.
    bool ScanFiles(const QStringList &files);
    QStringList TakeOver() const;

    void btnGetClick();
    void btnNotClick();
    void btnMergeClick();
    void btnCutClick();
    void btnEditClick();
    void FilterSelect(TImportList *list);
    void UpdateGetSide();
    void UpdateNotGetSide();

    // Esc, "Abbrechen" and closing ask before the user's sorting is thrown away.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Move(TImportList *source, TImportList *target);
    bool InDictionary(const QString &text) const;
    QMenu *SelectMenu(TImportList *list);
    void Refresh(TImportList *list);

    const TWoerterbuch &m_dictionary;
    TfrmWortEingabe &m_wortEingabe;
    bool m_changed = false; // the user has sorted the words since the reading
    TImportList *lstGet = nullptr;
    TImportList *lstNotGet = nullptr;
    QLabel *lblGetCount = nullptr;
    QLabel *lblNotGetCount = nullptr;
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
};
