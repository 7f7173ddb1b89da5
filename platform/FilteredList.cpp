/*
 * Shows a source's rows in a QTreeView under a strip of filter combo boxes, one per column, and
 * keeps the shown rows in step with what is typed there. Each edit turns its box's text into an
 * upper-case code page 1252 wildcard pattern and restarts an 800 ms single-shot timer. Refill then
 * asks the TListSource for the rows whose values all match, in source order, and resets the
 * TListModel to those indexes. Before the source changes, SourceChanging stores the chosen rows as
 * joined column texts and empties the list, and the next Refill finds and selects them again. Sort
 * arrows live in the header, the chosen column in QSettings.
 */
#include "platform/FilteredList.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QItemSelectionModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTreeView>
#include <QVBoxLayout>
#include <QValidator>

#include "platform/Balloon.h"
#include "platform/Codec.h"
#include "platform/Look.h"
#include "util/Cp1252.h"

// The rows shown: indexes into the source. Cells read the source when they are drawn.
class TListModel final : public QAbstractTableModel {
public:
    // m_columns refers to the caller's vector, which must outlive the model and keep its column
    // count, since m_images is sized from it once. Every column starts at -1, meaning no sort
    // arrow.
    TListModel(const std::vector<TListColumn> &columns, QObject *parent)
        : QAbstractTableModel(parent), m_columns(columns), m_images(columns.size(), -1) {}

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
    }
    // The view asks these of every row when it lays out the list: answered without asking
    // for the counts each time, as a list may hold a million rows.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override {
        // Checks the bounds against the two vectors directly. An index outside them, or one under
        // a valid parent, is invalid.
        const bool inside = row >= 0 && column >= 0 && static_cast<size_t>(row) < rows.size() &&
                            static_cast<size_t>(column) < m_columns.size() && !parent.isValid();
        return inside ? createIndex(row, column) : QModelIndex();
    }
    // Only the root has children, and only while at least one row is shown.
    bool hasChildren(const QModelIndex &parent = {}) const override { return !parent.isValid() && !rows.empty(); }
    Qt::ItemFlags flags(const QModelIndex &index) const override {
        // An index from another model gets no flags.
        if (!index.isValid() || index.model() != this)
            return Qt::NoItemFlags;
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!source || !index.isValid())
            return {};
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return {};
        // rows maps the view's row to the source's row, and the source gives the text of that row
        // and column.
        const QString text = source->Text(rows[static_cast<size_t>(index.row())], index.column());
        if (role == Qt::ToolTipRole) // the whole text where a narrow column cuts it
            return text;
        // Every cell is drawn behind one blank.
        return QString(QStringLiteral(" ") + text);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return m_columns[static_cast<size_t>(section)].caption;
        // m_images holds -1 for no arrow, 0 for the up arrow and 1 for the down arrow. Any other
        // non-negative value also shows the down arrow.
        if (role == Qt::DecorationRole && m_images[static_cast<size_t>(section)] >= 0)
            return QApplication::style()->standardIcon(
                m_images[static_cast<size_t>(section)] == 0 ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown);
        return {};
    }
    // A full reset: the view loses its selection and current row, which SelectKeptRows restores
    // afterwards where it can.
    void SetRows(std::vector<int> shown) {
        beginResetModel();
        rows = std::move(shown);
        endResetModel();
    }
    void SetImage(int column, int image) {
        m_images[static_cast<size_t>(column)] = image;
        // Lets the header repaint only that section's arrow.
        emit headerDataChanged(Qt::Horizontal, column, column);
    }
    int Image(int column) const { return m_images[static_cast<size_t>(column)]; }

    // Set by TFilteredList::SetSource; while it is null every cell is empty.
    const TListSource *source = nullptr;
    // Source row indexes in ascending order, as Filter pushes them. ListRowOf relies on that order
    // for its binary search.
    std::vector<int> rows;

private:
    const std::vector<TListColumn> &m_columns;
    std::vector<int> m_images;
};

// What reaches a filter box other than by a typed key (a paste, a drop, an input method):
// refused as a whole when it holds a character that the column does not take. A date box
// also holds its full stops, and a pasted run of digits gets them as typing would give them.
class TFilterValidator final : public QValidator {
public:
    // Keeps a reference to the list's column for as long as the box lives.
    TFilterValidator(const TListColumn &column, QObject *parent) : QValidator(parent), m_column(column) {}

