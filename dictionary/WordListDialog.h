#pragma once

// What the dictionary browser and the pyramid selection share: the filtered list of a word
// store's entries with its count, the button bar below it, and the pyramid commands of a row
// (the right-click menu's open and close, the double click). Each dialog adds its own commands.

#include <QDialog>
#include <initializer_list>
#include <memory>
#include <vector>

#include "dictionary/Woerterbuch.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TDocumentHost;
class TFilteredList;
class TListSource;
struct TListColumn;

class TWordListDialog : public QDialog {
    Q_OBJECT
public:
    ~TWordListDialog() override;

protected:
    TWordListDialog(TDocumentHost &host, std::vector<TListColumn> columns, QWidget *parent);

    // The entries in listing order, read by the list.
    std::vector<const TWoerterbuch::TWort *> &Sorted() { return m_sorted; }
    TDocumentHost &Host() const { return m_host; }
    // The list shows source instead of the entries of Sorted.
    void UseSource(std::unique_ptr<TListSource> source);
    TFilteredList *List() const { return ListView1; }
    // The count, then the buttons at the right, below the list.
    void AddButtonBar(std::initializer_list<QPushButton *> buttons);
    // The right-click menu of a row: open is enabled while the row's pyramid is closed, close
    // while it is open.
    void SetRowMenu(QMenu *menu, QAction *open, QAction *close);
    // Sorted as the user left the list kept under name.
    void RememberSortAs(const QString &name);

    QString RowText(int listRow) const;
    bool PyramidOpen(const QString &text) const;
    // The list row whose menu was asked for last, -1 once its command has run.
    int MenuRow() const { return m_menuRow; }
    void ForgetMenuRow() { m_menuRow = -1; }

    // Fills m_sorted from the store in the order of the list's sort column, and the list.
    virtual void Sort() = 0;
    // The double click on a row whose pyramid is not open.
    virtual void OpenPyramid(const QString &text) = 0;

private:
    void ShowCount();
    void RowMenuRequested(int row, const QPoint &globalPos);
    void RowActivated(int row);

    TDocumentHost &m_host;
    std::vector<const TWoerterbuch::TWort *> m_sorted;
    std::unique_ptr<TListSource> m_source;
    TFilteredList *ListView1 = nullptr;
    QLabel *pnlCount = nullptr;
    QMenu *m_rowMenu = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_closeAction = nullptr;
    int m_menuRow = -1;
};
