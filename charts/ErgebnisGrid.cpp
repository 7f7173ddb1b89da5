/*
 * Shows a TNumeroskopRechnung in a Qt table whose model sits one row and one column inside the
 * grid: grid row 0 feeds the column headers and grid column 0 feeds the row headers.
 * TErgebnisModel keeps a copy of every cell text in m_shown. After a recomputation, Refresh
 * compares against that copy and signals only the changed cells, or resets the whole model when
 * the row count changed. TErgebnisGrid styles the view, sizes its headers, and recomputes column
 * widths on every resize. SetContextRow moves an accent background over the texts cell of one row.
 */
#include "charts/ErgebnisGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include "charts/NumeroskopRechnung.h"
#include "platform/Look.h"
#include "platform/Codec.h"

namespace {

// A bold 13-pixel face of the look's family is used for cells, headers and every width and height
// measured below, so text and sizes agree.
QFont GridFont() {
    QFont font(Look::FontFamily());
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

// The selected cell is drawn like every other cell.
class TPlainDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Clearing the selected and focus states before the base paint removes the selection highlight
    // and focus frame from every cell.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QStyleOptionViewItem plain(option);
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

} // namespace

// m_rows excludes the header row, so a grid of 5 rows gives 4 model rows; TakeTexts fills the copy
// that Refresh later compares against.
TErgebnisModel::TErgebnisModel(const TNumeroskopRechnung &grid, QObject *parent)
    : QAbstractTableModel(parent), m_grid(grid), m_rows(grid.RowCount() - 1) {
    TakeTexts();
}

// The header row and column are copied too; grid cell (r, c) lands at r * kColumns + c, the layout
// Refresh indexes.
void TErgebnisModel::TakeTexts() {
    m_shown.clear();
    m_shown.reserve(static_cast<size_t>(m_grid.RowCount() * TNumeroskopRechnung::kColumns));
    for (int r = 0; r < m_grid.RowCount(); ++r)
        for (int c = 0; c < TNumeroskopRechnung::kColumns; ++c)
            m_shown.push_back(m_grid.Cell(r, c));
}

// The model is a flat table: only the invisible root has rows.
int TErgebnisModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int TErgebnisModel::columnCount(const QModelIndex &parent) const {
    // Grid column 0 is the vertical header, so the model has one column fewer.
    return parent.isValid() ? 0 : TNumeroskopRechnung::kColumns - 1;
}

QVariant TErgebnisModel::data(const QModelIndex &index, int role) const {
    // Model index (0, 0) reads grid cell (1, 1); the display text comes from the grid itself, not
    // from m_shown.
    const int row = GridRow(index);
    const int column = GridColumn(index);
    switch (role) {
    case Qt::DisplayRole: return Codec::ToQ(m_grid.Cell(row, column));
    case Qt::ToolTipRole: {
        // The texts column may be cut to keep the numbers in view: the whole text on pointing.
        const QString text = Codec::ToQ(m_grid.Cell(row, column)).trimmed();
        return column == 1 && !text.isEmpty() ? QVariant(text) : QVariant();
    }
    // Only grid column 1 of the context row gets the accent; other cells return nothing and keep
    // the style sheet's background.
    case Qt::BackgroundRole:
        if (column == 1 && row == m_contextRow)
            return Look::kAccent;
        return {};
    case Qt::ForegroundRole: return Look::kBackground;
    case Qt::FontRole: return GridFont();
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

// Font and alignment apply to both headers; horizontal section s shows grid cell (0, s + 1),
// vertical section s shows grid cell (s + 1, 0), with an empty string for a section past the
// grid's rows.
QVariant TErgebnisModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::FontRole)
        return GridFont();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return Codec::ToQ(m_grid.Cell(0, section + 1));
    return section + 1 < m_grid.RowCount() ? Codec::ToQ(m_grid.Cell(section + 1, 0)) : QString();
}

// Repaints the texts cell of both the old and the new context row so the highlight moves; rows
// outside 1..m_rows, such as the initial 0, emit nothing.
void TErgebnisModel::SetContextRow(int row) {
    const int old = m_contextRow;
    m_contextRow = row;
    for (int r : {old, row})
        if (r >= 1 && r <= m_rows)
            emit dataChanged(IndexOf(r, 1), IndexOf(r, 1));
}

// A changed row count cannot be told cell by cell, so the model resets and takes a new copy
// between begin and end of the reset.
void TErgebnisModel::Refresh() {
    const int rows = m_grid.RowCount() - 1;
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        TakeTexts();
        endResetModel();
        return;
    }
    constexpr int columns = TNumeroskopRechnung::kColumns;
    // first and last span the changed columns of a row: if grid columns 2 and 3 changed, one
    // dataChanged covers 2..3.
    for (int r = 0; r < m_grid.RowCount(); ++r) {
        int first = columns, last = -1;
        for (int c = 0; c < columns; ++c) {
            FString &shown = m_shown[static_cast<size_t>(r * columns + c)];
            if (shown == m_grid.Cell(r, c))
                continue;
            shown = m_grid.Cell(r, c);
            first = qMin(first, c);
            last = c;
        }
        // Row 0 holds the column captions; only its copy is brought up to date here.
        if (last < 0 || r == 0)
            continue;
        if (first == 0) // the caption is the row's header
            emit headerDataChanged(Qt::Vertical, ModelRow(r), ModelRow(r));
        // qMax leaves out column 0, which is the header and has no model index.
        if (last >= 1)
            emit dataChanged(IndexOf(r, qMax(first, 1)), IndexOf(r, last));
    }
}

