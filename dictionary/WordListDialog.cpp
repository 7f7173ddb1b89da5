/*
 * Base of the word list dialogs: it builds a filtered list over a source of words, shows total and
 * filtered counts, and turns a row's right-click menu and double click into opening or closing
 * that word's pyramid through the document host. Subclasses provide the order (Sort), the opening
 * (OpenPyramid), their buttons via AddButtonBar and their menu via SetRowMenu.
 */
#include "dictionary/WordListDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/DocumentHost.h"
#include "dictionary/WordListSource.h"
#include "engine/FormatedText.h"
#include "platform/Codec.h"
#include "platform/FilteredList.h"

TWordListDialog::TWordListDialog(TDocumentHost &host, std::vector<TListColumn> columns, QWidget *parent)
    : QDialog(parent), m_host(host) {
    ListView1 = new TFilteredList(std::move(columns), QStringLiteral("nach "), this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // The default source reads m_sorted by reference, so Sort refilling that vector changes what
    // the list shows.
    m_source = std::make_unique<TWordListSource>(m_sorted);
    ListView1->SetSource(m_source.get());
    pnlCount = new QLabel(this);
    pnlCount->setObjectName(QStringLiteral("pnlCount"));
    pnlCount->setToolTip(QStringLiteral("Wortanzahl gesamt/gefiltert"));
    connect(ListView1, &TFilteredList::headerClicked, this, [this](int column) {
        // The list's sort column is switched first; the subclass's Sort then reads it to reorder
        // the entries.
        ListView1->ToggleSort(column);
        Sort();
    });
    connect(ListView1, &TFilteredList::refilled, this, &TWordListDialog::ShowCount);
    connect(ListView1, &TFilteredList::rowMenuRequested, this, &TWordListDialog::RowMenuRequested);
    connect(ListView1, &TFilteredList::rowActivated, this, &TWordListDialog::RowActivated);
}

TWordListDialog::~TWordListDialog() = default;

void TWordListDialog::UseSource(std::unique_ptr<TListSource> source) {
    // The list is pointed at the new source before the old one is released by the move, so it
    // never holds a pointer to a destroyed source.
    ListView1->SetSource(source.get());
    m_source = std::move(source);
}

void TWordListDialog::AddButtonBar(std::initializer_list<QPushButton *> buttons) {
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 6, 6, 6);
    bottom->addWidget(pnlCount, 1);
    for (QPushButton *button : buttons)
        bottom->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ListView1, 1);
    layout->addLayout(bottom);
}

void TWordListDialog::SetRowMenu(QMenu *menu, QAction *open, QAction *close) {
    m_rowMenu = menu;
    m_openAction = open;
    m_closeAction = close;
}

void TWordListDialog::RememberSortAs(const QString &name) {
    ListView1->RememberSortAs(name, 0);
    Sort();
}

void TWordListDialog::ShowCount() {
    // The source's whole count, then the rows the filter leaves.
    pnlCount->setText(QStringLiteral("%1 / %2").arg(m_source->Count()).arg(ListView1->RowCount()));
}

QString TWordListDialog::RowText(int listRow) const {
    // SourceRow maps a list row to a source row; a negative result gives an empty text.
    const int row = ListView1->SourceRow(listRow);
    return row < 0 ? QString() : m_source->Text(row, 0);
}

bool TWordListDialog::PyramidOpen(const QString &text) const {
    return !text.isEmpty() && m_host.IsPyramideOpen(text);
}

void TWordListDialog::RowMenuRequested(int row, const QPoint &globalPos) {
    const QString text = RowText(row);
    // Also does nothing until SetRowMenu has been called; the open and close actions are used as
    // given there.
    if (text.isEmpty() || !m_rowMenu)
        return;
    m_menuRow = row;
    const bool open = PyramidOpen(text);
    m_openAction->setEnabled(!open);
    m_closeAction->setEnabled(open);
    m_rowMenu->popup(globalPos);
}

// A double click closes an open pyramid and otherwise asks the subclass to open one; an empty row
// does neither.
void TWordListDialog::RowActivated(int row) {
    const QString text = RowText(row);
    if (PyramidOpen(text))
        m_host.ClosePyramide(text);
    else if (!text.isEmpty())
        OpenPyramid(text);
}
