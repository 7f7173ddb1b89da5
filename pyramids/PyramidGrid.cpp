/*
 * Draws a pyramid as a scrolling grid: row 0 holds the base headings, and row k+1 holds pyramid
 * row k, whose digit j sits in column k + 2j. Each row is therefore shifted by one column, and
 * digits fill every other column. Load chooses the heading source, either a list of strings or one
 * character per heading, and resets the marks and the current cell. Painting reads from TDreiecke
 * only the block of digits in view, colours cells through MarkIn and draws cached glyph pixmaps.
 * Mouse positions are mapped to cells and passed on as signals.
 */
#include "pyramids/PyramidGrid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "engine/Dreiecke.h"
#include "platform/CachedScrollBar.h"
#include "platform/Look.h"

TPyramidGrid::TPyramidGrid(QWidget *parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("Nummern"));
    viewport()->setMouseTracking(true);
    QFont font(Look::FontFamily());
    font.setPixelSize(12);
    font.setBold(true);
    setFont(font);
    // The paint event fills what it paints; a background filled before it would be a second
    // pass over the whole view.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Both bars change with every letter typed; the cached ones repaint without the style's
    // gradients.
    setHorizontalScrollBar(new TCachedScrollBar(Qt::Horizontal));
    setVerticalScrollBar(new TCachedScrollBar(Qt::Vertical));
}

void TPyramidGrid::Load(const TDreiecke *pyramid, const QStringList &base, int columns) {
    m_base = base;
    m_baseCharacters.clear();
    m_characterBase = false;
    Load(pyramid, columns);
}

void TPyramidGrid::Load(const TDreiecke *pyramid, const QString &baseCharacters, int columns) {
    m_base.clear();
    m_baseCharacters = baseCharacters;
    m_characterBase = true;
    Load(pyramid, columns);
}

void TPyramidGrid::Load(const TDreiecke *pyramid, int columns) {
    m_pyramid = pyramid;
    // At least one column, so the grid is never zero wide.
    m_columns = qMax(1, columns);
    const size_t rows = pyramid ? pyramid->RowCount() : 0;
    // One extra row for the headings; without a pyramid only the heading row remains.
    m_rowCount = static_cast<int>(rows) + 1;
    m_marked = false;
    m_code.clear();
    m_current = {-1, -1};
    UpdateScrollBars();
}

void TPyramidGrid::SetDefaultColumnWidth(int width) {
    m_columnWidth = width;
    UpdateScrollBars();
}

void TPyramidGrid::SetChosenCode(const QString &code) {
    m_marked = true;
    // A code has exactly three characters, in the order top left, top right, digit below. Any
    // other length clears it, and then only the golden mark stays.
    m_code = code.size() == 3 ? code.toLatin1().toStdString() : std::string();
}

// Returns '\0' for any place outside the rows that were read, and past the end of a shorter row.
char TPyramidGrid::TBlock::At(long k, long j) const {
    const long r = k - firstRow, p = j - firstPos;
    if (r < 0 || p < 0 || r >= static_cast<long>(rows.size()) ||
        p >= static_cast<long>(rows[static_cast<size_t>(r)].size()))
        return '\0';
    return rows[static_cast<size_t>(r)][static_cast<size_t>(p)];
}

void TPyramidGrid::ReadBlock(long firstRow, long lastRow, long firstPos, long endPos, TBlock &block) const {
    // Negative starts are clamped to 0. lastRow is inclusive and endPos exclusive: ReadBlock(k, k,
    // p, p + 1) reads one digit.
    block.firstRow = qMax(0L, firstRow);
    block.firstPos = qMax(0L, firstPos);
    block.rows.clear();
    if (!m_pyramid || lastRow < block.firstRow || endPos <= block.firstPos)
        return;
    m_pyramid->Block(static_cast<size_t>(block.firstRow), static_cast<size_t>(lastRow),
                     static_cast<size_t>(block.firstPos), static_cast<size_t>(endPos), block.rows);
}

