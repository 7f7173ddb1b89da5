/*
 * Lets the user browse the dictionary as a TWordListDialog fed by a TWoerterbuchListSource over
 * the host's Woerterbuch store. Its menus open or close the pyramid of a word and add, correct or
 * delete words. Every edit goes through the shared word-entry dialog, then Save, then a re-sort
 * and a new selection. The store's Changed signal, connected in the constructor and disconnected
 * in the destructor, empties the source before a change. After the change it rebuilds the list
 * through a zero-delay timer.
 */
#include "dictionary/FrmOpenWB.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/DocumentHost.h"
#include "app/FrmKV.h"
#include "dictionary/FrmWortEingabe.h"
#include "engine/FormatedText.h"
#include "dictionary/WordListSource.h"
#include "dictionary/WordRefusal.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/HelpKey.h"
#include "platform/FilteredList.h"
#include "platform/Look.h"
#include "util/Cp1252.h"

namespace {

// The word entry is asked over the browser that asks, not over the main window, so that the
// browser (a window of its own) stays in front while the user answers.
class TAskedOver {
public:
    // Reparents the dialog for this object's lifetime only. Passing the current window flags keeps
    // it a window of its own, because setParent without flags resets them. The owner is held in a
    // QPointer, so an owner deleted in the meantime is restored as no parent.
    TAskedOver(QWidget &dialog, QWidget *over) : m_dialog(dialog), m_owner(dialog.parentWidget()) {
        m_dialog.setParent(over, m_dialog.windowFlags());
    }
    // Runs on every return path of the add and correct handlers, so the word entry always goes
    // back to its owner.
    ~TAskedOver() { m_dialog.setParent(m_owner, m_dialog.windowFlags()); }
    TAskedOver(const TAskedOver &) = delete;
    TAskedOver &operator=(const TAskedOver &) = delete;

private:
    QWidget &m_dialog;
    QPointer<QWidget> m_owner;
};

} // namespace

TFrmOpenWB::TFrmOpenWB(TDocumentHost &host, TfrmWortEingabe &wortEingabe, QWidget *parent)
    : TWordListDialog(
          host, WordListColumns(QStringLiteral("Worte"), QStringLiteral("*?ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ ß-"), 200),
          parent),
      m_words(host.WoerterbuchStore()), m_wortEingabe(wortEingabe) {
    setObjectName(QStringLiteral("FrmOpenWB"));
    setWindowTitle(QStringLiteral("Wörterbuch öffnen"));
    // F1 reaches the main window's help, which asks the front window for its page.
    HelpKey::SetContext(this, 4);
    resize(573, 670);
    setMinimumSize(589, 202);
    setStyleSheet(Look::Sheet(QStringLiteral("TFrmOpenWB { background: @background; }"
                                             "TFrmOpenWB, TFrmOpenWB QWidget { font-family: @font; }"
                                             "#pnlCount { color: @accent; font-weight: bold; }")) +
                  Look::ButtonSheet());

    // UseSource takes ownership; m_source keeps a raw pointer to the same object for Order and
    // Clear.
    auto source = std::make_unique<TWoerterbuchListSource>(m_words);
    m_source = source.get();
    UseSource(std::move(source));
    // One shot at 0 ms folds the rebuild after a store change into a single sort once control
    // returns to the event loop. SortByColumn stops it, so a sort already done directly cancels
    // the pending one.
    m_rebuild = new QTimer(this);
    m_rebuild->setSingleShot(true);
    connect(m_rebuild, &QTimer::timeout, this, [this] { SortByColumn(List()->SortColumn()); });
    btnNeuesWort = new QPushButton(QStringLiteral("&Neues Wort hinzufügen"), this);
    btnNeuesWort->setObjectName(QStringLiteral("btnNeuesWort"));
    btnCancel = new QPushButton(QStringLiteral("&Schließen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnNeuesWort, &QPushButton::clicked, this, &TFrmOpenWB::NeuesWorthinzufgen1Click);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    CreateMenus();
    // A plain click only refreshes a pyramid that is already open and passes toFront false. It
    // never opens a new one.
    connect(List(), &TFilteredList::rowClicked, this, [this](int row) {
        // A word whose pyramid is open: its window comes up to date and to the front of the
        // frame; the browser, where the user is choosing, stays in front.
        if (const QString text = RowText(row); PyramidOpen(text))
            ShowPyramidOf(text, false);
    });
    AddButtonBar({btnNeuesWort, btnCancel});

    // FormCreate: sorted as the user left the list.
    RememberSortAs(QStringLiteral("Woerterbuch"));
    // The handle is kept for the destructor's Disconnect; without that, the store would call a
    // lambda holding a dead this.
    m_listening = m_words.Changed.Connect([this](bool done) { StoreChanging(done); });
}

TFrmOpenWB::~TFrmOpenWB() {
    m_words.Changed.Disconnect(m_listening);
}

void TFrmOpenWB::StoreChanging(bool done) {
    // After the change, rebuilding waits for the timer rather than sorting inside the store's
    // notification.
    if (done) {
        m_rebuild->start(0);
        return;
    }
    // The rows point into the dictionary: nothing of them is shown or read until they are
    // made again after the change.
    List()->SourceChanging();
    m_source->Clear();
}

void TFrmOpenWB::CreateMenus() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Opens only for a non-empty row text with no pyramid open yet. The close action below only
    // acts when one is open.
    Pyramideffnen1 = PopupMenu1->addAction(QStringLiteral("Mischfeld-Pyramide öffnen"), this, [this] {
        if (const QString text = RowText(MenuRow()); !text.isEmpty() && !PyramidOpen(text))
            OpenPyramid(text);
        ForgetMenuRow();
    });
    Pyramideffnen1->setObjectName(QStringLiteral("Pyramideffnen1"));
    Pyramideschliessen1 = PopupMenu1->addAction(QStringLiteral("Mischfeld-Pyramide schließen"), this, [this] {
        if (const QString text = RowText(MenuRow()); PyramidOpen(text))
            Host().ClosePyramide(text);
        ForgetMenuRow();
    });
    Pyramideschliessen1->setObjectName(QStringLiteral("Pyramideschliessen1"));
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Selektiertes Wort korrigieren..."), this,
                          &TFrmOpenWB::SelektiertesWortndern1Click);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Selektiertes Wort löschen"), this, &TFrmOpenWB::Lschen1Click);
    SetRowMenu(PopupMenu1, Pyramideffnen1, Pyramideschliessen1);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->addAction(QStringLiteral("Neues Wort hinzufügen..."), this, &TFrmOpenWB::NeuesWorthinzufgen1Click);
    connect(List(), &TFilteredList::headerMenuRequested, this, [this](int column, const QPoint &globalPos) {
        if (column == 0)
            PopupMenu2->popup(globalPos);
    });
}