    State validate(QString &input, int &pos) const override {
        // Each character is checked in upper case against the column's accepted set, so a column
        // that accepts "A" also takes "a". In a date box the full stop passes as well.
        for (QChar c : input)
            if (!m_column.accepted.contains(c.toUpper()) && !(m_column.dateDots && c == u'.'))
                return Invalid;
        const bool digitsOnly = std::all_of(input.begin(), input.end(), [](QChar c) { return c.isDigit(); });
        // A pasted "251224" becomes "25.1224" and then "25.12.24"; "251" gets one dot and becomes
        // "25.1". A text that already holds a dot is not digits only and is left as it is.
        if (m_column.dateDots && input.size() > 2 && digitsOnly) {
            const qsizetype length = input.size();
            input.insert(2, u'.');
            if (length > 4)
                input.insert(5, u'.');
            // The inserted dots can push the text past maxLength, so it is cut back: "25122024"
            // with maxLength 8 ends as "25.12.20". A maxLength of 0 means no limit.
            if (m_column.maxLength > 0)
                input.truncate(m_column.maxLength);
            // The cursor goes to the end, past the inserted dots.
            pos = static_cast<int>(input.size());
        }
        return Acceptable;
    }

private:
    const TListColumn &m_column;
};

namespace {

// A right click into the selection keeps it, so that the menu acts on every selected row;
// elsewhere the row clicked becomes the selection.
void MakeCurrentForMenu(QTreeView *view, const QModelIndex &row) {
    // NoUpdate moves the current row without touching the selection.
    if (view->selectionModel()->isRowSelected(row.row(), {}))
        view->selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
    else
        view->setCurrentIndex(row);
}

} // namespace

// Rows are tested in source order, so shown comes out ascending and is appended to, not cleared. A
// row is listed when every matcher, taken by column index, matches that column's FilterValue; the
// first column that fails ends the test for that row.
void TListSource::Filter(const std::vector<TWildCards> &matchers, std::vector<int> &shown) const {
    const int count = Count();
    shown.reserve(static_cast<size_t>(count));
    for (int row = 0; row < count; ++row) {
        bool listed = true;
        for (size_t c = 0; listed && c < matchers.size(); ++c) {
            // "*" matches everything: the value need not be made.
            if (!matchers[c].IsStar())
                listed = matchers[c].Match(FilterValue(row, static_cast<int>(c)));
        }
        if (listed)
            shown.push_back(row);
    }
}

