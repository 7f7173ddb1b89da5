#include "dictionary/FrmWBImport.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "dictionary/Fortschritt.h"
#include "dictionary/FrmWortEingabe.h"
#include "dictionary/Woerterbuch.h"
#include "dictionary/WordImport.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/Look.h"
#include "util/WildCards.h"

TImportList::TImportList(QWidget *parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setUniformItemSizes(true);
}

void TImportList::dragEnterEvent(QDragEnterEvent *event) {
    if (event->source() == Partner)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TImportList::dragMoveEvent(QDragMoveEvent *event) {
    if (event->source() == Partner)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TImportList::dropEvent(QDropEvent *event) {
    if (event->source() != Partner) {
        event->ignore();
        return;
    }
    // The move itself is the window's, as by its button; the view does not copy anything.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    emit droppedFromPartner();
}

namespace {

QLabel *Header(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(Look::Sheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                                    " stop:0 #0A246A, stop:1 #A6CAF0);"
                                                    " color: #FFFFFF; font-weight: bold; padding: 3px;")));
    return label;
}

} // namespace

TfrmWBImport::TfrmWBImport(const TWoerterbuch &dictionary, TfrmWortEingabe &wortEingabe, QWidget *parent)
    : QDialog(parent), m_dictionary(dictionary), m_wortEingabe(wortEingabe) {
    setObjectName(QStringLiteral("frmWBImport"));
    setWindowTitle(QStringLiteral("Wörter importieren"));
    resize(784, 562);
    setMinimumSize(505, 473);
    setStyleSheet(Look::Sheet(QStringLiteral("TfrmWBImport { background: @background; }"
                                             "TfrmWBImport QWidget { font-family: @font; }")) +
                  Look::ButtonSheet());

    lstGet = new TImportList(this);
    lstGet->setObjectName(QStringLiteral("lstGet"));
    lstNotGet = new TImportList(this);
    lstNotGet->setObjectName(QStringLiteral("lstNotGet"));
    lstGet->Partner = lstNotGet;
    lstNotGet->Partner = lstGet;

    btnGet = new QPushButton(style()->standardIcon(QStyle::SP_ArrowLeft), QString(), this);
    btnGet->setToolTip(QStringLiteral("Übernehmen"));
    btnMerge = new QPushButton(QStringLiteral("Zusammen\nfassen"), this);
    btnCut = new QPushButton(QStringLiteral("Auftrennen"), this);
    btnEdit = new QPushButton(QStringLiteral("Korrigieren..."), this);
    btnNot = new QPushButton(style()->standardIcon(QStyle::SP_ArrowRight), QString(), this);
    btnNot->setToolTip(QStringLiteral("Nicht übernehmen"));
    for (QPushButton *b : {btnGet, btnMerge, btnCut, btnEdit, btnNot}) {
        b->setEnabled(false);
        b->setMinimumHeight(36);
    }
    btnOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    btnOk->setStyleSheet(Look::Sheet(QStringLiteral("QPushButton { font-weight: bold; color: @background; }"
                                                    "QPushButton:disabled { color: @disabled; }")));
    btnCancel =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abbrechen"), this);
    // Enter and Esc both cancel.
    btnCancel->setDefault(true);
    btnOk->setAutoDefault(false);

    connect(btnGet, &QPushButton::clicked, this, &TfrmWBImport::btnGetClick);
    connect(btnNot, &QPushButton::clicked, this, &TfrmWBImport::btnNotClick);
    connect(btnMerge, &QPushButton::clicked, this, &TfrmWBImport::btnMergeClick);
    connect(btnCut, &QPushButton::clicked, this, &TfrmWBImport::btnCutClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmWBImport::btnEditClick);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstGet, &QListWidget::itemSelectionChanged, this, &TfrmWBImport::UpdateGetSide);
    connect(lstGet, &QListWidget::currentItemChanged, this, &TfrmWBImport::UpdateGetSide);
    connect(lstNotGet, &QListWidget::itemSelectionChanged, this, &TfrmWBImport::UpdateNotGetSide);
    connect(lstGet, &TImportList::droppedFromPartner, this, &TfrmWBImport::btnGetClick);
    connect(lstNotGet, &TImportList::droppedFromPartner, this, &TfrmWBImport::btnNotClick);

    pm1 = new QMenu(this);
    mniAuswaehlenGet = SelectMenu(lstGet);
    pm1->addMenu(mniAuswaehlenGet);
    pm1->addSeparator();
    mniZusammenfassen = pm1->addAction(QStringLiteral("Worte Zusammenfassen"), this, &TfrmWBImport::btnMergeClick);
    mniAuftrennen = pm1->addAction(QStringLiteral("Zusammenfassung auftrennen"), this, &TfrmWBImport::btnCutClick);
    pm1->addSeparator();
    mniNichtUebernehmen = pm1->addAction(QStringLiteral("Nicht übernehmen"), this, &TfrmWBImport::btnNotClick);
    PopupMenu1 = new QMenu(this);
    mniAuswaehlenNotGet = SelectMenu(lstNotGet);
    PopupMenu1->addMenu(mniAuswaehlenNotGet);
    PopupMenu1->addSeparator();
    mniUebernehmen = PopupMenu1->addAction(QStringLiteral("Übernehmen"), this, &TfrmWBImport::btnGetClick);
    for (auto [list, menu] : {std::pair{lstGet, pm1}, std::pair{lstNotGet, PopupMenu1}}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this,
                [list = list, menu = menu](const QPoint &pos) { menu->popup(list->viewport()->mapToGlobal(pos)); });
    }

    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(Header(QStringLiteral("Übernehmen"), this));
    left->addWidget(lstGet, 1);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *b : {btnGet, btnMerge, btnCut, btnEdit, btnNot})
        middle->addWidget(b);
    middle->addStretch();
    auto *middleWidget = new QWidget(this);
    middleWidget->setFixedWidth(120);
    middleWidget->setLayout(middle);
    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(Header(QStringLiteral("Nicht übernehmen"), this));
    right->addWidget(lstNotGet, 1);
    auto *lists = new QHBoxLayout;
    lists->addLayout(left, 1);
    lists->addWidget(middleWidget);
    lists->addLayout(right, 1); // both lists share the room equally
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnOk);
    bottom->addStretch();
    bottom->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    UpdateGetSide();
    UpdateNotGetSide();
}

