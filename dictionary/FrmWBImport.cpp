/*
 * Imports words from files into a dialog with two lists: the words to take over (lstGet) and the
 * words to leave out (lstNotGet). ScanFiles runs the files through a TWordCutter behind a progress
 * window, puts the cutter's words into lstGet, and says which files were not read. The user then
 * moves words between the lists by buttons, menus or drag and drop, merges or splits entries, and
 * corrects them. TakeOver returns lstGet's texts in their shown order. Each TImportList shows a
 * TWordListModel and accepts drops only from its partner, which it passes to the window as a
 * signal. After every change, UpdateGetSide and UpdateNotGetSide recompute the buttons, menus and
 * counts. m_changed records edits so that cancelling can ask before throwing them away.
 */
#include "dictionary/FrmWBImport.h"

#include <algorithm>
#include <bit>

#include <QApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "dictionary/Fortschritt.h"
#include "dictionary/FrmWortEingabe.h"
#include "dictionary/Woerterbuch.h"
#include "dictionary/WordImport.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/HelpKey.h"
#include "platform/Look.h"
#include "util/WildCards.h"

namespace {

// The drag carries no data under this format; it only names the drag, and each drop handler checks
// the source widget and works from that list's own selection.
const char *const kDragFormat = "application/x-kalvora-importworte";

// A longer text (a whole list joined) is shown cut: laying out megabytes of text for one row
// would stall every repaint.
constexpr qsizetype kShownLength = 500;

// A set of texts that live in the lists, for one operation: open addressing over their
// positions, so that 400,000 texts cost no allocation each.
class TTextSet {
public:
    // The slot count is a power of two at least twice the promised count plus 16, so the table is
    // never more than half full and each probe finds a free slot. For example, most = 1000 gives
    // 2016, rounded up to 2048 slots with mask 2047.
    explicit TTextSet(qsizetype most) : m_slots(std::bit_ceil(static_cast<size_t>(most) * 2 + 16), -1) {
        // Reserved for the promised count, so the inserts below do not grow the vector one step at
        // a time.
        m_texts.reserve(static_cast<size_t>(most));
    }
    // True when the text was not in the set yet; at most the given number of texts.
    bool Insert(QStringView text) {
        // Because the slot count is a power of two, masking with size - 1 takes the place of a
        // modulo.
        const size_t mask = m_slots.size() - 1;
        // Linear probing starts at the text's hash and wraps around through the mask; it ends
        // because at most the promised number of texts leaves free slots.
        for (size_t i = qHash(text, 0) & mask;; i = (i + 1) & mask) {
            // A free slot (-1) means the text is absent; the slot records the index the text gets
            // in m_texts.
            if (m_slots[i] < 0) {
                m_slots[i] = static_cast<int>(m_texts.size());
                m_texts.push_back(text);
                return true;
            }
            // Texts are compared by content, so equal strings from different lists count as the
            // same text.
            if (m_texts[static_cast<size_t>(m_slots[i])] == text)
                return false;
        }
    }

private:
    // Each entry is -1 or an index into m_texts.
    std::vector<int> m_slots;
    // Views only: the strings they point at must neither change nor be freed while the set is in
    // use.
    std::vector<QStringView> m_texts;
};

} // namespace

int TWordListModel::rowCount(const QModelIndex &parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_texts.size());
}

QVariant TWordListModel::data(const QModelIndex &index, int role) const {
    // Only display and edit roles carry data; every other role gets an empty QVariant, so the view
    // falls back to its defaults.
    if (!index.isValid() || index.row() >= m_texts.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QString &text = m_texts[index.row()];
    // Only the display is cut: a 600-character text shows its first 500 characters and " …", while
    // EditRole and Texts() still give the whole text.
    if (role == Qt::DisplayRole && text.size() > kShownLength)
        return QString(QStringView(text).left(kShownLength) + QStringLiteral(" …"));
    return text;
}

Qt::ItemFlags TWordListModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // There is no editable flag; corrections go through the word entry dialog instead.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList TWordListModel::mimeTypes() const {
    return {QString::fromLatin1(kDragFormat)};
}

