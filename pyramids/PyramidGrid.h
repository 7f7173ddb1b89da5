#pragma once

// The grid of a pyramid view, drawn by itself so that pyramids of a thousand letters stay
// fluent: grid row 0 holds the base characters in the even columns, grid row k + 1 the digits
// of digit row k in columns k, k + 2, ... It keeps no digits and no marks: what a paint shows
// is read from the pyramid as a block of its rows, and the marks follow from the chosen code.

#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>
#include <QStringList>
#include <string>
#include <vector>

class TDreiecke;

class TPyramidGrid final : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum TMark : unsigned char { markNone = 0, markChosen = 1, markGolden = 2 };

    explicit TPyramidGrid(QWidget *parent = nullptr);

    // base: one text per base cell; the pyramid is read, not owned, and must outlive the view.
    void Load(const TDreiecke *pyramid, const QStringList &base, int columns);
    // The same with one character per base cell: a typed letter costs no list of its text.
    void Load(const TDreiecke *pyramid, const QString &baseCharacters, int columns);
    // The small triangles of the code are marked, and the golden triangle at the foot; an empty
    // code marks the golden triangle alone.
    void SetChosenCode(const QString &code);
    TMark MarkOf(int column, int row) const;
    void Repaint();

    int ColumnCount() const { return m_columns; }
    int RowCount() const { return m_rowCount; }
    QString CellText(int column, int row) const;
    int DefaultColumnWidth() const { return m_columnWidth; }
    void SetDefaultColumnWidth(int width);
    int DefaultRowHeight() const { return m_rowHeight; }
    QPoint CellAt(const QPoint &viewportPos) const; // (-1, -1) outside
    QRect CellRect(int column, int row) const;      // in viewport coordinates
    QPoint CurrentCell() const { return m_current; }
    void SetCurrentCell(const QPoint &cell) { m_current = cell; }

signals:
    void cellClicked(int column, int row);
    void cellHovered(int column, int row, const QPoint &globalPos);
    void left();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Digits of rows firstRow.. and positions firstPos.., read from the pyramid.
    struct TBlock {
        long firstRow = 0, firstPos = 0;
        std::vector<std::string> rows;
        char At(long k, long j) const;
    };
    void Load(const TDreiecke *pyramid, int columns);
    QString BaseText(int column) const;
    void ReadBlock(long firstRow, long lastRow, long firstPos, long endPos, TBlock &block) const;
    TMark MarkIn(const TBlock &block, long k, long j) const;
    void UpdateScrollBars();
    // A cell's text drawn once and kept: shaping the same digit for every cell is what a
    // large pyramid's paint would spend its time on.
    const QPixmap &Glyph(const QString &text, bool bold);

    const TDreiecke *m_pyramid = nullptr;
    QStringList m_base;
    QString m_baseCharacters; // when the cells hold one character each
    bool m_characterBase = false;
    int m_columns = 1;
    int m_rowCount = 1;
    int m_columnWidth = 16;
    int m_rowHeight = 16;
    bool m_marked = false;
    std::string m_code; // the chosen code, three characters, or empty
    QPoint m_current{-1, -1};
    QHash<QString, QPixmap> m_glyphs; // by "b"/"n" + text, for the present cell size and font
    QSize m_glyphCell;
    QFont m_glyphFont;
    qreal m_glyphRatio = 0;
};
