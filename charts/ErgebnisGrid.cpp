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
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QStyleOptionViewItem plain(option);
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

} // namespace

TErgebnisModel::TErgebnisModel(const TNumeroskopRechnung &grid, QObject *parent)
    : QAbstractTableModel(parent), m_grid(grid), m_rows(grid.RowCount() - 1) {}

int TErgebnisModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int TErgebnisModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : TNumeroskopRechnung::kColumns - 1;
}

QVariant TErgebnisModel::data(const QModelIndex &index, int role) const {
    const int row = index.row() + 1;
    const int column = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole: return Codec::ToQ(m_grid.Cell(row, column));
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

void TErgebnisModel::SetContextRow(int row) {
    const int old = m_contextRow;
    m_contextRow = row;
    for (int r : {old, row})
        if (r >= 1 && r <= m_rows)
            emit dataChanged(index(r - 1, 0), index(r - 1, 0));
}

void TErgebnisModel::Refresh() {
    const int rows = m_grid.RowCount() - 1;
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, 0, m_rows - 1);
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
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(GridFont()).height() + 8);
    horizontalHeader()->setFixedHeight(QFontMetrics(GridFont()).height() + 8);

    const QFontMetrics metrics(GridFont());
    int widest = 0;
    for (int row = 0; row < grid.RowCount(); ++row)
        widest = qMax(widest, metrics.horizontalAdvance(Codec::ToQ(grid.Cell(row, 0))));
    verticalHeader()->setFixedWidth(widest + 8);
    for (int c = 1; c < TNumeroskopRechnung::kColumns; ++c)
        setColumnWidth(c - 1, metrics.horizontalAdvance(Codec::ToQ(grid.Cell(0, c))) + 8);
}

int TErgebnisGrid::GridRowAt(const QPoint &pos) const {
    const int row = rowAt(pos.y());
    return row < 0 ? -1 : row + 1;
}

void TErgebnisGrid::AdaptColumnWidths() {
    const QFontMetrics metrics(GridFont());
    for (int c = 1; c < TNumeroskopRechnung::kColumns; ++c) {
        int widest = 0;
        for (int row = 0; row < m_grid.RowCount(); ++row)
            widest = qMax(widest, metrics.horizontalAdvance(QStringLiteral(" ") + Codec::ToQ(m_grid.Cell(row, c))));
        setColumnWidth(c - 1, qMax(kDefaultColumnWidth, widest + 8));
    }
}

int TErgebnisGrid::GridColumnWidth(int gridColumn) const {
    return gridColumn == 0 ? verticalHeader()->width() : columnWidth(gridColumn - 1);
}

int TErgebnisGrid::TopGridRow() const {
    return verticalScrollBar()->value() + 1;
}

void TErgebnisGrid::wheelEvent(QWheelEvent *event) {
    QScrollBar *bar = verticalScrollBar();
    if (bar->maximum() > 0) {
        const int rows = event->angleDelta().y() / 30;
        bar->setValue(qBound(bar->minimum(), bar->value() - rows, bar->maximum()));
    }
    event->accept();
}
