/*
 * Shows a TDreiecke pyramid: a top strip with its Quersumme, a left column with the count of each
 * digit, and a TPyramidGrid holding the cells. LoadPyramid is the entry point. It loads the grid
 * from the source text, split into groups for a date or one character per base cell otherwise,
 * then refreshes counts and Quersumme and repaints. Hovering a cell shows the host's short text
 * for its number in a balloon, and double-clicking a count opens the interpretation dialog for
 * that digit.
 */
#include "pyramids/FrameDreiecke.h"

#include <array>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "app/DocumentHost.h"
#include "engine/Dreiecke.h"
#include "interpretations/FrmDlgZahlendeutung.h"
#include "platform/Look.h"
#include "platform/Balloon.h"
#include "platform/Codec.h"
#include "pyramids/PyramidGrid.h"

namespace {
// Narrowest width of the digit-count column; ShowDigitCounts only ever sets it wider.
const int kPanel2Width = 58;
}

void TFrameDreiecke::paintEvent(QPaintEvent *event) {
    Look::PaintBackground(this, event->region());
}

// Panel1 spans the top. Below it Panel2, whose width ShowDigitCounts may raise, sits left of the
// grid, and the grid takes the rest. The balloon hides when the pointer leaves the grid.
TFrameDreiecke::TFrameDreiecke(const TDocumentHost &host, QWidget *parent) : QWidget(parent), m_host(host) {
    setObjectName(QStringLiteral("FrameDreiecke"));
    setMinimumSize(229, 109);
    // Painted here rather than by a style sheet, which would slow every child's painting;
    // opaque, so that a child's repaint does not reach the window around it.
    setAttribute(Qt::WA_OpaquePaintEvent);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(39);
    auto *top = new QHBoxLayout(Panel1);
    top->setContentsMargins(6, 4, 6, 4);
    auto *label = new QLabel(QStringLiteral("QUERSUMME"), Panel1);
    label->setStyleSheet(Look::Sheet(QStringLiteral("color: @accent; font-weight: bold; font-size: 16px;")));
    Grundzahl = new QLineEdit(Panel1);
    Grundzahl->setObjectName(QStringLiteral("Grundzahl"));
    Grundzahl->setReadOnly(true);
    Grundzahl->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    top->addWidget(label);
    top->addWidget(Grundzahl, 1);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(kPanel2Width);
    auto *left = new QVBoxLayout(Panel2);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(2);
    auto *heading = new QLabel(QStringLiteral("Feld-\nzahlen"), Panel2);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(Look::Sheet(QStringLiteral("color: @accent; font-weight: bold;")));
    lstFeldzahlen = new QListWidget(Panel2);
    lstFeldzahlen->setObjectName(QStringLiteral("lstFeldzahlen"));
    lstFeldzahlen->setStyleSheet(QStringLiteral("QListWidget { font-weight: bold; font-size: 12px; padding: 0px; }"
                                                "QListWidget::item { height: 18px; padding: 0px; }"));
    lstFeldzahlen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(lstFeldzahlen, &QListWidget::itemDoubleClicked, this, &TFrameDreiecke::OpenInterpretation);
    left->addWidget(heading);
    left->addWidget(lstFeldzahlen, 1);

    Nummern = new TPyramidGrid(this);
    Nummern->setObjectName(QStringLiteral("Nummern"));
    connect(Nummern, &TPyramidGrid::cellClicked, this, &TFrameDreiecke::NummernClick);
    connect(Nummern, &TPyramidGrid::cellHovered, this, &TFrameDreiecke::NummernMouseMove);
    BalloonHint1 = new TBalloon(this);
    BalloonHint1->setObjectName(QStringLiteral("BalloonHint1"));
    connect(Nummern, &TPyramidGrid::left, BalloonHint1, &QWidget::hide);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(Panel2);
    body->addWidget(Nummern, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addLayout(body, 1);
}

void TFrameDreiecke::LoadPyramid(const TDreiecke &pyramid) {
    if (pyramid.IsDate())
        LoadDateGroups(pyramid);
    else
        LoadLetters(pyramid);
    ShowDigitCounts(pyramid);
    Grundzahl->setText(Codec::ToQ(pyramid.Quersumme()));
    Nummern->Repaint();
}

// Groups sit in every second base column, so n groups need 2n - 1 columns: "12 05 1980" gives 3
// groups and 5 columns. The single replace pass leaves three spaces as two. The column width grows
// to fit a row of '8' as long as the longest group, plus 10 pixels, and never shrinks here.
void TFrameDreiecke::LoadDateGroups(const TDreiecke &pyramid) {
    QString source = Codec::ToQ(pyramid.SourceText());
    source.replace(QStringLiteral("  "), QStringLiteral(" "));
    QStringList base = source.split(u' ');
    const int columns = 2 * static_cast<int>(base.size()) - 1;
    qsizetype longest = 0;
    for (const QString &group : base)
        longest = qMax(longest, group.size());
    const int needed = Nummern->fontMetrics().horizontalAdvance(QString(longest, u'8')) + 10;
    if (needed > Nummern->DefaultColumnWidth())
        Nummern->SetDefaultColumnWidth(needed);
    if (pyramid.RowCount() == 0)
        base.clear(); // a pyramid without rows writes no cell
    Nummern->Load(&pyramid, base, columns);
}

// Each character of the text is a base cell.
void TFrameDreiecke::LoadLetters(const TDreiecke &pyramid) {
    // A text of n characters needs 2n - 1 columns, at least 1: "ABC" gives 5.
    QString source = Codec::ToQ(pyramid.SourceText());
    const int columns = qMax(1, 2 * static_cast<int>(source.size()) - 1);
    if (pyramid.RowCount() == 0)
        source.clear(); // a pyramid without rows writes no cell
    Nummern->Load(&pyramid, source, columns);
}

void TFrameDreiecke::ShowDigitCounts(const TDreiecke &pyramid) {
    const std::array<uint64_t, 10> &counts = pyramid.DigitCounts();
    // The ten rows stay; a typed letter changes the counts of a few of them, and only those are
    // drawn again. No digit stays chosen, as with a new list.
    if (lstFeldzahlen->count() != 10) {
        lstFeldzahlen->clear();
        for (int i = 0; i < 10; ++i)
            lstFeldzahlen->addItem(QString());
    }
    lstFeldzahlen->setCurrentRow(-1);
    lstFeldzahlen->clearSelection();
    int widest = 0;
    lstFeldzahlen->ensurePolished();
    const QFontMetrics metrics(lstFeldzahlen->font());
    // Rows run 1 to 9 and then 0. Counts are padded to three digits, so a count of 7 shows as
    // "1:007" and 12345 as "1:12345".
    for (int i = 1; i <= 10; ++i) {
        const int digit = i % 10;
        const QString item = QStringLiteral("%1:%2").arg(digit).arg(
            static_cast<qulonglong>(counts[static_cast<size_t>(digit)]), 3, 10, QLatin1Char('0'));
        lstFeldzahlen->item(i - 1)->setText(item);
        widest = qMax(widest, metrics.horizontalAdvance(item));
    }
    // A changed row has the list laid out again; done now, with this frame, not in the next.
    lstFeldzahlen->doItemsLayout();
    // Long texts have counts of five or six digits: the column widens rather than cut them off.
    const int needed = widest + 2 * lstFeldzahlen->frameWidth() + 8 +
                       lstFeldzahlen->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lstFeldzahlen);
    // The width is the widest entry plus both frames, 8 pixels and room for a scroll bar, and
    // never less than kPanel2Width.
    Panel2->setFixedWidth(qMax(kPanel2Width, needed));
}