// The marks as the pyramid window sets them: every small triangle of the chosen code, and the
// golden triangle at the foot above all.
TPyramidGrid::TMark TPyramidGrid::MarkIn(const TBlock &block, long k, long j) const {
    if (!m_marked || !m_pyramid)
        return markNone;
    const long n = static_cast<long>(m_pyramid->RowCount());
    // Row k holds n − k digits; with n = 5, row 3 holds positions 0 and 1.
    if (k < 0 || j < 0 || k >= n || j >= n - k)
        return markNone;
    // The three bottom digits. With n = 5 these are (3,0), (3,1) and (4,0).
    if (n >= 2 && ((k == n - 2 && j <= 1) || (k == n - 1 && j == 0)))
        return markGolden;
    if (m_code.empty())
        return markNone;
    // The triangles a digit belongs to: as upper left, as upper right and as the digit below.
    const auto matches = [&](long a, long b) {
        // The triangle at (a,b) is made of the digits (a,b), (a,b+1) and (a+1,b). b ≤ n − a − 2
        // ensures that (a,b+1) exists in row a.
        return a >= 0 && b >= 0 && a <= n - 2 && b <= n - a - 2 && block.At(a, b) == m_code[0] &&
               block.At(a, b + 1) == m_code[1] && block.At(a + 1, b) == m_code[2];
    };
    // These checks need rows k−1 to k+1 and positions j−1 to j+1 in the block.
    return matches(k, j) || matches(k, j - 1) || matches(k - 1, j) ? markChosen : markNone;
}

TPyramidGrid::TMark TPyramidGrid::MarkOf(int column, int row) const {
    if (!m_pyramid || row < 1 || row >= m_rowCount)
        return markNone;
    const int k = row - 1;
    const int offset = column - k;
    // Odd offsets are the gaps between digits. For example, column 5 in row 2 gives k = 1, offset
    // 4 and j = 2.
    if (offset < 0 || offset % 2 != 0)
        return markNone;
    const int j = offset / 2;
    TBlock block;
    // Reads exactly the neighbours that MarkIn's three checks use; the end position j+2 is
    // exclusive.
    ReadBlock(k - 1, k + 1, j - 1, j + 2, block);
    return MarkIn(block, k, j);
}

QString TPyramidGrid::CellText(int column, int row) const {
    if (column < 0 || column >= m_columns || row < 0 || row >= m_rowCount)
        return {};
    if (row == 0)
        return BaseText(column);
    if (!m_pyramid)
        return {};
    const int k = row - 1;
    const int offset = column - k;
    if (offset < 0 || offset % 2 != 0)
        return {};
    TBlock block;
    ReadBlock(k, k, offset / 2, offset / 2 + 1, block);
    const char c = block.At(k, offset / 2);
    return c ? QString(QLatin1Char(c)) : QString();
}

QString TPyramidGrid::BaseText(int column) const {
    const int i = column / 2;
    // Headings sit in even columns only; column 4 shows heading 2.
    if (column % 2 != 0)
        return {};
    if (m_characterBase)
        return i < m_baseCharacters.size() ? QString(m_baseCharacters[i]) : QString();
    return i < m_base.size() ? m_base[i] : QString();
}

void TPyramidGrid::Repaint() {
    viewport()->update();
}

QRect TPyramidGrid::CellRect(int column, int row) const {
    // Each step adds one pixel for the grid line, minus the scroll offset.
    const int x = column * (m_columnWidth + 1) - horizontalScrollBar()->value();
    const int y = row * (m_rowHeight + 1) - verticalScrollBar()->value();
    return QRect(x, y, m_columnWidth, m_rowHeight);
}

QPoint TPyramidGrid::CellAt(const QPoint &pos) const {
    const int x = pos.x() + horizontalScrollBar()->value();
    const int y = pos.y() + verticalScrollBar()->value();
    if (x < 0 || y < 0)
        return {-1, -1};
    // The inverse of CellRect; a position past the last column or row yields (-1,-1).
    const int column = x / (m_columnWidth + 1);
    const int row = y / (m_rowHeight + 1);
    if (column >= m_columns || row >= m_rowCount)
        return {-1, -1};
    return {column, row};
}

