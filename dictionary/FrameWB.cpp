#include "dictionary/FrameWB.h"

#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "dictionary/Woerterbuch.h"
#include "engine/FormatedText.h"
#include "platform/CachedScrollBar.h"
#include "platform/Look.h"
#include "platform/Codec.h"
#include "platform/FitLabel.h"

namespace {

QFont BoldArial(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

} // namespace

// ---- TTabRow ----

TTabRow::TTabRow(int row, QWidget *parent) : QWidget(parent), m_row(row) {
    setFont(BoldArial(12));
    for (int m = 1; m <= 9; ++m)
        m_codes[static_cast<size_t>(m - 1)] = QStringLiteral("%1%2%3").arg(row).arg(m).arg(ReducedPair(row, m));
    setFixedHeight(fontMetrics().height() + 8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int TTabRow::IndexOf(const QString &code) const {
    for (int i = 0; i < 9; ++i)
        if (m_codes[static_cast<size_t>(i)] == code)
            return i;
    return -1;
}

void TTabRow::SetMark(int index, int mark) {
    if (m_marks[static_cast<size_t>(index)] == mark)
        return;
    m_marks[static_cast<size_t>(index)] = mark;
    update();
}

void TTabRow::SetCurrentQuietly(int index) {
    if (m_current == index)
        return;
    m_current = index;
    update();
}

QColor TTabRow::TabColor(int index) const {
    if (Mark(index) == 2)
        return Look::kGolden;
    if (index == m_current)
        return Look::kChosen;
    if (Mark(index) == 1)
        return Look::kPresent;
    return palette().color(QPalette::Window);
}

int TTabRow::TabWidth() const {
    // Measured once per font: a row asks for it for every tab it paints.
    if (m_tabWidthFont != font() || m_tabWidth < 0) {
        m_tabWidthFont = font();
        m_tabWidth = fontMetrics().horizontalAdvance(QStringLiteral(" X-X-X "));
    }
    return m_tabWidth;
}

QSize TTabRow::sizeHint() const {
    return {TabWidth() * 9, height()};
}

QRect TTabRow::TabRect(int index) const {
    // Equal tabs over the whole width, as wide as " X-X-X " at least.
    const int w = qMax(TabWidth(), width() / 9);
    return QRect(index * w, 2, w - 1, height() - 2);
}

void TTabRow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(120, 120, 120));
    p.drawLine(0, height() - 1, width(), height() - 1);
    for (int i = 0; i < 9; ++i) {
        const QRect r = TabRect(i).adjusted(0, i == m_current ? -2 : 0, 0, 0);
        p.drawPixmap(r.topLeft(), TabPicture(i, r.size()));
    }
}

// A tab drawn once per look (colour, chosen, size) and kept: a row is painted again whenever
// the rows move, and antialiased outlines and text for 81 tabs would cost a frame.
const QPixmap &TTabRow::TabPicture(int index, QSize size) {
    const QColor color = TabColor(index);
    const bool marked = Mark(index) != 0;
    const qreal ratio = devicePixelRatioF();
    TTabLook &look = m_looks[static_cast<size_t>(index)];
    if (!look.picture.isNull() && look.color == color && look.marked == marked && look.size == size &&
        look.ratio == ratio && look.font == font())
        return look.picture;
    look = {QPixmap(size * ratio), color, marked, size, ratio, font()};
    look.picture.setDevicePixelRatio(ratio);
    look.picture.fill(Qt::transparent);
    QPainter p(&look.picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r(QPoint(0, 0), size);
    QPainterPath path;
    path.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, 4), 4, 4);
    p.fillPath(path, color);
    p.setPen(QColor(110, 110, 110));
    p.drawPath(path);
    const QString &c = Code(index);
    p.setFont(font());
    p.setPen(marked ? Look::kBackground : palette().color(QPalette::Disabled, QPalette::WindowText));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("%1-%2-%3").arg(c[0]).arg(c[1]).arg(c[2]));
    return look.picture;
}

void TTabRow::mousePressEvent(QMouseEvent *event) {
    for (int i = 0; i < 9; ++i)
        if (TabRect(i).contains(event->position().toPoint()))
            emit tabClicked(i);
}

// ---- TGridLineStyle ----

