/*
 * Lists every pyramid in the pyramid store in a TWordListDialog and opens, closes or deletes the
 * selected ones. Sort rebuilds m_entries from the store, computing each entry's numbers with
 * PyramidEntry, fills the shared Sorted() pointer vector and refills the list. UpdateButtons
 * follows the list's selection and refills. A store change arrives in two calls: before the change
 * (done false) the list is told its source is changing, and after it (done true) a zero-delay
 * timer runs Sort, so several changes in one event pass lead to a single rebuild.
 */
#include "pyramids/FrmOpenMFP.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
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
    : TWordListDialog(host,
                      WordListColumns(QStringLiteral("Mischfeld-Pyramide"),
                                      QStringLiteral("*?ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ ß-1234567890.:"), 160, 145),
                      parent),
      m_store(host.PyramidenStore()) {
    setObjectName(QStringLiteral("frmOpenMFP"));
    setWindowTitle(QStringLiteral("Mischfeld-Pyramide(n) öffnen"));
    // F1 reaches the main window's help, which asks the front window for its page.
    HelpKey::SetContext(this, 6);
    resize(571, 552);
    setMinimumSize(587, 251);
    setStyleSheet(Look::Sheet(QStringLiteral("TfrmOpenMFP { background: @background; }"
                                             "#pnlCount { color: @accent; font-weight: bold; }")) +
                  Look::ButtonSheet());

    // Single shot, so repeated starts within one event pass end in one Sort.
    m_rebuild = new QTimer(this);
    m_rebuild->setSingleShot(true);
    connect(m_rebuild, &QTimer::timeout, this, &TfrmOpenMFP::Sort);
    CreateButtons();
    CreateMenus();
    connect(List(), &TFilteredList::refilled, this, &TfrmOpenMFP::UpdateButtons);
    connect(List()->View()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmOpenMFP::UpdateButtons);
    AddButtonBar({btnOpen, btnDel, btnCancel});
    RememberSortAs(QStringLiteral("Pyramiden"));
    // The returned handle is kept so that the destructor can disconnect, keeping the store from
    // calling into a destroyed dialog.
    m_listening = m_store.Changed.Connect([this](bool done) {
        if (done)
            m_rebuild->start(0);
        else
            List()->SourceChanging();
    });
}

TfrmOpenMFP::~TfrmOpenMFP() {
    m_store.Changed.Disconnect(m_listening);
}

void TfrmOpenMFP::CreateButtons() {
    btnOpen = new QPushButton(QStringLiteral("Ö&ffnen"), this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnOpen->setToolTip(QStringLiteral("Öffnet die selektierte(n) Mischfeld-Pyramide(n)"));
    btnOpen->setEnabled(false);
    btnDel = new QPushButton(QStringLiteral("Löschen"), this);
    btnDel->setObjectName(QStringLiteral("btnDel"));
    btnDel->setEnabled(false);
    btnCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Schließen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setToolTip(QStringLiteral("Dialog schließen"));
    connect(btnOpen, &QPushButton::clicked, this, &TfrmOpenMFP::btnOpenClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmOpenMFP::Lschen1Click);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmOpenMFP::CreateMenus() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pyramideffnen1 =
        PopupMenu1->addAction(QStringLiteral("Mischfeld-Pyramide(n) öffnen"), this, &TfrmOpenMFP::btnOpenClick);
    Pyramideffnen1->setObjectName(QStringLiteral("Pyramideffnen1"));
    Pyramideschliessen1 = PopupMenu1->addAction(QStringLiteral("Mischfeld-Pyramide(n) schließen"), this,
                                                &TfrmOpenMFP::Pyramideschliessen1Click);
    Pyramideschliessen1->setObjectName(QStringLiteral("Pyramideschliessen1"));
    PopupMenu1->addSeparator();
    Lschen1 = PopupMenu1->addAction(QStringLiteral("Mischfeld-Pyramide löschen"), this, &TfrmOpenMFP::Lschen1Click);
    Lschen1->setObjectName(QStringLiteral("Lschen1"));
    Lschen1->setEnabled(false);
    SetRowMenu(PopupMenu1, Pyramideffnen1, Pyramideschliessen1);
}

void TfrmOpenMFP::OpenPyramid(const QString &text) {
    Host().OpenPyramide({text, -1, true});
}

void TfrmOpenMFP::Sort() {
    const int column = List()->SortColumn();
    // A pyramid is counted as the window that opens it counts it, by the same rule for its kind.
    m_entries.clear();
    // Sorted() holds pointers into m_entries, which must not change while those pointers are in
    // use; every Sort clears and refills both.
    m_entries.reserve(static_cast<size_t>(m_store.Count()));
    for (const auto &[key, entry] : m_store.Words())
        m_entries.push_back(TWoerterbuch::PyramidEntry(entry, InputRules::IsDateKind(-1, entry.Text)));
    std::vector<const TWoerterbuch::TWort *> &sorted = Sorted();
    sorted.clear();
    for (const TWoerterbuch::TWort &entry : m_entries)
        sorted.push_back(&entry);
    // The sort direction is taken from the column's sort image.
    TWoerterbuch::SortWords(sorted, List()->SortImage(column) == 1, column);
    FillList();
    // A pending rebuild is dropped, since the list was just filled, for example after Lschen1Click
    // calls Sort directly.
    m_rebuild->stop();
}

void TfrmOpenMFP::FillList() {
    List()->Refill();
}

void TfrmOpenMFP::UpdateButtons() {
    const bool selected = !List()->SelectedRows().isEmpty();
    btnOpen->setEnabled(selected);
    btnDel->setEnabled(selected);
    Lschen1->setEnabled(selected);
}

void TfrmOpenMFP::btnOpenClick() {
    QStringList texts;
    for (int row : List()->SelectedRows())
        texts << RowText(row);
    for (const QString &text : texts)
        if (!PyramidOpen(text))
            Host().OpenPyramide({text, -1, true});
}

void TfrmOpenMFP::Pyramideschliessen1Click() {
    for (int row : List()->SelectedRows())
        if (const QString text = RowText(row); PyramidOpen(text))
            Host().ClosePyramide(text);
}

void TfrmOpenMFP::Lschen1Click() {
    // The current row is saved so that a nearby row can be selected again after the rows are
    // removed.
    int current = List()->CurrentRow();
    const QList<int> rows = List()->SelectedRows();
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
        // An open window of the pyramid is closed before its text leaves the store.
        if (PyramidOpen(text))
            Host().ClosePyramide(text);
        m_store.Remove(Codec::FromQ(text));
    }
    // A failed Save is shown as an error; the list is rebuilt from the store either way.
    try {
        m_store.Save();
    } catch (const std::exception &e) {
        Dialogs::ShowError(this, QString::fromUtf8(e.what()));
    }
    Sort();
    // Clamped to the last row; with the list empty this gives -1.
    if (current >= List()->RowCount())
        current = List()->RowCount() - 1;
    List()->SelectRow(current);
}