// The indexes are ignored: the move works on the source list's selection, not on the drag's
// contents.
QMimeData *TWordListModel::mimeData(const QModelIndexList &) const {
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kDragFormat), QByteArray());
    return data;
}

Qt::DropActions TWordListModel::supportedDragActions() const {
    return Qt::MoveAction;
}

void TWordListModel::SetTexts(QStringList texts) {
    // A reset makes the views drop their selection and current index.
    beginResetModel();
    m_texts = std::move(texts);
    endResetModel();
}

void TWordListModel::Insert(int row, const QStringList &texts) {
    if (texts.isEmpty())
        return;
    // The row is clamped, so -1 inserts at the front and a row past the end appends.
    row = qBound(0, row, static_cast<int>(m_texts.size()));
    // For n texts the new rows are row through row + n - 1, announced before the list changes.
    beginInsertRows({}, row, row + static_cast<int>(texts.size()) - 1);
    m_texts.insert(row, texts.size(), QString());
    std::copy(texts.begin(), texts.end(), m_texts.begin() + row);
    endInsertRows();
}

void TWordListModel::Replace(int row, const QStringList &texts) {
    // The row is removed first, then the pieces go in at the same place; with no pieces the row is
    // just gone, since Insert returns early.
    beginRemoveRows({}, row, row);
    m_texts.removeAt(row);
    endRemoveRows();
    Insert(row, texts);
}

void TWordListModel::SetText(int row, const QString &text) {
    // The row must be a valid index; only the display role is signalled as changed.
    m_texts[row] = text;
    emit dataChanged(index(row), index(row), {Qt::DisplayRole});
}

// marked must hold one entry per row. Kept texts are moved into a new list and set with one reset,
// not one removal per row, which also clears the selection.
void TWordListModel::RemoveMarked(const std::vector<char> &marked) {
    QStringList kept;
    kept.reserve(m_texts.size());
    for (qsizetype i = 0; i < m_texts.size(); ++i)
        if (!marked[static_cast<size_t>(i)])
            kept.append(std::move(m_texts[i]));
    SetTexts(std::move(kept));
}

namespace {

// Rows as tall as their font needs: a row of just the font's height cuts the dots of Ö and Ü.
class TRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Four pixels are added above the font's height whenever the style's own hint is smaller.
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + 4));
        return size;
    }
};

} // namespace

