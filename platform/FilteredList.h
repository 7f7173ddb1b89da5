#pragma once

// The filtered list that the chart selection, the dictionary browser and the pyramid selection
// share: a strip of filter boxes over the columns (one wildcard matcher per column, fed with the
// box text in upper case, refilled 800 ms after the last change), balloon hints over the boxes,
// sort images in the header, and row and header context menu requests. The rows are indexes
// into a source that the window adapts from its store; nothing is copied.
//   filter box typed -> pattern -> timer -> Refill -> model rows -> view

#include <QHash>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "util/WildCards.h"

class QComboBox;
class QLabel;
class QTreeView;
class TBalloon;
class TListModel;

struct TListColumn {
    QString caption;
    QString accepted;       // the characters its box takes besides backspace, tested in upper case
    QStringList entries;    // the box's drop-down entries
    int maxLength = 0;      // 0: no limit
    bool pickOnly = false;  // a drop-down list without typing
    int selectedEntry = -1; // the entry chosen at the start
    int minimumWidth = 0;
    bool reachesRight = false;      // its box reaches to the list's right edge
    bool dateDots = false;          // full stops typed after the day and the month
    bool starWhenLeftEmpty = false; // an emptied box shows "*" again when left
    QString hintName = {};          // the caption as the hint's sentence declines it; empty: the caption
};

// What a list shows: rows of the window's store, in the window's order.
class TListSource {
public:
    virtual ~TListSource() = default;
    virtual int Count() const = 0;
    virtual QString Text(int row, int column) const = 0;
    // The value the column's filter tests (code page 1252).
    virtual FString FilterValue(int row, int column) const = 0;
    // The rows whose values match every column's matcher, in the order of the source. A source
    // of many rows tests them without making a value for each.
    virtual void Filter(const std::vector<TWildCards> &matchers, std::vector<int> &shown) const;
    // The row whose text in column 0 is text (-1: none), if the source finds it without asking
    // every row for its text.
    virtual std::optional<int> FindRow(const QString & /*text*/) const { return std::nullopt; }
    // The rows whose text in column 0 is one of texts, in the order of the source, if the source
    // finds them without making a text for every row.
    virtual std::optional<std::vector<int>> RowsWithFirstText(const QStringList & /*texts*/) const {
        return std::nullopt;
    }
};

class TFilteredList final : public QWidget {
    Q_OBJECT
public:
    // hintLead: the words of the hint before the caption ("nach dem " or "nach ").
    TFilteredList(std::vector<TListColumn> columns, const QString &hintLead, QWidget *parent);
    ~TFilteredList() override;

    void SetSource(const TListSource *source);
    // Fills the list from the source under the filters, at once. Rows kept by SourceChanging
    // are selected again where they still are.
    void Refill();
    // Before the source changes under the list: it shows no row (none that may be gone) until
    // the next Refill, and keeps which rows were selected (none stays none).
    void SourceChanging();
    // Rows shown, each the index of a source row.
    int RowCount() const;
    int SourceRow(int listRow) const;
    // Selected list rows in list order; the current list row or -1.
    QList<int> SelectedRows() const;
    int CurrentRow() const;
    // Selects, focuses and shows a list row; -1 clears the selection.
    void SelectRow(int listRow);
    // The list row whose text in column 0 is text, or -1.
    int FindRow(const QString &text) const;
    // -1 none, 0 ascending, 1 descending.
    void SetSortImage(int column, int image);
    int SortImage(int column) const;
    // A header click: the sorted column flips its direction, any other column becomes the
    // sorted one, ascending.
    void ToggleSort(int column);
    // The column carrying the sort arrow, or -1.
    int SortColumn() const;
    // Puts the arrow where the user left it in the list kept under name in the settings
    // (defaultColumn ascending the first time); each later header click is kept there.
    void RememberSortAs(const QString &name, int defaultColumn);

    QTreeView *View() const { return m_view; }
    QComboBox *FilterBox(int column) const { return m_boxes.at(static_cast<size_t>(column)); }
    TBalloon *Balloon() const { return m_balloon; }
    QWidget *FilterStrip() const { return m_strip; }
    QString HintOf(int column) const;
    void ArrangeFilters();
    // A filter changed and the list is refilled when the 800 ms are over.
    bool RefreshPending() const { return m_refresh.isActive(); }

signals:
    // After every refill, whatever caused it (a filter's timer, a sort, a change of the store).
    void refilled();
    void headerClicked(int column);
    void rowClicked(int listRow);
    void rowActivated(int listRow); // double click
    void rowMenuRequested(int listRow, const QPoint &globalPos);
    void headerMenuRequested(int column, const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FilterChanged(int column, const QString &text);
    bool FilterKey(int column, QKeyEvent *event);
    void ShowHint(int column);
    int HeadingWidth(int column) const;
    void HideHintOutside(QWidget *control);
    QString RowKey(int listRow) const;
    // The list row of a source row, or -1 when the filters hide it.
    int ListRowOf(int sourceRow) const;
    // The list rows whose keys were kept, found through the source where it can.
    // Sorted; none when the source cannot find rows.
    std::optional<std::vector<int>> KeptRowsFound(const QHash<QString, qsizetype> &kept) const;
    // The same by the texts of the rows.
    std::vector<int> KeptRowsSought(const QHash<QString, qsizetype> &kept) const;
    // Chooses the kept rows again; true when one of them is the current row, scrolled into view.
    bool SelectKeptRows();

    std::vector<TListColumn> m_columns;
    QString m_hintLead;
    std::vector<TWildCards> m_matchers;
    std::vector<QComboBox *> m_boxes;
    const TListSource *m_source = nullptr;
    TListModel *m_model = nullptr;
    QTreeView *m_view = nullptr;
    QWidget *m_strip = nullptr;
    TBalloon *m_balloon = nullptr;
    int m_hintColumn = -1;
    QString m_sortName;
    bool m_columnsSized = false;
    QTimer m_refresh;
    QTimer m_hideHint;
    // The rows selected when the source began to change (their texts), the current one first.
    QStringList m_keptRows;
};