QSize TFrameDreiecke::PyramidSize() const {
    // Each column and row counts one pixel over its default size; the width adds the count column
    // as it is now, and the height adds Panel1's 39 pixels.
    return {Nummern->ColumnCount() * (Nummern->DefaultColumnWidth() + 1) + Panel2->width(),
            Panel1->height() + Nummern->RowCount() * (Nummern->DefaultRowHeight() + 1)};
}

void TFrameDreiecke::HighlightTriangles(const QString &code, const TDreiecke &pyramid) {
    // The grid reads the marks of what it paints from the pyramid it shows.
    Q_UNUSED(pyramid);
    Nummern->SetChosenCode(code);
    Nummern->Repaint();
}

QString TFrameDreiecke::TriangleCodeOfCurrentCell() const {
    // The code joins the current cell, the cell two columns right and the one below between them,
    // trimmed. Anything but exactly three characters gives an empty code, as from an empty cell or
    // a longer text. Row 0, the last row and the last column never give a code.
    const QPoint cell = Nummern->CurrentCell();
    const int c = cell.x(), r = cell.y();
    if (r < 1 || r >= Nummern->RowCount() - 1 || c < 0 || c >= Nummern->ColumnCount() - 1)
        return {};
    const QString code =
        QString(Nummern->CellText(c, r) + Nummern->CellText(c + 2, r) + Nummern->CellText(c + 1, r + 1)).trimmed();
    return code.size() == 3 ? code : QString();
}

void TFrameDreiecke::NummernMouseMove(int column, int row, const QPoint &globalPos) {
    // Negative columns and row 0 give no text, so the balloon hides.
    const QString text = column >= 0 && row >= 1 ? Nummern->CellText(column, row) : QString();
    const QString shortText = text.isEmpty() ? QString() : m_host.ZahlText(text);
    // No short text (also for 0): no balloon rather than an empty one.
    if (shortText.isEmpty()) {
        BalloonHint1->hide();
        return;
    }
    QString clean = shortText;
    clean.remove(u'\r');
    // Split at the first '|'. With none, indexOf gives -1, and left(-1) and mid(0) each return the
    // whole text.
    const qsizetype bar = clean.indexOf(u'|');
    BalloonHint1->ShowAt(globalPos, clean.left(bar), clean.mid(bar + 1));
}

void TFrameDreiecke::OpenInterpretation() {
    // Row indexes follow the list's order 1..9, 0, so row 9 is digit 0.
    const int digit = (lstFeldzahlen->currentRow() + 1) % 10;
    TfrmDlgZahlendeutung dialog(this);
    dialog.ShowDigit(QString::number(digit));
}