TFilteredList::TFilteredList(std::vector<TListColumn> columns, const QString &hintLead, QWidget *parent)
    : QWidget(parent), m_columns(std::move(columns)), m_hintLead(hintLead) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *label =
        new QLabel(QStringLiteral("Daten Filter. Geben Sie hier an, welche Daten angezeigt werden sollen."), this);
    label->setObjectName(QStringLiteral("lbl1"));
    label->setContentsMargins(4, 4, 4, 4);
    label->setStyleSheet(Look::Sheet(QStringLiteral("color: @accent; background: @background; font-weight: bold;")));
    layout->addWidget(label);
    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("Panel2"));
    m_strip->setFixedHeight(30);
    m_strip->setAttribute(Qt::WA_StyledBackground);
    m_strip->setStyleSheet(QStringLiteral("#Panel2 { background: #FFFFFF; }"));
    layout->addWidget(m_strip);

    m_model = new TListModel(m_columns, this);
    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("ListView1"));
    m_view->setModel(m_model);
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns that do not fit the window are reached by scrolling; the filter boxes follow.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // A selected row in the highlight colours, whether the list has the focus or not.
    const QPalette colours = m_view->palette();
    // Rows as tall as their font with room above its capitals, so that the dots of Ö and Ü show.
    m_view->setStyleSheet(QStringLiteral("QTreeView { background: #FFFFFF; color: #000000; }"
                                         "QTreeView::item { border-right: 1px solid #D8D8D8;"
                                         " border-bottom: 1px solid #D8D8D8; min-height: %3px; }"
                                         "QTreeView::item:selected { background: %1; color: %2; }")
                              .arg(colours.color(QPalette::Active, QPalette::Highlight).name(),
                                   colours.color(QPalette::Active, QPalette::HighlightedText).name())
                              .arg(m_view->fontMetrics().height() + 4));
    QHeaderView *header = m_view->header();
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setStretchLastSection(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // Starting widths: at least 120 pixels, the column's minimumWidth and its heading. The first
    // show shares out the width again.
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const int width = std::max({m_columns[c].minimumWidth, 120, HeadingWidth(static_cast<int>(c))});
        header->resizeSection(static_cast<int>(c), width);
    }
    layout->addWidget(m_view, 1);

    connect(header, &QHeaderView::sectionClicked, this, &TFilteredList::headerClicked);
    connect(header, &QHeaderView::sectionResized, this, &TFilteredList::ArrangeFilters);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TFilteredList::ArrangeFilters);
    // Only a right click on a section is passed on, as the column and a global position through
    // headerMenuRequested.
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint &pos) {
        const int column = header->logicalIndexAt(pos);
        if (column >= 0)
            emit headerMenuRequested(column, header->mapToGlobal(pos));
    });
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The row at the mouse's height; none below the last row.
        const QModelIndex index = m_view->indexAt(QPoint(1, pos.y()));
        if (!index.isValid())
            return;
        MakeCurrentForMenu(m_view, m_model->index(index.row(), 0));
        emit rowMenuRequested(index.row(), m_view->viewport()->mapToGlobal(pos));
    });
    connect(m_view, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { emit rowClicked(index.row()); });
    connect(m_view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { emit rowActivated(index.row()); });

    m_balloon = new TBalloon(this);
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const TListColumn &column = m_columns[c];
        const int i = static_cast<int>(c);
        // The boxes are children of the strip, not of the view; ArrangeFilters places them over
        // their columns.
        auto *box = new QComboBox(m_strip);
        box->setObjectName(QStringLiteral("Filter%1").arg(i));
        box->setEditable(!column.pickOnly);
        box->addItems(column.entries);
        if (!column.pickOnly) {
            // "*" is set before textChanged is connected, so it starts no refresh. The matcher
            // below also starts as "*", to agree with the box.
            box->lineEdit()->setText(QStringLiteral("*"));
            if (column.maxLength > 0)
                box->lineEdit()->setMaxLength(column.maxLength);
            box->lineEdit()->setValidator(new TFilterValidator(m_columns[c], box));
            // Keys reach the box, which hands them to its line edit past any filter there; a
            // key sent to the line edit itself is filtered there.
            box->lineEdit()->installEventFilter(this);
            connect(box->lineEdit(), &QLineEdit::textChanged, this,
                    [this, i](const QString &t) { FilterChanged(i, t); });
        } else {
            connect(box, &QComboBox::currentTextChanged, this, [this, i](const QString &t) { FilterChanged(i, t); });
        }
        // Set after the connects, so a preselected entry becomes the pattern through FilterChanged
        // and starts the refresh timer.
        if (column.selectedEntry >= 0)
            box->setCurrentIndex(column.selectedEntry);
        // Every box is watched for Enter and Leave, for its hint; an editable box is also watched
        // for keys and focus loss.
        box->installEventFilter(this);
        m_boxes.push_back(box);
        // One matcher per column, in column order, as Filter expects.
        m_matchers.emplace_back(FString("*"));
    }

    // Each filter change restarts this timer, so typing refills the list once, 800 ms after the
    // last change.
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(800);
    connect(&m_refresh, &QTimer::timeout, this, &TFilteredList::Refill);
    // Repeats every 100 ms while a hint shows, and hides it once the mouse has left the whole
    // strip.
    m_hideHint.setInterval(100);
    connect(&m_hideHint, &QTimer::timeout, this, [this] { HideHintOutside(m_strip); });
}

TFilteredList::~TFilteredList() = default;

// Only stores the source; the rows stay as they are until Refill runs.
void TFilteredList::SetSource(const TListSource *source) {
    m_source = source;
    m_model->source = source;
}

