#include "pyramids/FrmOpenMFP.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/DocumentHost.h"
#include "engine/FormatedText.h"
#include "dictionary/WordListSource.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/HelpKey.h"
#include "platform/FilteredList.h"
#include "platform/Look.h"
#include "charts/InputRules.h"
#include "util/Cp1252.h"

TfrmOpenMFP::TfrmOpenMFP(TDocumentHost &host, QWidget *parent)
    : QDialog(parent), m_host(host), m_store(host.PyramidenStore()) {
    setObjectName(QStringLiteral("frmOpenMFP"));
    setWindowTitle(QStringLiteral("Mischfeld-Pyramide(n) öffnen"));
    HelpKey::Install(this, 6);
    resize(571, 552);
    setMinimumSize(587, 251);
    setStyleSheet(Look::Sheet(QStringLiteral("TfrmOpenMFP { background: @background; }"
                                             "#pnlCount { color: @accent; font-weight: bold; }")) +
                  Look::ButtonSheet());

    ListView1 =
        new TFilteredList(WordListColumns(QStringLiteral("Mischfeld-Pyramide"),
                                          QStringLiteral("*?ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ ß-1234567890.:"), 160, 145),
                          QStringLiteral("nach "), this);
    m_source = std::make_unique<TWordListSource>(m_sorted);
    ListView1->SetSource(m_source.get());
    pnlCount = new QLabel(this);
    pnlCount->setObjectName(QStringLiteral("pnlCount"));
    pnlCount->setToolTip(QStringLiteral("Wortanzahl gesamt/gefiltert"));
    btnOpen = new QPushButton(QStringLiteral("Ö&ffnen"), this);
    btnOpen->setToolTip(QStringLiteral("Öffnet die selektierte(n) Mischfeld-Pyramide(n)"));
    btnOpen->setEnabled(false);
    btnDel = new QPushButton(QStringLiteral("Löschen"), this);
    btnDel->setEnabled(false);
    btnCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Schließen"), this);
    btnCancel->setToolTip(QStringLiteral("Dialog schließen"));
    connect(btnOpen, &QPushButton::clicked, this, &TfrmOpenMFP::btnOpenClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmOpenMFP::Lschen1Click);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    PopupMenu1 = new QMenu(this);
    Pyramideffnen1 =
        PopupMenu1->addAction(QStringLiteral("Mischfeld-Pyramide(n) öffnen"), this, &TfrmOpenMFP::btnOpenClick);
    Pyramideschliessen1 = PopupMenu1->addAction(QStringLiteral("Mischfeld-Pyramide(n) schließen"), this,
                                                &TfrmOpenMFP::Pyramideschliessen1Click);
    PopupMenu1->addSeparator();
    Lschen1 = PopupMenu1->addAction(QStringLiteral("Mischfeld-Pyramide löschen"), this, &TfrmOpenMFP::Lschen1Click);
    Lschen1->setEnabled(false);

    connect(ListView1, &TFilteredList::headerClicked, this, &TfrmOpenMFP::ColumnClick);
    connect(ListView1, &TFilteredList::refilled, this, [this] {
        pnlCount->setText(QStringLiteral("%1 / %2").arg(m_sorted.size()).arg(ListView1->RowCount()));
        UpdateButtons();
    });
    connect(ListView1->View()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmOpenMFP::UpdateButtons);
    connect(ListView1, &TFilteredList::rowMenuRequested, this, [this](int row, const QPoint &globalPos) {
        const QString text = RowText(row);
        if (text.isEmpty())
            return;
        const bool open = PyramidOpen(text);
        Pyramideffnen1->setEnabled(!open);
        Pyramideschliessen1->setEnabled(open);
        PopupMenu1->popup(globalPos);
    });
    connect(ListView1, &TFilteredList::rowActivated, this, [this](int row) {
        const QString text = RowText(row);
        if (PyramidOpen(text))
            m_host.ClosePyramide(text);
        else if (!text.isEmpty())
            m_host.OpenPyramide({text, -1, true});
    });

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 6, 6, 6);
    bottom->addWidget(pnlCount, 1);
    for (QPushButton *b : {btnOpen, btnDel, btnCancel})
        bottom->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ListView1, 1);
    layout->addLayout(bottom);

    ListView1->RememberSortAs(QStringLiteral("Pyramiden"), 0);
    Sort();
}