QMenu *TfrmWBImport::SelectMenu(QListWidget *list) {
    auto *menu = new QMenu(QStringLiteral("Auswählen"), this);
    const auto refresh = [this, list] { list == lstGet ? UpdateGetSide() : UpdateNotGetSide(); };
    menu->addAction(QStringLiteral("Alles"), this, [list, refresh] {
        list->selectAll();
        refresh();
    });
    menu->addAction(QStringLiteral("Keins"), this, [list, refresh] {
        list->clearSelection();
        refresh();
    });
    menu->addAction(QStringLiteral("Auswahl umkehren"), this, [list, refresh] {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(!list->item(i)->isSelected());
        refresh();
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Filter..."), this, [this, list] { FilterSelect(list); });
    return menu;
}

bool TfrmWBImport::ScanFiles(const QStringList &files) {
    Files = files;
    if (files.isEmpty())
        return true;
    lstGet->clear();
    lstNotGet->clear();
    TFortschritt progress(parentWidget());
    progress.pb1->setRange(0, qMax(0, static_cast<int>(files.size()) - 1));
    progress.show();
    TWordCutter cutter(m_dictionary, ReplaceDictionary);
    QElapsedTimer sinceUpdate;
    sinceUpdate.start();
    // The window is kept alive in slices: at most every 30 ms it is repainted and may be stopped.
    const auto breathe = [&](bool now) {
        if (now || sinceUpdate.elapsed() >= 30) {
            QCoreApplication::processEvents();
            sinceUpdate.restart();
        }
        return !progress.Cancelled();
    };
    std::vector<char> buffer(256 * 1024);
    for (qsizetype i = 0; i < files.size(); ++i) {
        progress.pb1->setValue(static_cast<int>(i));
        progress.Label1->setText(QStringLiteral("Importiere \n") + QFileInfo(files[i]).fileName());
        QFile file(files[i]);
        if (!file.open(QIODevice::ReadOnly))
            continue; // an unreadable file is skipped, as the others are read
        progress.pb2->setRange(0, 1000);
        progress.pb2->setValue(0);
        const qint64 size = qMax<qint64>(1, file.size());
        qint64 done = 0;
        TTextDecoder decoder;
        std::string text;
        for (qint64 n; (n = file.read(buffer.data(), static_cast<qint64>(buffer.size()))) > 0;) {
            text.clear();
            decoder.Feed(std::string_view(buffer.data(), static_cast<size_t>(n)), text);
            cutter.Feed(text);
            done += n;
            progress.pb2->setValue(static_cast<int>(qMin<qint64>(1000, done * 1000 / size)));
            if (!breathe(false))
                return false;
        }
        text.clear();
        decoder.Finish(text);
        cutter.Feed(text);
        cutter.EndOfFile();
        if (!breathe(true))
            return false;
    }
    for (const FString &word : cutter.Words())
        lstGet->addItem(Codec::ToQ(word));
    UpdateGetSide();
    UpdateNotGetSide();
    return true;
}

QStringList TfrmWBImport::TakeOver() const {
    QStringList texts;
    for (int i = 0; i < lstGet->count(); ++i)
        texts << lstGet->item(i)->text();
    return texts;
}

bool TfrmWBImport::InDictionary(const QString &text) const {
    return m_dictionary.Contains(Codec::FromQ(text));
}

bool TfrmWBImport::Holds(const QListWidget *list, const QString &text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text)
            return true;
    return false;
}

void TfrmWBImport::UpdateGetSide() {
    const int selected = static_cast<int>(lstGet->selectedItems().size());
    btnMerge->setEnabled(selected > 1);
    mniZusammenfassen->setEnabled(selected > 1);
    btnEdit->setEnabled(selected > 0);
    const QListWidgetItem *current = lstGet->currentItem();
    const bool cut = btnEdit->isEnabled() && current && current->text().contains(u' ');
    btnCut->setEnabled(cut);
    mniAuftrennen->setEnabled(cut);
    btnNot->setEnabled(selected > 0);
    mniNichtUebernehmen->setEnabled(selected > 0);
    mniAuswaehlenGet->setEnabled(lstGet->count() > 0);
    btnOk->setEnabled(lstGet->count() > 0);
}

void TfrmWBImport::UpdateNotGetSide() {
    const bool selected = !lstNotGet->selectedItems().isEmpty();
    btnGet->setEnabled(selected);
    mniUebernehmen->setEnabled(selected);
    mniAuswaehlenNotGet->setEnabled(lstNotGet->count() > 0);
}

void TfrmWBImport::Move(QListWidget *source, QListWidget *target) {
    int k = target->currentRow();
    const QSignalBlocker blockSource(source), blockTarget(target);
    for (int i = 0; i < source->count(); ++i) {
        const QListWidgetItem *item = source->item(i);
        if (!item->isSelected() || Holds(target, item->text()))
            continue;
        if (k < 0) {
            target->addItem(item->text());
        } else {
            target->insertItem(k, item->text());
            ++k;
        }
    }
    for (int i = source->count() - 1; i >= 0; --i)
        if (source->item(i)->isSelected())
            delete source->takeItem(i);
    UpdateGetSide();
    UpdateNotGetSide();
}

void TfrmWBImport::btnGetClick() {
    Move(lstNotGet, lstGet);
}

void TfrmWBImport::btnNotClick() {
    Move(lstGet, lstNotGet);
}

void TfrmWBImport::btnMergeClick() {
    QList<int> rows;
    QString joined;
    for (int i = 0; i < lstGet->count(); ++i)
        if (lstGet->item(i)->isSelected()) {
            rows.append(i);
            joined += u' ' + lstGet->item(i)->text();
        }
    if (rows.size() < 2)
        return;
    joined = joined.trimmed();
    {
        const QSignalBlocker block(lstGet);
        lstGet->item(rows.first())->setText(joined);
        for (qsizetype r = rows.size() - 1; r >= 1; --r)
            delete lstGet->takeItem(rows[r]);
        lstGet->clearSelection();
        lstGet->item(rows.first())->setSelected(true);
        lstGet->setCurrentRow(rows.first(), QItemSelectionModel::NoUpdate);
    }
    if (!ReplaceDictionary && InDictionary(joined))
        btnNotClick();
    UpdateGetSide();
}

void TfrmWBImport::btnCutClick() {
    int i = lstGet->currentRow();
    if (i < 0)
        return;
    const QString text = lstGet->item(i)->text() + u' ';
    const QSignalBlocker block(lstGet);
    delete lstGet->takeItem(i);
    for (const QString &raw : text.split(u' ')) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty())
            continue;
        if ((ReplaceDictionary || !InDictionary(piece)) && piece.size() > 1) {
            lstGet->insertItem(i, piece);
            ++i;
        } else if (!Holds(lstNotGet, piece)) {
            lstNotGet->addItem(piece);
        }
    }
    UpdateGetSide();
    UpdateNotGetSide();
}