// The model is parented to the view, which owns it.
TImportList::TImportList(QWidget *parent) : QListView(parent), m_model(new TWordListModel(this)) {
    setModel(m_model);
    setItemDelegate(new TRowDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // With uniform sizes the view measures one row for all, which keeps very long lists quick to
    // lay out.
    setUniformItemSizes(true);
}

int TImportList::currentRow() const {
    // -1 when there is no current row.
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TImportList::setCurrentRow(int row) {
    // NoUpdate moves only the current row and leaves the selection as it is.
    selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::NoUpdate);
}

// One entry per row, set to 1 for selected rows; ranges are clipped to the existing rows.
std::vector<char> TImportList::SelectedMask() const {
    std::vector<char> mask(static_cast<size_t>(count()), 0);
    for (const QItemSelectionRange &range : selectionModel()->selection())
        for (int row = qMax(0, range.top()); row <= range.bottom() && row < count(); ++row)
            mask[static_cast<size_t>(row)] = 1;
    return mask;
}

int TImportList::SelectedCount() const {
    int selected = 0;
    for (const QItemSelectionRange &range : selectionModel()->selection())
        selected += range.height();
    return selected;
}

void TImportList::SelectRows(const std::vector<char> &mask) {
    // One range per run of rows; cleared first, since Qt compares an old and a new selection
    // range by range.
    QItemSelection selection;
    for (size_t row = 0; row < mask.size();) {
        if (!mask[row]) {
            ++row;
            continue;
        }
        // Finds the end of a run of selected rows; the mask 0,1,1,0,1 gives the ranges 1–2 and
        // 4–4.
        size_t end = row;
        while (end + 1 < mask.size() && mask[end + 1])
            ++end;
        selection.append(
            QItemSelectionRange(m_model->index(static_cast<int>(row)), m_model->index(static_cast<int>(end))));
        row = end + 1;
    }
    selectionModel()->clearSelection();
    selectionModel()->select(selection, QItemSelectionModel::Select);
}

void TImportList::dragEnterEvent(QDragEnterEvent *event) {
    // Only drags from the partner list are taken; a drag within the same list or from outside is
    // refused.
    if (event->source() == m_partner)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TImportList::dragMoveEvent(QDragMoveEvent *event) {
    if (event->source() == m_partner)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TImportList::dropEvent(QDropEvent *event) {
    if (event->source() != m_partner) {
        event->ignore();
        return;
    }
    // The move itself is the window's, as by its button; the view does not copy anything.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // The window connects this signal to the move toward this list.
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

// "1 Wort", "392.783 Wörter".
QString WordCount(int n) {
    // German digit grouping: 392783 gives "392.783 Wörter", and 0 gives "0 Wörter".
    return n == 1 ? QStringLiteral("1 Wort") : QLocale(QLocale::German).toString(n) + QStringLiteral(" Wörter");
}

QLabel *CountLabel(const char *name, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(Look::Sheet(QStringLiteral("color: @accent; padding: 2px 4px;")));
    return label;
}

// "Diese Datei ...:\n'a.txt'" with the files one per line.
QString FileList(const QStringList &names, const QString &one, const QString &many) {
    // The singular or plural heading is chosen by the number of names, followed by one quoted name
    // per line.
    QString text = names.size() == 1 ? one : many;
    for (const QString &name : names)
        text += QStringLiteral("\n'") + name + u'\'';
    return text;
}

} // namespace

TfrmWBImport::TfrmWBImport(const TWoerterbuch &dictionary, TfrmWortEingabe &wortEingabe, QWidget *parent)
    : QDialog(parent), m_dictionary(dictionary), m_wortEingabe(wortEingabe) {
    setObjectName(QStringLiteral("frmWBImport"));
    setWindowTitle(QStringLiteral("Wörter importieren"));
    HelpKey::Install(this, 9);
    resize(784, 562);
    setMinimumSize(505, 473);
    setStyleSheet(Look::Sheet(QStringLiteral("TfrmWBImport { background: @background; }"
                                             "TfrmWBImport QWidget { font-family: @font; }")) +
                  Look::ButtonSheet());

    lstGet = new TImportList(this);
    lstGet->setObjectName(QStringLiteral("lstGet"));
    lstNotGet = new TImportList(this);
    lstNotGet->setObjectName(QStringLiteral("lstNotGet"));
    // The partners are set both ways, since each list accepts drops only from the other.
    lstGet->SetPartner(lstNotGet);
    lstNotGet->SetPartner(lstGet);

    btnGet = new QPushButton(style()->standardIcon(QStyle::SP_ArrowLeft), QString(), this);

    btnGet->setObjectName(QStringLiteral("btnGet"));
    btnGet->setToolTip(QStringLiteral("Übernehmen"));
    btnMerge = new QPushButton(QStringLiteral("Zusammen\nfassen"), this);
    btnMerge->setObjectName(QStringLiteral("btnMerge"));
    btnCut = new QPushButton(QStringLiteral("Auftrennen"), this);
    btnCut->setObjectName(QStringLiteral("btnCut"));
    btnEdit = new QPushButton(QStringLiteral("Korrigieren..."), this);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnNot = new QPushButton(style()->standardIcon(QStyle::SP_ArrowRight), QString(), this);
    btnNot->setObjectName(QStringLiteral("btnNot"));
    btnNot->setToolTip(QStringLiteral("Nicht übernehmen"));
    // All of them start disabled; the updates at the end of the constructor enable what applies.
    for (QPushButton *b : {btnGet, btnMerge, btnCut, btnEdit, btnNot}) {
        b->setEnabled(false);
        b->setMinimumHeight(36);
    }
    btnOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setStyleSheet(Look::Sheet(QStringLiteral("QPushButton { font-weight: bold; color: @background; }"
                                                    "QPushButton:disabled { color: @disabled; }")));
    btnCancel =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Return presses no button, so that it never throws the user's sorting away.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    connect(btnGet, &QPushButton::clicked, this, &TfrmWBImport::btnGetClick);
    connect(btnNot, &QPushButton::clicked, this, &TfrmWBImport::btnNotClick);
    connect(btnMerge, &QPushButton::clicked, this, &TfrmWBImport::btnMergeClick);
    connect(btnCut, &QPushButton::clicked, this, &TfrmWBImport::btnCutClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmWBImport::btnEditClick);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstGet->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmWBImport::UpdateGetSide);
    // Cutting depends on the current row as well as the selection, so lstGet also updates when
    // only the current row moves.
    connect(lstGet->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfrmWBImport::UpdateGetSide);
    connect(lstNotGet->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmWBImport::UpdateNotGetSide);
    // Insertions and removals change the counts and buttons of that list's side.
    for (TImportList *list : {lstGet, lstNotGet})
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(list->Model(), signal, this, [this, list] { Refresh(list); });
    // SetTexts and RemoveMarked reset the model instead of signalling rows, so resets refresh the
    // side as well.
    for (TImportList *list : {lstGet, lstNotGet})
        connect(list->Model(), &QAbstractItemModel::modelReset, this, [this, list] { Refresh(list); });
    // Dropping onto a list pulls the partner's selected rows across, as the arrow buttons do.
    connect(lstGet, &TImportList::droppedFromPartner, this, &TfrmWBImport::btnGetClick);
    connect(lstNotGet, &TImportList::droppedFromPartner, this, &TfrmWBImport::btnNotClick);

    pm1 = new QMenu(this);

    pm1->setObjectName(QStringLiteral("pm1"));
    mniAuswaehlenGet = SelectMenu(lstGet);
    mniAuswaehlenGet->setObjectName(QStringLiteral("mniAuswaehlenGet"));
    pm1->addMenu(mniAuswaehlenGet);
    pm1->addSeparator();
    mniZusammenfassen = pm1->addAction(QStringLiteral("Worte Zusammenfassen"), this, &TfrmWBImport::btnMergeClick);
    mniZusammenfassen->setObjectName(QStringLiteral("mniZusammenfassen"));
    mniAuftrennen = pm1->addAction(QStringLiteral("Zusammenfassung auftrennen"), this, &TfrmWBImport::btnCutClick);
    mniAuftrennen->setObjectName(QStringLiteral("mniAuftrennen"));
    pm1->addSeparator();
    mniNichtUebernehmen = pm1->addAction(QStringLiteral("Nicht übernehmen"), this, &TfrmWBImport::btnNotClick);
    mniNichtUebernehmen->setObjectName(QStringLiteral("mniNichtUebernehmen"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mniAuswaehlenNotGet = SelectMenu(lstNotGet);
    mniAuswaehlenNotGet->setObjectName(QStringLiteral("mniAuswaehlenNotGet"));
    PopupMenu1->addMenu(mniAuswaehlenNotGet);
    PopupMenu1->addSeparator();
    mniUebernehmen = PopupMenu1->addAction(QStringLiteral("Übernehmen"), this, &TfrmWBImport::btnGetClick);
    mniUebernehmen->setObjectName(QStringLiteral("mniUebernehmen"));
    for (auto [list, menu] : {std::pair{lstGet, pm1}, std::pair{lstNotGet, PopupMenu1}}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        // Each list pops up its own menu at the click point, mapped from the viewport to the
        // screen.
        connect(list, &QWidget::customContextMenuRequested, this,
                [list = list, menu = menu](const QPoint &pos) { menu->popup(list->viewport()->mapToGlobal(pos)); });
    }

    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(Header(QStringLiteral("Übernehmen"), this));
    left->addWidget(lstGet, 1);
    lblGetCount = CountLabel("lblGetCount", this);
    left->addWidget(lblGetCount);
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
    lblNotGetCount = CountLabel("lblNotGetCount", this);
    right->addWidget(lblNotGetCount);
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
    // Sets buttons, menus and counts for the starting, empty lists.
    UpdateGetSide();
    UpdateNotGetSide();
}

QMenu *TfrmWBImport::SelectMenu(TImportList *list) {
    auto *menu = new QMenu(QStringLiteral("Auswählen"), this);
    menu->addAction(QStringLiteral("Alles"), this, [this, list] {
        // Selecting everything goes through the mask form of SelectRows, which builds one range
        // per run.
        list->SelectRows(std::vector<char>(static_cast<size_t>(list->count()), 1));
        Refresh(list);
    });
    menu->addAction(QStringLiteral("Keins"), this, [this, list] {
        list->clearSelection();
        Refresh(list);
    });
    menu->addAction(QStringLiteral("Auswahl umkehren"), this, [this, list] {
        std::vector<char> mask = list->SelectedMask();
        // Inverts the selection row by row; SelectRows then rebuilds it as runs.
        for (char &m : mask)
            m = !m;
        list->SelectRows(mask);
        Refresh(list);
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Filter..."), this, [this, list] { FilterSelect(list); });
    return menu;
}

void TfrmWBImport::Refresh(TImportList *list) {
    // The side to update is picked by comparing with lstGet; any other list counts as the
    // right-hand side.
    list == lstGet ? UpdateGetSide() : UpdateNotGetSide();
}

namespace {

// Reads the files into the cutter behind a progress window that keeps the program alive and
// may stop the reading.
WordImport::TFilesResult ReadWithProgress(QWidget *parent, const QStringList &files, TWordCutter &cutter) {
    // The progress window lives on the stack for the whole reading and closes when the function
    // returns.
    TFortschritt progress(parent);
    progress.SetFileCount(static_cast<int>(files.size()));
    progress.show();
    QElapsedTimer sinceUpdate;
    sinceUpdate.start();
    // The window is kept alive in slices: at most every 30 ms it is repainted and may be stopped.
    const auto breathe = [&](bool now) {
        if (now || sinceUpdate.elapsed() >= 30) {
            QCoreApplication::processEvents();
            sinceUpdate.restart();
        }
        // Returns false once the user has cancelled, and the reader's callback passes that on.
        return !progress.Cancelled();
    };
    std::vector<std::string> paths;
    // Paths are handed to the reader in the file system's own encoding.
    for (const QString &file : files)
        paths.push_back(QFile::encodeName(file).toStdString());
    return WordImport::ReadFiles(paths, cutter, [&](const WordImport::TReadState &state) {
        // A finished file always repaints at once, whatever the time since the last slice.
        if (state.fileDone)
            return breathe(true);
        // A state with total 0 shows the next file's name; no events are processed for it.
        if (state.total == 0) {
            progress.ShowFile(static_cast<int>(state.file),
                              QFileInfo(files[static_cast<qsizetype>(state.file)]).fileName());
            return true;
        }
        progress.ShowFileProgress(
            static_cast<int>(qMin<uint64_t>(1000, state.done * 1000 / qMax<uint64_t>(1, state.total))));
        return breathe(false);
    });
}

// What a reading has to say: the files not read, the words passed over, an empty result.
struct TScanNotes {
    QStringList notes;
    bool filesLeftOut = false;
};

// full means the cutter hit its word limit, empty means lstGet stayed empty, and replace chooses
// the wording for an empty result.
TScanNotes ScanNotes(const QStringList &files, const std::vector<WordImport::TFileResult> &results, bool full,
                     bool empty, bool replace) {
    QStringList notText, tooLarge, unreadable;
    int read = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        const QString name = QFileInfo(files[static_cast<qsizetype>(i)]).fileName();
        switch (results[i]) {
        case WordImport::TFileResult::Read: ++read; break;
        case WordImport::TFileResult::Unreadable: unreadable << name; break;
        case WordImport::TFileResult::TooLarge: tooLarge << name; break;
        case WordImport::TFileResult::NotText: notText << name; break;
        // A stopped file is not reported; stopping the reading aborts the whole import.
        case WordImport::TFileResult::Stopped: break;
        }
    }
    TScanNotes said;
    // Decides between a warning and a plain information box in ScanFiles.
    said.filesLeftOut = !notText.isEmpty() || !tooLarge.isEmpty() || !unreadable.isEmpty();
    if (!notText.isEmpty())
        said.notes << FileList(notText, QStringLiteral("Diese Datei sieht nicht wie Text aus und wurde nicht gelesen:"),
                               QStringLiteral("Diese Dateien sehen nicht wie Text aus und wurden nicht gelesen:"));
    if (!tooLarge.isEmpty())
        said.notes << FileList(tooLarge,
                               QStringLiteral("Diese Datei ist größer als %1 MB und wurde nicht gelesen:")
                                   .arg(WordImport::kMaxFileBytes >> 20),
                               QStringLiteral("Diese Dateien sind größer als %1 MB und wurden nicht gelesen:")
                                   .arg(WordImport::kMaxFileBytes >> 20));
    if (!unreadable.isEmpty())
        said.notes << FileList(unreadable, QStringLiteral("Diese Datei konnte nicht gelesen werden:"),
                               QStringLiteral("Diese Dateien konnten nicht gelesen werden:"));
    if (full)
        said.notes << QStringLiteral(
                          "Es werden höchstens %1 Wörter auf einmal importiert; die weiteren wurden übergangen.")
                          .arg(QLocale(QLocale::German).toString(static_cast<qulonglong>(TWordCutter::kMaxWords)));
    // Said only when at least one file was read; otherwise the file notes already explain the
    // empty result.
    if (empty && read > 0) {
        const QString none = replace ? QStringLiteral("keine Wörter") : QStringLiteral("keine neuen Wörter");
        // With one file that was read, the note names it; otherwise it speaks of the files in
        // general.
        said.notes << (read == 1 && files.size() == 1
                           ? QStringLiteral("Die Datei '%1' enthält %2.").arg(QFileInfo(files[0]).fileName(), none)
                           : QStringLiteral("Die gelesenen Dateien enthalten %1.").arg(none));
    }
    return said;
}

} // namespace

// Returns false when the reading was stopped or gave no words, and true for an empty file list
// without touching the lists.
bool TfrmWBImport::ScanFiles(const QStringList &files) {
    Files = files;
    if (files.isEmpty())
        return true;
    // Both lists are emptied and m_changed is reset, so a scan always starts a fresh sorting.
    lstGet->Model()->SetTexts({});
    lstNotGet->Model()->SetTexts({});
    m_changed = false;
    TWordCutter cutter(m_dictionary, ReplaceDictionary);
    const WordImport::TFilesResult scanned = ReadWithProgress(parentWidget(), files, cutter);
    // A stopped reading leaves both lists empty and shows no message.
    if (scanned.stopped)
        return false;
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(cutter.Words().size()));
    for (const FString &word : cutter.Words())
        texts.append(Codec::ToQ(word));
    lstGet->Model()->SetTexts(std::move(texts));

    // What was not read, and an empty result, are said instead of showing an empty window.
    const bool empty = lstGet->count() == 0;
    const TScanNotes said = ScanNotes(files, scanned.results, cutter.Full(), empty, ReplaceDictionary);
    if (!said.notes.isEmpty())
        Dialogs::Message(parentWidget(), said.notes.join(QStringLiteral("\n\n")), QStringLiteral("Wörter importieren"),
                         empty && !said.filesLeftOut ? Dialogs::Icon::Information : Dialogs::Icon::Warning, Dialogs::Ok,
                         Dialogs::Ok);
    UpdateGetSide();
    UpdateNotGetSide();
    return !empty;
}

QStringList TfrmWBImport::TakeOver() const {
    // The texts to import, in the order the user left them.
    return lstGet->Texts();
}

bool TfrmWBImport::InDictionary(const QString &text) const {
    return m_dictionary.Contains(Codec::FromQ(text));
}

void TfrmWBImport::UpdateGetSide() {
    const int selected = lstGet->SelectedCount();
    btnMerge->setEnabled(selected > 1);
    mniZusammenfassen->setEnabled(selected > 1);
    btnEdit->setEnabled(selected > 0);
    const int current = lstGet->currentRow();
    // Cutting needs a selection, a current row and a space in that row's text; "rot grün" as the
    // current row enables it.
    const bool cut = btnEdit->isEnabled() && current >= 0 && lstGet->Texts()[current].contains(u' ');
    btnCut->setEnabled(cut);
    mniAuftrennen->setEnabled(cut);
    btnNot->setEnabled(selected > 0);
    mniNichtUebernehmen->setEnabled(selected > 0);
    mniAuswaehlenGet->setEnabled(lstGet->count() > 0);
    // OK needs at least one word to take over.
    btnOk->setEnabled(lstGet->count() > 0);
    lblGetCount->setText(WordCount(lstGet->count()));
}

void TfrmWBImport::UpdateNotGetSide() {
    const bool selected = lstNotGet->SelectedCount() > 0;
    btnGet->setEnabled(selected);
    mniUebernehmen->setEnabled(selected);
    mniAuswaehlenNotGet->setEnabled(lstNotGet->count() > 0);
    lblNotGetCount->setText(WordCount(lstNotGet->count()));
}

void TfrmWBImport::Move(TImportList *source, TImportList *target) {
    const std::vector<char> marked = source->SelectedMask();
    // Nothing happens when no row is selected.
    if (std::find(marked.begin(), marked.end(), 1) == marked.end())
        return;
    // The target's texts once in a set, not a scan of the target per word.
    TTextSet held(target->count() + source->count());
    for (const QString &text : target->Texts())
        held.Insert(text);
    QStringList moving;
    for (int i = 0; i < source->count(); ++i) {
        const QString &text = source->Texts()[i];
        // A selected text already in the target, or repeated in the selection, is not copied but
        // still leaves the source. With "Haus" in the target and "Haus" and "Baum" selected, only
        // "Baum" arrives and both leave.
        if (marked[static_cast<size_t>(i)] && held.Insert(text))
            moving.append(text);
    }
    const int k = target->currentRow();
    // The texts go in at the target's current row, or at its end when it has none.
    target->Model()->Insert(k < 0 ? target->count() : k, moving);
    // The reset would jump to the top, so the scroll position is kept across it.
    const int top = source->verticalScrollBar()->value();
    source->Model()->RemoveMarked(marked);
    source->verticalScrollBar()->setValue(top);
    m_changed = true;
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
    std::vector<char> marked = lstGet->SelectedMask();
    int first = -1, selected = 0;
    QString joined;
    for (int i = 0; i < lstGet->count(); ++i)
        if (marked[static_cast<size_t>(i)]) {
            first = first < 0 ? i : first;
            ++selected;
            // Texts are joined in list order with single spaces; rows 2 "a" and 5 "b" become "a b"
            // in row 2, and the leading space is trimmed below.
            joined += u' ' + lstGet->Texts()[i];
        }
    if (selected < 2)
        return;
    joined = joined.trimmed();
    lstGet->Model()->SetText(first, joined);
    // The first selected row is unmarked so it survives the removal; only later rows go, so its
    // index stays the same.
    marked[static_cast<size_t>(first)] = 0;
    const int top = lstGet->verticalScrollBar()->value();
    lstGet->Model()->RemoveMarked(marked);
    lstGet->verticalScrollBar()->setValue(top);
    std::vector<char> only(static_cast<size_t>(lstGet->count()), 0);
    only[static_cast<size_t>(first)] = 1;
    // Afterward only the merged row is selected and current.
    lstGet->SelectRows(only);
    lstGet->setCurrentRow(first);
    m_changed = true;
    // A merged word that is already in the dictionary moves straight to the right-hand list,
    // unless the dictionary is to be replaced.
    if (!ReplaceDictionary && InDictionary(joined))
        btnNotClick();
    UpdateGetSide();
}

void TfrmWBImport::btnCutClick() {
    const int i = lstGet->currentRow();
    if (i < 0)
        return;
    const QString text = lstGet->Texts()[i] + u' ';
    // Splitting on single spaces gives empty pieces for doubled or trailing spaces, and those are
    // skipped below.
    const QStringList raw = text.split(u' ');
    TTextSet aside(lstNotGet->count() + raw.size());
    for (const QString &t : lstNotGet->Texts())
        aside.Insert(t);
    QStringList pieces, toNotGet;
    for (const QString &r : raw) {
        const QString piece = r.trimmed();
        if (piece.isEmpty())
            continue;
        // A piece stays in lstGet only if it is longer than one character and new to the
        // dictionary, or the dictionary is replaced. "rot  grün x" keeps "rot" and "grün" and
        // sends "x" aside; the pieces are not checked against lstGet.
        if ((ReplaceDictionary || !InDictionary(piece)) && piece.size() > 1)
            pieces.append(piece);
        else
            toNotGet.append(piece);
    }
    // The set holds views: the pieces it is asked about must stay where they are.
    QStringList aside2;
    for (const QString &piece : toNotGet)
        if (aside.Insert(piece))
            aside2.append(piece);
    toNotGet = aside2;
    // The entry is replaced by its pieces in place; with no pieces it simply disappears.
    lstGet->Model()->Replace(i, pieces);
    // New pieces for the right-hand list are appended to its end.
    lstNotGet->Model()->Insert(lstNotGet->count(), toNotGet);
    m_changed = true;
    UpdateGetSide();
    UpdateNotGetSide();
}

void TfrmWBImport::btnEditClick() {
    const int i = lstGet->currentRow();
    if (i < 0)
        return;
    const QString old = lstGet->Texts()[i];
    // Reuses the shared word entry dialog, pointed at this dictionary and set to correcting.
    m_wortEingabe.Store = &m_dictionary;
    HelpKey::SetContext(&m_wortEingabe, 9);
    m_wortEingabe.setWindowTitle(QStringLiteral("Wort korrigieren"));
    m_wortEingabe.SetPrompt(QStringLiteral("Bitte korrigieren Sie das Wort"));
    m_wortEingabe.SetText(old);
    m_wortEingabe.SetEditMode(true);
    if (Dialogs::Exec(&m_wortEingabe) != QDialog::Accepted)
        return;
    const QString corrected = m_wortEingabe.Text();
    // An unchanged word leaves m_changed as it was.
    if (corrected == old)
        return;
    // A correction that qualifies replaces the row. Otherwise the row keeps its old text and the
    // correction is appended to lstNotGet, unless it is already there.
    if ((ReplaceDictionary || !InDictionary(corrected)) && corrected.size() > 1)
        lstGet->Model()->SetText(i, corrected);
    else if (!lstNotGet->Texts().contains(corrected))
        lstNotGet->Model()->Insert(lstNotGet->count(), {corrected});
    m_changed = true;
    UpdateGetSide();
    UpdateNotGetSide();
}

void TfrmWBImport::FilterSelect(TImportList *list) {
    const std::optional<QString> answer =
        Dialogs::Input(this, QStringLiteral("Filter"), QStringLiteral("Geben Sie hier die Filterkriterien an"));
    // Cancelling or an empty pattern leaves the selection alone.
    if (!answer || answer->isEmpty())
        return;
    const TWildCards matcher(Codec::FromQ(*answer)); // respects case
    std::vector<char> mask(static_cast<size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i)
        mask[static_cast<size_t>(i)] = matcher.Match(Codec::FromQ(list->Texts()[i]));
    list->SelectRows(mask);
    Refresh(list);
}

void TfrmWBImport::keyPressEvent(QKeyEvent *event) {
    // Return and Enter are swallowed here, so that QDialog's default handling never accepts the
    // dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmWBImport::reject() {
    // Only asks when the lists were changed; No is the default, and any answer but Yes keeps the
    // dialog open.
    if (m_changed && Dialogs::Message(this,
                                      QStringLiteral("Ihre Änderungen an den Listen gehen verloren.\n"
                                                     "Wollen Sie das Importieren wirklich abbrechen?"),
                                      QStringLiteral("Wörter importieren"), Dialogs::Icon::Question,
                                      Dialogs::Yes | Dialogs::No, Dialogs::No) != Dialogs::Yes)
        return;
    QDialog::reject();
}