TfrmOpenMFP::~TfrmOpenMFP() = default;

void TfrmOpenMFP::Sort() {
    const int column = ListView1->SortColumn();
    // A pyramid is counted as the window that opens it counts it, by the same rule for its kind.
    m_entries.clear();
    m_entries.reserve(m_store.Words().size());
    for (const auto &[key, entry] : m_store.Words())
        m_entries.push_back(TWoerterbuch::PyramidEntry(entry, InputRules::IsDateKind(-1, entry.Text)));
    m_sorted.clear();
    for (const TWoerterbuch::TWort &entry : m_entries)
        m_sorted.push_back(&entry);
    TWoerterbuch::SortWords(m_sorted, ListView1->SortImage(column) == 1, column);
    FillList();
}

void TfrmOpenMFP::FillList() {
    ListView1->Refill();
}

void TfrmOpenMFP::ColumnClick(int column) {
    ListView1->ToggleSort(column);
    Sort();
}

void TfrmOpenMFP::UpdateButtons() {
    const bool selected = !ListView1->SelectedRows().isEmpty();
    btnOpen->setEnabled(selected);
    btnDel->setEnabled(selected);
    Lschen1->setEnabled(selected);
}

QString TfrmOpenMFP::RowText(int listRow) const {
    const int row = ListView1->SourceRow(listRow);
    return row < 0 ? QString() : Codec::ToQ(m_sorted[static_cast<size_t>(row)]->Text);
}

bool TfrmOpenMFP::PyramidOpen(const QString &text) const {
    return !text.isEmpty() && m_host.IsPyramideOpen(text);
}

void TfrmOpenMFP::btnOpenClick() {
    QStringList texts;
    for (int row : ListView1->SelectedRows())
        texts << RowText(row);
    for (const QString &text : texts)
        if (!PyramidOpen(text))
            m_host.OpenPyramide({text, -1, true});
}

void TfrmOpenMFP::Pyramideschliessen1Click() {
    for (int row : ListView1->SelectedRows())
        if (const QString text = RowText(row); PyramidOpen(text))
            m_host.ClosePyramide(text);
}

void TfrmOpenMFP::Lschen1Click() {
    int current = ListView1->CurrentRow();
    const QList<int> rows = ListView1->SelectedRows();
    if (rows.isEmpty())
        return;
    QStringList texts;
    QString names;
    for (int row : rows) {
        texts << RowText(row);
        names += u'\'' + Dialogs::Excerpt(texts.last()) + QStringLiteral("'\n");
    }
    if (Dialogs::Message(this,
                         QStringLiteral("Möchten Sie die Mischfeld-Pyramide(n) \n") + names +
                             QStringLiteral("wirklich löschen?"),
                         QStringLiteral("Mischfeld-Pyramide(n) löschen"), Dialogs::Icon::Warning,
                         Dialogs::Yes | Dialogs::No, Dialogs::No) != Dialogs::Yes)
        return;
    for (const QString &text : texts) {
        if (PyramidOpen(text))
            m_host.ClosePyramide(text);
        m_store.Remove(Codec::FromQ(text));
    }
    try {
        m_store.Save();
    } catch (const std::exception &e) {
        Dialogs::ShowError(this, QString::fromUtf8(e.what()));
    }
    Sort();
    if (current >= ListView1->RowCount())
        current = ListView1->RowCount() - 1;
    ListView1->SelectRow(current);
}