TGridLineStyle::TGridLineStyle(QColor grid) : QProxyStyle(QApplication::style()->name()), m_grid(grid) {}

int TGridLineStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                              QStyleHintReturn *data) const {
    if (hint == SH_Table_GridLineColor)
        return static_cast<int>(m_grid.rgba());
    return QProxyStyle::styleHint(hint, option, widget, data);
}

// ---- TWordModel ----

void TWordModel::SetWords(QStringList words) {
    beginResetModel();
    m_words = std::move(words);
    endResetModel();
}

int TWordModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>((m_words.size() + 1) / 2);
}

int TWordModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant TWordModel::data(const QModelIndex &index, int role) const {
    const qsizetype i = index.row() * 2 + index.column();
    if (role == Qt::DisplayRole)
        return QString(QStringLiteral(" ") + (i < m_words.size() ? m_words[i] : QString()));
    if (role == Qt::FontRole)
        return BoldArial(13);
    return {};
}

// ---- TFrameWB ----

TFrameWB::TFrameWB(const TWoerterbuch &dictionary, const std::vector<TDreiecke::TPair> &triangles, QWidget *parent)
    : QWidget(parent), m_dictionary(dictionary), m_triangles(triangles) {
    setObjectName(QStringLiteral("FrameWB"));
    setMinimumSize(446, 306);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The places of the tab rows above and below the words. The rows themselves are children of
    // the frame, set onto these places: a row that changes sides only moves.
    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));

    auto *panel2 = new QWidget(this);
    auto *panel2Layout = new QVBoxLayout(panel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    panel2Layout->setSpacing(0);
    m_stack = new QStackedWidget(panel2);
    m_words = new TWordModel(this);
    CreateWordList(m_stack);
    m_stack->addWidget(CreateEmptyPanel(m_stack));
    m_stack->addWidget(strngrdWoerterbuch);
    panel2Layout->addWidget(m_stack, 1);
    panel2Layout->addWidget(CreateCounts(panel2));

    layout->addWidget(pnlTop);
    layout->addWidget(panel2, 1);
    layout->addWidget(pnlBottom);

    CreateTabRows();
    ArrangeTabRows(1);
    m_stack->setCurrentIndex(0);
}

void TFrameWB::CreateWordList(QWidget *parent) {
    strngrdWoerterbuch = new QTableView(parent);
    strngrdWoerterbuch->setObjectName(QStringLiteral("strngrdWoerterbuch"));
    strngrdWoerterbuch->setModel(m_words);
    strngrdWoerterbuch->horizontalHeader()->hide();
    strngrdWoerterbuch->verticalHeader()->hide();
    strngrdWoerterbuch->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    strngrdWoerterbuch->verticalHeader()->setDefaultSectionSize(22);
    strngrdWoerterbuch->setSelectionMode(QAbstractItemView::SingleSelection);
    strngrdWoerterbuch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Colours by palette and a style for the grid line colour, not by a style sheet: the list is
    // painted again for every letter typed, and a style sheet makes that several times slower.
    QPalette colours = strngrdWoerterbuch->palette();
    colours.setColor(QPalette::Window, Qt::white); // the frame's outline follows it
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Look::kBackground);
    colours.setColor(QPalette::Highlight, QColor(0xC0, 0xC0, 0xC0));
    colours.setColor(QPalette::HighlightedText, Look::kBackground);
    strngrdWoerterbuch->setPalette(colours);
    auto *gridStyle = new TGridLineStyle(QColor(0xC8, 0xC8, 0xC8));
    gridStyle->setParent(strngrdWoerterbuch);
    strngrdWoerterbuch->setStyle(gridStyle);
    strngrdWoerterbuch->setVerticalScrollBar(new TCachedScrollBar(Qt::Vertical));
    connect(strngrdWoerterbuch, &QAbstractItemView::doubleClicked, this, &TFrameWB::wordActivated);
}

QWidget *TFrameWB::CreateEmptyPanel(QWidget *parent) {
    auto *panel4 = new QWidget(parent);
    panel4->setStyleSheet(Look::Sheet(QStringLiteral("background: @background;")));
    auto *panel4Layout = new QVBoxLayout(panel4);
    Label1 = new QLabel(QStringLiteral("Keine passenden Wörter gefunden"), panel4);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont big = BoldArial(24);
    big.setItalic(true);
    Label1->setFont(big);
    Label1->setStyleSheet(QStringLiteral("color: #FFFFFF;"));
    panel4Layout->addWidget(Label1);
    return panel4;
}