TErgebnisGrid::TErgebnisGrid(const TNumeroskopRechnung &grid, QWidget *parent)
    : QTableView(parent), m_grid(grid), m_model(new TErgebnisModel(grid, this)) {
    setObjectName(QStringLiteral("strngrdAusgabe"));
    setModel(m_model);
    setItemDelegate(new TPlainDelegate(this));
    setFont(GridFont());
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setStyleSheet(Look::Sheet(
        QStringLiteral("QTableView { background: #FFFFFF; color: @background; border: none;"
                       " selection-background-color: transparent; selection-color: @background; }"
                       "QHeaderView::section { background: @background; color: @accent; padding-left: 0px;"
                       " border-top: 1px solid #5A5A5A; border-left: 1px solid #5A5A5A;"
                       " border-bottom: 1px solid #0A0A0A; border-right: 1px solid #0A0A0A; }"
                       "QTableCornerButton::section { background: @background; border: 1px outset #5A5A5A; }")));
    // Rows are fixed at the font's height plus 8 pixels, and the header row matches.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(GridFont()).height() + 8);
    horizontalHeader()->setFixedHeight(QFontMetrics(GridFont()).height() + 8);

    // The vertical header is sized here once, to the widest row caption plus 8; data columns start
    // at their caption's width.
    const QFontMetrics metrics(GridFont());
    int widest = 0;
    for (int row = 0; row < grid.RowCount(); ++row)
        widest = qMax(widest, metrics.horizontalAdvance(Codec::ToQ(grid.Cell(row, 0))));
    verticalHeader()->setFixedWidth(widest + 8);
    for (int c = 1; c < TNumeroskopRechnung::kColumns; ++c)
        setColumnWidth(c - 1, metrics.horizontalAdvance(Codec::ToQ(grid.Cell(0, c))) + 8);
}

// rowAt gives -1 below the last row; otherwise the model row plus one is the grid row.
int TErgebnisGrid::GridRowAt(const QPoint &pos) const {
    const int row = rowAt(pos.y());
    return row < 0 ? -1 : TErgebnisModel::GridRow(m_model->index(row, 0));
}

// Each data column takes its widest text with a leading space, plus 8, but never less than
// kDefaultColumnWidth; widths[0] stays unused.
void TErgebnisGrid::AdaptColumnWidths() {
    const QFontMetrics metrics(GridFont());
    int widths[TNumeroskopRechnung::kColumns] = {};
    for (int c = 1; c < TNumeroskopRechnung::kColumns; ++c) {
        int widest = 0;
        for (int row = 0; row < m_grid.RowCount(); ++row)
            widest = qMax(widest, metrics.horizontalAdvance(QStringLiteral(" ") + Codec::ToQ(m_grid.Cell(row, c))));
        widths[c] = qMax(kDefaultColumnWidth, widest + 8);
    }
    // The two number columns stay in view; a long text is cut (elided) rather than pushing them out.
    int numbers = 0;
    for (int c = 2; c < TNumeroskopRechnung::kColumns; ++c)
        numbers += widths[c];
    // The texts column gets what the viewport leaves after the number columns, bounded by its own
    // need and the default. Example: viewport 600, numbers 150 + 130, need 400 gives 320; with a
    // viewport of 300 it gives 120.
    widths[1] = qMax(kDefaultColumnWidth, qMin(widths[1], viewport()->width() - numbers));
    for (int c = 1; c < TNumeroskopRechnung::kColumns; ++c)
        setColumnWidth(c - 1, widths[c]);
}

void TErgebnisGrid::resizeEvent(QResizeEvent *event) {
    QTableView::resizeEvent(event);
    AdaptColumnWidths();
}

// Grid column 0 is the vertical header, so its width is the header's.
int TErgebnisGrid::GridColumnWidth(int gridColumn) const {
    return gridColumn == 0 ? verticalHeader()->width() : columnWidth(gridColumn - 1);
}

// With per-item scrolling the scroll bar's value is the first visible model row.
int TErgebnisGrid::TopGridRow() const {
    return TErgebnisModel::GridRow(m_model->index(verticalScrollBar()->value(), 0));
}

// Each 30 units of angle delta move one row, so a 120-unit notch moves 4 rows and deltas under 30
// move nothing. The event is accepted even without a scroll range.
void TErgebnisGrid::wheelEvent(QWheelEvent *event) {
    QScrollBar *bar = verticalScrollBar();
    if (bar->maximum() > 0) {
        const int rows = event->angleDelta().y() / 30;
        bar->setValue(qBound(bar->minimum(), bar->value() - rows, bar->maximum()));
    }
    event->accept();
}