// Stopping the timer first keeps a pending refresh from filtering a second time.
void TFilteredList::Refill() {
    m_refresh.stop();
    std::vector<int> shown;
    if (m_source)
        m_source->Filter(m_matchers, shown);
    m_model->SetRows(std::move(shown));
    // Without a chosen row to show, the new rows are shown from their beginning, not from
    // wherever the old ones stood.
    if (!SelectKeptRows())
        m_view->scrollToTop();
    emit refilled();
}

// Identifies a shown row by all its column texts, joined with the character 0x1F: texts "A" and
// "12" give "A", 0x1F, "12". A source must be set. The first column's text comes first, and
// KeptRowsFound and KeptRowsSought cut it off again.
QString TFilteredList::RowKey(int listRow) const {
    QStringList texts;
    for (int column = 0; column < static_cast<int>(m_columns.size()); ++column)
        texts << m_source->Text(SourceRow(listRow), column);
    return texts.join(QChar(0x1F));
}

// Must be called before the source changes its rows: the keys are made from the old rows, and
// emptying the model keeps the view from reading rows that may no longer exist.
void TFilteredList::SourceChanging() {
    if (m_source && RowCount() > 0) {
        m_keptRows.clear();
        // The row that merely has the focus is not chosen and does not become so.
        const int current = CurrentRow();
        // The current row, when chosen, goes in first, so its position in m_keptRows is 0 and
        // SelectKeptRows makes it current again.
        if (current >= 0 && m_view->selectionModel()->isRowSelected(current, {}))
            m_keptRows << RowKey(current);
        for (int row : SelectedRows())
            if (row != current)
                m_keptRows << RowKey(row);
    }
    // refilled is emitted only when rows were really removed.
    if (RowCount() > 0) {
        m_model->SetRows({});
        emit refilled();
    }
}

int TFilteredList::ListRowOf(int sourceRow) const {
    // The rows are shown in the order of the source.
    const auto at = std::lower_bound(m_model->rows.begin(), m_model->rows.end(), sourceRow);
    return at != m_model->rows.end() && *at == sourceRow ? static_cast<int>(at - m_model->rows.begin()) : -1;
}

// Returns nullopt as soon as the source cannot look up a first text, so the caller falls back to
// searching. Otherwise a kept row counts only when it is shown and its whole key still matches.
// With a single column the key holds no 0x1F: indexOf gives -1, and left(-1) takes the whole key.
std::optional<std::vector<int>> TFilteredList::KeptRowsFound(const QHash<QString, qsizetype> &kept) const {
    std::vector<int> found;
    for (auto at = kept.cbegin(); at != kept.cend(); ++at) {
        const QString &key = at.key();
        const std::optional<int> sourceRow = m_source->FindRow(key.left(key.indexOf(QChar(0x1F))));
        if (!sourceRow)
            return std::nullopt;
        const int row = ListRowOf(*sourceRow);
        if (row >= 0 && RowKey(row) == key)
            found.push_back(row);
    }
    // Sorted, as a QHash iterates in no particular order.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<int> TFilteredList::KeptRowsSought(const QHash<QString, qsizetype> &kept) const {
    std::vector<int> found;
    QStringList firstTexts;
    for (auto at = kept.cbegin(); at != kept.cend(); ++at)
        firstTexts << at.key().left(at.key().indexOf(QChar(0x1F)));
    // Only the rows with a kept first text have all their texts made, where the source finds them.
    if (const std::optional<std::vector<int>> sourceRows = m_source->RowsWithFirstText(firstTexts)) {
        for (const int sourceRow : *sourceRows)
            if (const int row = ListRowOf(sourceRow); row >= 0 && kept.contains(RowKey(row)))
                found.push_back(row);
        return found;
    }
    // Without such help, all texts are made for every shown row: one call per row and column.
    for (int row = 0; row < RowCount(); ++row)
        if (kept.contains(RowKey(row)))
            found.push_back(row);
    return found;
}