void TfrmWBImport::btnEditClick() {
    const int i = lstGet->currentRow();
    if (i < 0)
        return;
    const QString old = lstGet->item(i)->text();
    m_wortEingabe.Store = &m_dictionary;
    m_wortEingabe.setWindowTitle(QStringLiteral("Wort korrigieren"));
    m_wortEingabe.SetPrompt(QStringLiteral("Bitte korrigieren Sie das Wort"));
    m_wortEingabe.SetText(old);
    m_wortEingabe.SetEditMode(true);
    if (Dialogs::Exec(&m_wortEingabe) != QDialog::Accepted)
        return;
    const QString corrected = m_wortEingabe.Text();
    if (corrected == old)
        return;
    if ((ReplaceDictionary || !InDictionary(corrected)) && corrected.size() > 1)
        lstGet->item(i)->setText(corrected);
    else if (!Holds(lstNotGet, corrected))
        lstNotGet->addItem(corrected);
    UpdateGetSide();
    UpdateNotGetSide();
}

void TfrmWBImport::FilterSelect(QListWidget *list) {
    const std::optional<QString> answer =
        Dialogs::Input(this, QStringLiteral("Filter"), QStringLiteral("Geben Sie hier die Filterkriterien an"));
    if (!answer || answer->isEmpty())
        return;
    const TWildCards matcher(Codec::FromQ(*answer)); // respects case
    {
        const QSignalBlocker block(list);
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(matcher.Match(Codec::FromQ(list->item(i)->text())));
    }
    list == lstGet ? UpdateGetSide() : UpdateNotGetSide();
}