void TFrmOpenWB::Sort() {
    SortByColumn(List()->SortColumn());
}

void TFrmOpenWB::SortByColumn(int column) {
    m_source->Order(column, List()->SortImage(column) == 1);
    FillList();
    m_rebuild->stop();
}

void TFrmOpenWB::FillList() {
    List()->Refill();
}

void TFrmOpenWB::OpenPyramid(const QString &text) {
    ShowPyramidOf(text, true);
}

// The menu passes toFront true; a row click passes false.
void TFrmOpenWB::ShowPyramidOf(const QString &text, bool toFront) {
    // An open window of the same key shows this text now (the host's rule for an open window).
    TPyramidRequest request{text};
    request.toFront = toFront;
    Host().OpenPyramide(request);
}

void TFrmOpenWB::SelectWord(const QString &text) {
    List()->SelectRow(List()->FindRow(text));
}

void TFrmOpenWB::NeuesWorthinzufgen1Click() {
    const TAskedOver over(m_wortEingabe, this);
    m_wortEingabe.Store = &m_words;
    HelpKey::SetContext(&m_wortEingabe, 4);
    m_wortEingabe.setWindowTitle(QStringLiteral("Wort hinzufügen"));
    m_wortEingabe.SetPrompt(QStringLiteral("Bitte geben Sie das neue Wort ein"));
    // Each pass starts with an empty text. The loop ends on cancel or empty input, on a refusal,
    // on a successful add, or when the user declines to retry a duplicate.
    for (;;) {
        m_wortEingabe.SetText(QString());
        const QString word = Dialogs::Exec(&m_wortEingabe) == QDialog::Accepted ? m_wortEingabe.Text() : QString();
        if (word.isEmpty())
            return;
        // The duplicate check comes before the store's refusal check. A word already present goes
        // straight to the retry question.
        if (!m_words.Contains(Codec::FromQ(word))) {
            // A word the store refuses is said so, and the file stays as it is.
            if (WordRefusal::Show(this, QStringLiteral("Wort hinzufügen fehlgeschlagen"),
                                  m_words.Refusal(Codec::FromQ(word)), word, WordRefusal::TStore::Woerterbuch))
                return;
            // Saved at once. The re-sort then gives the new word a row, so SelectWord can find it.
            m_words.Add(Codec::FromQ(word));
            m_words.Save();
            SortByColumn(List()->SortColumn());
            SelectWord(word);
            Host().ShowStatus(
                QStringLiteral("Das Wort %1 wurde ins Wörterbuch aufgenommen.").arg(Dialogs::Quoted(word)));
            return;
        }
        if (Dialogs::Message(this,
                             QStringLiteral("Das Wort\n'") + word +
                                 QStringLiteral("'\nexistiert bereits. Vorgang wiederholen ?"),
                             QStringLiteral("Wort hinzufügen fehlgeschlagen"), Dialogs::Icon::Question,
                             Dialogs::Yes | Dialogs::No, Dialogs::Yes) != Dialogs::Yes)
            return;
    }
}