bool TFilteredList::SelectKeptRows() {
    if (m_keptRows.isEmpty() || !m_source)
        return false;
    QHash<QString, qsizetype> kept;
    // Maps each key to its position in m_keptRows; a key stored twice keeps its later position.
    for (qsizetype i = 0; i < m_keptRows.size(); ++i)
        kept.insert(m_keptRows[i], i);
    // Cleared before use, so the chosen rows are restored by one refill only.
    m_keptRows.clear();
    // A source that finds its rows spares asking every row for its texts.
    std::optional<std::vector<int>> found = KeptRowsFound(kept);
    if (!found)
        found = KeptRowsSought(kept);
    QItemSelection selection;
    QModelIndex current;
    for (const int row : *found) {
        const QModelIndex index = m_model->index(row, 0);
        selection.select(index, index);
        // The row that was current before becomes current again; failing that, the first found row
        // in list order.
        if (kept.value(RowKey(row)) == 0 || !current.isValid())
            current = index;
    }
    if (current.isValid()) {
        // NoUpdate moves only the current index. The ClearAndSelect below then replaces the whole
        // selection with the found rows, and an empty selection clears it.
        m_view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        m_view->scrollTo(current);
    }
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // True when a row was restored, which spares Refill its scroll to the top.
    return current.isValid();
}

int TFilteredList::RowCount() const {
    return static_cast<int>(m_model->rows.size());
}

// -1 for a row outside the list.
int TFilteredList::SourceRow(int listRow) const {
    return listRow >= 0 && listRow < RowCount() ? m_model->rows[static_cast<size_t>(listRow)] : -1;
}

// Rows of the list, not of the source, sorted ascending.
QList<int> TFilteredList::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TFilteredList::CurrentRow() const {
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// A row out of range, -1 included, clears the selection and the current row. Otherwise the row
// becomes the only selection, is scrolled into view, and the list takes the focus.
void TFilteredList::SelectRow(int listRow) {
    if (listRow < 0 || listRow >= RowCount()) {
        m_view->clearSelection();
        m_view->setCurrentIndex({});
        return;
    }
    const QModelIndex index = m_model->index(listRow, 0);
    m_view->setCurrentIndex(index);
    m_view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
    m_view->setFocus();
}

// The source's own lookup decides whenever it gives an answer, a negative row meaning not found.
// Only when it gives none are the shown rows compared by their first column's text, and the first
// equal row wins.
int TFilteredList::FindRow(const QString &text) const {
    if (!m_source)
        return -1;
    if (const std::optional<int> sourceRow = m_source->FindRow(text))
        return *sourceRow < 0 ? -1 : ListRowOf(*sourceRow);
    for (int r = 0; r < RowCount(); ++r)
        if (m_source->Text(m_model->rows[static_cast<size_t>(r)], 0) == text)
            return r;
    return -1;
}

void TFilteredList::SetSortImage(int column, int image) {
    m_model->SetImage(column, image);
}

int TFilteredList::SortImage(int column) const {
    return m_model->Image(column);
}

// A column without an arrow becomes the only sorted one, ascending; each further toggle swaps
// between up (0) and down (1). The choice is saved only once RememberSortAs has given the list a
// name.
void TFilteredList::ToggleSort(int column) {
    const int image = SortImage(column);
    if (image < 0) {
        for (int c = 0; c < static_cast<int>(m_columns.size()); ++c)
            SetSortImage(c, -1);
    }
    SetSortImage(column, image == 0 ? 1 : 0);
    if (!m_sortName.isEmpty()) {
        QSettings settings;
        settings.beginGroup(QStringLiteral("Listen/") + m_sortName);
        settings.setValue(QStringLiteral("Spalte"), column);
        settings.setValue(QStringLiteral("Absteigend"), SortImage(column) == 1);
    }
}

// Reads back what ToggleSort saved under "Listen/<name>" and sets the arrows: only the stored
// column gets one, and it points down when "Absteigend" is true.
void TFilteredList::RememberSortAs(const QString &name, int defaultColumn) {
    m_sortName = name;
    QSettings settings;
    settings.beginGroup(QStringLiteral("Listen/") + name);
    bool valid = false;
    // toInt sets valid to false for a value that is not a number.
    int column = settings.value(QStringLiteral("Spalte"), defaultColumn).toInt(&valid);
    // Settings are edited by hand now and then: a column that is not there is the default one.
    if (!valid || column < 0 || column >= static_cast<int>(m_columns.size()))
        column = defaultColumn;
    const bool descending = settings.value(QStringLiteral("Absteigend"), false).toBool();
    for (int c = 0; c < static_cast<int>(m_columns.size()); ++c)
        SetSortImage(c, c == column ? (descending ? 1 : 0) : -1);
}

// The first column that shows an arrow, or -1 when none does.
int TFilteredList::SortColumn() const {
    for (int c = 0; c < static_cast<int>(m_columns.size()); ++c)
        if (SortImage(c) >= 0)
            return c;
    return -1;
}

// The balloon's title and text in one string, which ShowHint splits at the first "|". A column
// captioned "Name" with no hintName gives the title "Name-Filter".
QString TFilteredList::HintOf(int column) const {
    const TListColumn &c = m_columns[static_cast<size_t>(column)];
    const QString name = c.hintName.isEmpty() ? c.caption : c.hintName;
    return name + QStringLiteral("-Filter|Hier können Sie die Anzeige ") + m_hintLead + name +
           QStringLiteral(" filtern lassen. \nDabei steht:\n* für eine beliebige Anzahl an Zeichen\n"
                          "? für ein beliebiges Zeichen.\n\n");
}

int TFilteredList::HeadingWidth(int column) const {
    // The caption in full beside the sort arrow, whichever column carries it.
    QHeaderView *header = m_view->header();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = column;
    option.text = m_columns[static_cast<size_t>(column)].caption;
    option.icon = header->style()->standardIcon(QStyle::SP_ArrowUp);
    option.iconAlignment = Qt::AlignVCenter;
    option.fontMetrics = header->fontMetrics();
    // The style's own size for such a header section, plus 4 pixels of room.
    const QSize size = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
    return size.width() + 4;
}

// Lays each box over its column, following scrolling and column resizes. The last column, and any
// column with reachesRight, stretch to the viewport's right edge but never become narrower than
// the column; no box is narrower than 8 pixels.
void TFilteredList::ArrangeFilters() {
    if (m_boxes.empty())
        return;
    QHeaderView *header = m_view->header();
    const int clientWidth = m_view->viewport()->width();
    for (size_t c = 0; c < m_boxes.size(); ++c) {
        // Where the column is now: the list may be scrolled to the side.
        const int x = header->sectionViewportPosition(static_cast<int>(c)) + 1;
        const int columnWidth = header->sectionSize(static_cast<int>(c));
        const bool last = c + 1 == m_boxes.size();
        const int width = m_columns[c].reachesRight || last ? qMax(clientWidth - x, columnWidth) : columnWidth;
        m_boxes[c]->setGeometry(x, 0, qMax(width, 8), m_strip->height());
        // Raised in column order, so a box stretched by reachesRight lies below the boxes of the
        // columns it reaches over.
        m_boxes[c]->raise();
    }
}

void TFilteredList::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    ArrangeFilters();
}