QWidget *TFrameWB::CreateCounts(QWidget *parent) {
    auto *pnlDC = new QWidget(parent);
    pnlDC->setFixedHeight(25);
    auto *dcLayout = new QHBoxLayout(pnlDC);
    dcLayout->setContentsMargins(0, 0, 0, 0);
    dcLayout->setSpacing(0);
    CntDreieckeAll = new TFitLabel(pnlDC);
    CntDreieckeAll->setObjectName(QStringLiteral("CntDreieckeAll"));
    CntDreiecke = new TFitLabel(pnlDC);
    CntDreiecke->setObjectName(QStringLiteral("CntDreiecke"));
    CntDreieckeAll->setStyleSheet(Look::Sheet(QStringLiteral("background: @present; color: @background;")));
    CntDreiecke->setStyleSheet(Look::Sheet(QStringLiteral("background: @chosen; color: @background;")));
    for (TFitLabel *l : {CntDreieckeAll, CntDreiecke}) {
        l->setFont(BoldArial(11));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        dcLayout->addWidget(l, 1);
    }
    m_dcLayout = dcLayout;
    return pnlDC;
}

void TFrameWB::CreateTabRows() {
    for (int n = 1; n <= 9; ++n) {
        auto *row = new TTabRow(n, this);
        m_rows[static_cast<size_t>(n - 1)] = row;
        connect(row, &TTabRow::tabClicked, this, [this, row](int index) { TabChanged(row, index); });
    }
}

void TFrameWB::SetWordMenu(QMenu *menu) {
    strngrdWoerterbuch->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(strngrdWoerterbuch, &QWidget::customContextMenuRequested, menu, [this, menu](const QPoint &pos) {
        const QModelIndex index = strngrdWoerterbuch->indexAt(pos);
        if (index.isValid())
            strngrdWoerterbuch->setCurrentIndex(index);
        menu->exec(strngrdWoerterbuch->viewport()->mapToGlobal(pos));
    });
}

void TFrameWB::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    PlaceTabRows();
    strngrdWoerterbuch->horizontalHeader()->setDefaultSectionSize(
        qMax(1, (strngrdWoerterbuch->viewport()->width() - 2) / 2));
}

void TFrameWB::ArrangeTabRows(int row) {
    if (row == m_arrangedRow)
        return;
    m_arrangedRow = row;
    pnlTop->setFixedHeight(row * m_rows[0]->height());
    pnlBottom->setFixedHeight((9 - row) * m_rows[0]->height());
    PlaceTabRows();
}

// The frame's layout has no margins or spacing: its top place starts at the top, its bottom
// place ends at the bottom, whatever the words between them get. Only the rows that change
// sides move, and only they are painted again.
void TFrameWB::PlaceTabRows() {
    const int h = m_rows[0]->height();
    const int bottomStart = height() - (9 - m_arrangedRow) * h;
    for (TTabRow *r : m_rows) {
        const int y = r->Row() <= m_arrangedRow ? (r->Row() - 1) * h : bottomStart + (r->Row() - m_arrangedRow - 1) * h;
        const QRect place(0, y, width(), h);
        if (r->geometry() != place)
            r->setGeometry(place);
    }
}

void TFrameWB::TabChanged(TTabRow *row, int index) {
    if (index >= 0 && row->Mark(index) == 0)
        return;
    for (TTabRow *other : m_rows)
        if (other != row)
            other->SetCurrentQuietly(-1);
    row->SetCurrentQuietly(index);
    ArrangeTabRows(row->Row());
    m_selectedTriangle = index >= 0 ? row->Code(index) : QString();
    ShowWords(m_selectedTriangle);
    emit triangleChanged();
}