void TFrmOpenWB::SelektiertesWortndern1Click() {
    const QString old = RowText(List()->CurrentRow());
    if (old.isEmpty())
        return;
    const TAskedOver over(m_wortEingabe, this);
    m_wortEingabe.Store = &m_words;
    HelpKey::SetContext(&m_wortEingabe, 4);
    m_wortEingabe.setWindowTitle(QStringLiteral("Wort korrigieren"));
    m_wortEingabe.SetPrompt(QStringLiteral("Bitte korrigieren Sie das Wort"));
    m_wortEingabe.SetText(old);
    m_wortEingabe.SetEditMode(true);
    // Asked before the store changes, so an open pyramid of the old word can be renamed to the
    // corrected text afterwards.
    const bool shown = PyramidOpen(old);
    if (Dialogs::Exec(&m_wortEingabe) != QDialog::Accepted)
        return;
    const QString corrected = m_wortEingabe.Text();
    if (corrected == old)
        return;
    // The old word is removed before asking Refusal, so it does not count against its own
    // correction. On refusal it is added back and nothing is saved.
    m_words.Remove(Codec::FromQ(old));
    // A correction that cannot be stored keeps the old word.
    const TWoerterbuch::TRefusal refusal = m_words.Refusal(Codec::FromQ(corrected));
    if (refusal != TWoerterbuch::TRefusal::None) {
        m_words.Add(Codec::FromQ(old));
        // A Stored refusal gets its own text naming another word with the same letters. Every
        // other refusal uses the shared WordRefusal wording.
        const QString because =
            refusal == TWoerterbuch::TRefusal::Stored
                ? QStringLiteral("Das Wort\n'") + corrected +
                      QStringLiteral("'\nkann nicht gespeichert werden, weil ein anderes Wort mit denselben "
                                     "Buchstaben im Wörterbuch steht.")
                : WordRefusal::Text(refusal, corrected, WordRefusal::TStore::Woerterbuch);
        Dialogs::Message(this,
                         because + QStringLiteral(" '") + Dialogs::Excerpt(old) + QStringLiteral("' bleibt erhalten."),
                         QStringLiteral("Wort korrigieren"), Dialogs::Icon::Information, Dialogs::Ok, Dialogs::Ok);
        return;
    }
    m_words.Add(Codec::FromQ(corrected));
    m_words.Save();
    SortByColumn(List()->SortColumn());
    SelectWord(corrected);
    Host().ShowStatus(QStringLiteral("Das Wort %1 wurde im Wörterbuch zu %2 korrigiert.")
                          .arg(Dialogs::Quoted(old), Dialogs::Quoted(corrected)));
    if (shown)
        Host().SetPyramideText(old, corrected);
}

void TFrmOpenWB::Lschen1Click() {
    // The index is kept so that, after the delete and re-sort, the same position selects the
    // following word.
    int row = List()->CurrentRow();
    const QString word = RowText(row);
    if (word.isEmpty())
        return;
    if (Dialogs::Message(this,
                         QStringLiteral("Möchten Sie das Wort \n'") + Dialogs::Excerpt(word) +
                             QStringLiteral("'\nwirklich löschen"),
                         QStringLiteral("Wort aus Wörterbuch löschen"), Dialogs::Icon::Warning,
                         Dialogs::Yes | Dialogs::No, Dialogs::No) != Dialogs::Yes)
        return;
    // Checked before Remove; the open pyramid is closed only after the store is saved and the list
    // refilled.
    const bool shown = PyramidOpen(word);
    m_words.Remove(Codec::FromQ(word));
    m_words.Save();
    SortByColumn(List()->SortColumn());
    // Clamped when the last row was deleted: with 5 rows, deleting row 4 leaves 4 rows and selects
    // row 3. An emptied list gives -1.
    if (row >= List()->RowCount())
        row = List()->RowCount() - 1;
    List()->SelectRow(row);
    if (shown)
        Host().ClosePyramide(word);
}