void TFilteredList::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_columnsSized) {
        // The columns share the list's width at first; the user may resize them later.
        m_columnsSized = true;
        // Each column as wide as its heading at least; the width left is shared so that the
        // narrow columns grow first (the widest common width that still fits the list).
        const int count = static_cast<int>(m_columns.size());
        std::vector<int> needs;
        for (int c = 0; c < count; ++c)
            needs.push_back(qMax(m_columns[static_cast<size_t>(c)].minimumWidth, HeadingWidth(c)));
        // The width all columns take together when each is at least common pixels wide.
        const auto total = [&needs](int common) {
            int sum = 0;
            for (int need : needs)
                sum += qMax(need, common);
            return sum;
        };
        // A binary search for the largest common width whose total still fits the viewport; mid
        // rounds up so that low always moves. Needs of 100, 300 and 60 in a viewport of 600 give
        // 150, since 150 + 300 + 150 = 600 and 151 would need 602. When the needs alone exceed the
        // viewport, low stays 0 and each column gets its need.
        int low = 0, high = m_view->viewport()->width();
        while (low < high) {
            const int mid = (low + high + 1) / 2;
            if (total(mid) <= m_view->viewport()->width())
                low = mid;
            else
                high = mid - 1;
        }
        for (int c = 0; c < count; ++c)
            m_view->header()->resizeSection(c, qMax(needs[static_cast<size_t>(c)], low));
    }
    // Runs on every show, so the boxes follow the widths set above.
    ArrangeFilters();
}

