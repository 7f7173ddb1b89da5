#pragma once

// The chart editor's result grid: shows a TNumeroskopRechnung. Grid row 0 and column 0 are the
// fixed header cells (Qt's headers); grid cell (r, c) is model cell (r - 1, c - 1).

#include <QAbstractTableModel>
#include <QTableView>
#include <vector>

#include "util/HashList.h"

class TNumeroskopRechnung;

class TErgebnisModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    TErgebnisModel(const TNumeroskopRechnung &grid, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void SetContextRow(int row);
    int ContextRow() const { return m_contextRow; }
    // After a recomputation: signals the cells whose texts changed, or every row when the
    // title count changed.
    void Refresh();

    // The one place of the offset between the grid (with its fixed row and column) and the model.
    static int GridRow(const QModelIndex &index) { return index.row() + 1; }
    static int GridColumn(const QModelIndex &index) { return index.column() + 1; }
    QModelIndex IndexOf(int gridRow, int gridColumn) const { return index(gridRow - 1, gridColumn - 1); }
    static int ModelRow(int gridRow) { return gridRow - 1; }

private:
    void TakeTexts();

    const TNumeroskopRechnung &m_grid;
    int m_rows;
    int m_contextRow = 0;
    std::vector<FString> m_shown; // the texts the view shows, row by row
};

class TErgebnisGrid final : public QTableView {
    Q_OBJECT
public:
    TErgebnisGrid(const TNumeroskopRechnung &grid, QWidget *parent);

    TErgebnisModel *Model() const { return m_model; }
    // Grid row under a point of the viewport, or -1.
    int GridRowAt(const QPoint &pos) const;
    // Columns 1 to 3 follow their widest text; column 0 is sized once, at creation.
    void AdaptColumnWidths();
    int GridColumnWidth(int gridColumn) const;
    int TopGridRow() const;

    static constexpr int kDefaultColumnWidth = 120;

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    const TNumeroskopRechnung &m_grid;
    TErgebnisModel *m_model;
};