void TFrameWB::ShowWords(const QString &code) {
    std::vector<FString> list;
    m_dictionary.WordsOfTriangle(Codec::FromQ(code), list);
    // The same words as shown (the usual case while a text is typed): only the counts change.
    // The words of the code on show are those kept sorted for it.
    const auto kept = m_sortedWords.constFind(code);
    const bool shown = code == m_shownWordsCode && m_stack->currentIndex() == (list.empty() ? 0 : 1) &&
                       (list.empty() || (kept != m_sortedWords.cend() && kept->source == list));
    if (shown) {
        ShowCounts(code);
        return;
    }
    m_shownWordsCode = code;
    if (list.empty()) {
        m_words->SetWords({});
        m_stack->setCurrentIndex(0);
    } else {
        // Sorted once per code and kept while the code's words stay the same: a typed letter
        // changes the code, and the codes come round again.
        TSortedWords &sorted = m_sortedWords[code];
        if (sorted.source != list) {
            sorted.source = list;
            sorted.words.clear();
            sorted.words.reserve(static_cast<qsizetype>(list.size()));
            for (const FString &w : list)
                sorted.words.append(Codec::ToQ(w));
            QCollator collator(QLocale(QLocale::German, QLocale::Germany));
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            std::sort(sorted.words.begin(), sorted.words.end(),
                      [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        }
        m_words->SetWords(sorted.words);
        // Laid out now rather than when first painted, where setting the scroll bar's range
        // would ask for a second paint of the window.
        strngrdWoerterbuch->doItemsLayout();
        m_stack->setCurrentIndex(1);
    }
    ShowCounts(code);
}

void TFrameWB::ShowCounts(const QString &code) {
    int count = 0;
    const auto lines = static_cast<qsizetype>(m_triangles.size());
    const FString key = Codec::FromQ(code);
    for (const auto &[triangle, n] : m_triangles)
        if (triangle == key)
            count = n;
    CntDreiecke->setText(QStringLiteral(" Anzahl des aktiven Dreiecks: %1").arg(count));
    CntDreieckeAll->setText(QStringLiteral(" Anzahl aller vorhandenen Dreiecke: %1").arg(lines));
    // Shared by the length of their texts; a text still too long shrinks, its number stays whole.
    m_dcLayout->setStretch(0, CntDreieckeAll->TextWidth() + 6);
    m_dcLayout->setStretch(1, CntDreiecke->TextWidth() + 6);
}

void TFrameWB::SelectTriangle(const QString &code) {
    // The row that holds the code chooses it; every other row ends without a choice. A code
    // that cannot be chosen leaves no choice at all.
    for (TTabRow *row : m_rows) {
        const int i = row->IndexOf(code);
        if (i >= 0 && row->Mark(i) != 0) {
            if (row->Current() != i || m_selectedTriangle != code)
                TabChanged(row, i);
            return;
        }
    }
    TTabRow *chosen = nullptr;
    for (TTabRow *row : m_rows)
        if (row->Current() >= 0)
            chosen = row;
    if (chosen)
        TabChanged(chosen, -1);
}

QString TFrameWB::SelectedWord() const {
    const QModelIndex current = strngrdWoerterbuch->currentIndex();
    if (!current.isValid())
        return {};
    const qsizetype i = current.row() * 2 + current.column();
    return i < m_words->Words().size() ? m_words->Words()[i] : QString();
}

void TFrameWB::ShowTriangles(const TDreiecke &pyramid) {
    // All marks are worked out first: a tab whose mark stays is not painted again.
    std::array<std::array<int, 9>, 9> marks{};
    const FString &golden8 = pyramid.GoldenTriangle();
    for (const auto &[code, count] : pyramid.PairCounts())
        if (code.Length() == 3 && code[0] >= '1' && code[0] <= '9' && code[1] >= '1' && code[1] <= '9')
            marks[static_cast<size_t>(code[0] - '1')][static_cast<size_t>(code[1] - '1')] = code == golden8 ? 2 : 1;
    for (TTabRow *row : m_rows)
        for (int i = 0; i < 9; ++i) {
            const QString &c = row->Code(i);
            const int r = c[0].digitValue(), m = c[1].digitValue();
            row->SetMark(i, r >= 1 && m >= 1 ? marks[static_cast<size_t>(r - 1)][static_cast<size_t>(m - 1)] : 0);
        }
    const QString golden = Codec::ToQ(golden8);
    SelectTriangle(golden);
    // The counts belong to the new pyramid even when the chosen code stayed the same.
    ShowWords(m_selectedTriangle);
}