void TFilteredList::FilterChanged(int column, const QString &text) {
    m_refresh.stop();
    // Stored in upper case code page 1252; a character without a 1252 form becomes "?" in the
    // pattern.
    m_matchers[static_cast<size_t>(column)].Pattern = Cp1252::ToUpper(Codec::FromQ(text));
    // Restarting postpones Refill to 800 ms after the latest change.
    m_refresh.start();
}

// Returns true to swallow the key. Keys without printable text, and keys with Ctrl or Alt, pass
// through, so editing and shortcut keys still work.
bool TFilteredList::FilterKey(int column, QKeyEvent *event) {
    const QString typed = event->text();
    if (typed.isEmpty() || !typed[0].isPrint() || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const TListColumn &c = m_columns[static_cast<size_t>(column)];
    for (QChar ch : typed)
        if (!c.accepted.contains(ch.toUpper()))
            return true; // refused
    QLineEdit *edit = m_boxes[static_cast<size_t>(column)]->lineEdit();
    // Typing "1" into "25" first inserts the dot, and the key then adds its digit: "25.1". Once
    // the text has reached maxLength, no dot is added.
    if (c.dateDots) {
        const int length = static_cast<int>(edit->text().size());
        if ((length == 2 || length == 5) && (c.maxLength == 0 || length < c.maxLength))
            edit->insert(QStringLiteral("."));
    }
    return false;
}

// Watches each filter box and its line edit, so a key reaches FilterKey whichever of the two
// receives it. A pickOnly box has no line edit and only gets the hint handling.
bool TFilteredList::eventFilter(QObject *watched, QEvent *event) {
    for (size_t c = 0; c < m_boxes.size(); ++c) {
        QComboBox *box = m_boxes[c];
        const int column = static_cast<int>(c);
        if ((watched == box || watched == box->lineEdit()) && box->lineEdit() && event->type() == QEvent::KeyPress &&
            FilterKey(column, static_cast<QKeyEvent *>(event)))
            return true;
        // The box has the focus for its line edit.
        if (watched == box && box->lineEdit()) {
            if (event->type() == QEvent::FocusOut && m_columns[c].starWhenLeftEmpty &&
                box->lineEdit()->text().isEmpty()) {
                // Shows "*" again; the pattern stays empty, which matches everything as well.
                const QSignalBlocker block(box->lineEdit());
                box->lineEdit()->setText(QStringLiteral("*"));
            }
        }
        if (watched == box) {
            // Enter shows the column's hint. Leave hides it unless the cursor is still within the
            // box.
            if (event->type() == QEvent::Enter)
                ShowHint(column);
            else if (event->type() == QEvent::Leave)
                HideHintOutside(box);
        }
    }
    // Events that are not swallowed go on to their target.
    return QWidget::eventFilter(watched, event);
}

// Does nothing while the same column's balloon is already up, so repeated Enter events don't move
// it.
void TFilteredList::ShowHint(int column) {
    if (column == m_hintColumn && m_balloon->isVisible())
        return;
    QComboBox *box = m_boxes[static_cast<size_t>(column)];
    // At its box, where it hides none of the rows the typing filters and not the count below them.
    const QRect at(box->mapToGlobal(QPoint(0, 0)), box->size());
    const QString hint = HintOf(column);
    // The text before the first "|" is the balloon's title, and the rest is its body.
    const qsizetype bar = hint.indexOf(u'|');
    const int rowsTop = m_view->viewport()->mapToGlobal(QPoint(0, 0)).y();
    m_balloon->ShowAtBox(at, hint.left(bar), hint.mid(bar + 1), box, rowsTop, window()->frameGeometry());
    m_hintColumn = column;
    // Starts the polling that hides the balloon once the mouse leaves the strip.
    m_hideHint.start();
}

// The control's area, shrunk by one pixel on each side, keeps the balloon up while the cursor is
// inside it. Anywhere else hides the balloon and stops the polling.
void TFilteredList::HideHintOutside(QWidget *control) {
    const QRect area(control->mapToGlobal(QPoint(0, 0)), control->size());
    if (area.adjusted(1, 1, -1, -1).contains(QCursor::pos()))
        return;
    m_hintColumn = -1;
    m_balloon->hide();
    m_hideHint.stop();
}