void TPyramidGrid::UpdateScrollBars() {
    const int width = m_columns * (m_columnWidth + 1);
    const int height = m_rowCount * (m_rowHeight + 1);
    // The bars are painted again only when their look changes (TCachedScrollBar).
    horizontalScrollBar()->setRange(0, qMax(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(m_columnWidth + 1);
    verticalScrollBar()->setRange(0, qMax(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(m_rowHeight + 1);
    viewport()->update();
}

void TPyramidGrid::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TPyramidGrid::paintEvent(QPaintEvent *event) {
    QPainter p(viewport());
    const QRect area = event->rect();
    p.fillRect(area, Qt::white);
    const int stepX = m_columnWidth + 1, stepY = m_rowHeight + 1;
    const int x0 = horizontalScrollBar()->value(), y0 = verticalScrollBar()->value();
    // The exposed area, shifted by the scroll offsets and divided by the step, gives the cells to
    // paint.
    const int firstColumn = qMax(0, (area.left() + x0) / stepX);
    const int lastColumn = qMin(m_columns - 1, (area.right() + x0) / stepX);
    const int firstRow = qMax(0, (area.top() + y0) / stepY);
    const int lastRow = qMin(m_rowCount - 1, (area.bottom() + y0) / stepY);
    const QFont normal = font();
    QFont bold = normal;
    bold.setBold(true);
    // The digits in view, with one more row and position on every side for the marks.
    const long k0 = qMax(0, firstRow - 1), k1 = lastRow - 1;
    TBlock block;
    if (k1 >= k0) {
        // Since column = k + 2j, the smallest position comes from firstColumn with the largest
        // row, and the largest from lastColumn with the smallest row. The block then gains one row
        // and one position on each side.
        const long p0 = qMax(0L, (firstColumn - k1) / 2), p1 = (lastColumn - k0) / 2 + 1;
        ReadBlock(k0 - 1, k1 + 1, p0 - 1, p1 + 1, block);
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        p.setFont(row == 0 ? bold : normal);
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const QRect cell = CellRect(column, row);
            QString text;
            if (row == 0) {
                text = CellText(column, 0);
            } else if ((column - (row - 1)) >= 0 && (column - (row - 1)) % 2 == 0) {
                const long k = row - 1, j = (column - k) / 2;
                const TMark mark = MarkIn(block, k, j);
                if (mark != markNone)
                    p.fillRect(cell, mark == markGolden ? Look::kGolden : Look::kChosen);
                if (const char c = block.At(k, j))
                    text = QString(QLatin1Char(c));
            }
            if (!text.isEmpty())
                p.drawPixmap(cell.topLeft(), Glyph(text, row == 0));
        }
    }
    if (firstRow > lastRow || firstColumn > lastColumn)
        return;
    // The grid: each cell's right and bottom border, drawn as one line per column and per row
    // (the same pixels as cell by cell, in a few dozen lines instead of thousands).
    p.setPen(QColor(200, 200, 200));
    const QRect first = CellRect(firstColumn, firstRow), last = CellRect(lastColumn, lastRow);
    for (int column = firstColumn; column <= lastColumn; ++column) {
        const int x = CellRect(column, firstRow).right() + 1;
        p.drawLine(x, first.top(), x, last.bottom() + 1);
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        const int y = CellRect(firstColumn, row).bottom() + 1;
        p.drawLine(first.left(), y, last.right() + 1, y);
    }
}

const QPixmap &TPyramidGrid::Glyph(const QString &text, bool bold) {
    const QSize cell(m_columnWidth, m_rowHeight);
    const qreal ratio = devicePixelRatioF();
    // The cache is emptied when the cell size, the font or the pixel ratio changes, or when it
    // grows past 4096 entries.
    if (cell != m_glyphCell || font() != m_glyphFont || ratio != m_glyphRatio || m_glyphs.size() > 4096) {
        m_glyphs.clear();
        m_glyphCell = cell;
        m_glyphFont = font();
        m_glyphRatio = ratio;
    }
    // The prefix keeps a bold heading and a normal digit with the same text apart.
    const QString key = (bold ? QStringLiteral("b") : QStringLiteral("n")) + text;
    auto it = m_glyphs.find(key);
    if (it == m_glyphs.end()) {
        // Sized in device pixels; with the ratio set, the pixmap draws at the cell's logical size.
        QPixmap glyph(cell * ratio);
        glyph.setDevicePixelRatio(ratio);
        glyph.fill(Qt::transparent);
        QPainter p(&glyph);
        QFont f = font();
        f.setBold(bold);
        p.setFont(f);
        p.setPen(Look::kBackground);
        p.drawText(QRect(QPoint(0, 0), cell), Qt::AlignCenter, text);
        p.end();
        it = m_glyphs.insert(key, glyph);
    }
    return *it;
}

void TPyramidGrid::mousePressEvent(QMouseEvent *event) {
    const QPoint cell = CellAt(event->position().toPoint());
    if (cell.x() < 0)
        return;
    m_current = cell;
    emit cellClicked(cell.x(), cell.y());
}

void TPyramidGrid::mouseMoveEvent(QMouseEvent *event) {
    const QPoint cell = CellAt(event->position().toPoint());
    // Emitted even outside the cells, with (-1,-1) as the cell.
    emit cellHovered(cell.x(), cell.y(), event->globalPosition().toPoint());
}

void TPyramidGrid::leaveEvent(QEvent *event) {
    QAbstractScrollArea::leaveEvent(event);
    emit left();
}
