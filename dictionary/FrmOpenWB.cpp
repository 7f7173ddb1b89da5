#include "dictionary/FrmOpenWB.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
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

TFrmOpenWB::TFrmOpenWB(TDocumentHost &host, TfrmWortEingabe &wortEingabe, QWidget *parent)
    : QDialog(parent), m_host(host), m_words(host.WoerterbuchStore()), m_wortEingabe(wortEingabe) {
    setObjectName(QStringLiteral("FrmOpenWB"));
    setWindowTitle(QStringLiteral("Wörterbuch öffnen"));
    HelpKey::Install(this, 4);
    resize(573, 670);
    setMinimumSize(589, 202);
    setStyleSheet(Look::Sheet(QStringLiteral("TFrmOpenWB { background: @background; }"
                                             "TFrmOpenWB, TFrmOpenWB QWidget { font-family: @font; }"
                                             "#pnlCount { color: @accent; font-weight: bold; }")) +
                  Look::ButtonSheet());

    ListView1 = new TFilteredList(
        WordListColumns(QStringLiteral("Worte"), QStringLiteral("*?ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ ß-"), 200),
        QStringLiteral("nach "), this);
    m_source = std::make_unique<TWordListSource>(m_sorted);
    ListView1->SetSource(m_source.get());
    pnlCount = new QLabel(this);
    pnlCount->setObjectName(QStringLiteral("pnlCount"));
    pnlCount->setToolTip(QStringLiteral("Wortanzahl gesamt/gefiltert"));
    btnNeuesWort = new QPushButton(QStringLiteral("&Neues Wort hinzufügen"), this);
    btnCancel = new QPushButton(QStringLiteral("&Schließen"), this);
    connect(btnNeuesWort, &QPushButton::clicked, this, &TFrmOpenWB::NeuesWorthinzufgen1Click);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    PopupMenu1 = new QMenu(this);
    Pyramideffnen1 = PopupMenu1->addAction(QStringLiteral("Mischfeld-Pyramide öffnen"), this, [this] {
        if (const QString text = RowText(m_menuRow); !text.isEmpty() && !PyramidOpen(text))
            OpenPyramid(text);
        m_menuRow = -1;
    });
    Pyramideschliessen1 = PopupMenu1->addAction(QStringLiteral("Mischfeld-Pyramide schließen"), this, [this] {
        if (const QString text = RowText(m_menuRow); PyramidOpen(text))
            m_host.ClosePyramide(text);
        m_menuRow = -1;
    });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Selektiertes Wort korrigieren..."), this,
                          &TFrmOpenWB::SelektiertesWortndern1Click);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Selektiertes Wort löschen"), this, &TFrmOpenWB::Lschen1Click);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->addAction(QStringLiteral("Neues Wort hinzufügen..."), this, &TFrmOpenWB::NeuesWorthinzufgen1Click);

    connect(ListView1, &TFilteredList::headerClicked, this, &TFrmOpenWB::ColumnClick);
    connect(ListView1, &TFilteredList::refilled, this, &TFrmOpenWB::ShowCount);
    connect(ListView1, &TFilteredList::headerMenuRequested, this, [this](int column, const QPoint &globalPos) {
        if (column == 0)
            PopupMenu2->popup(globalPos);
    });
    connect(ListView1, &TFilteredList::rowMenuRequested, this, [this](int row, const QPoint &globalPos) {
        const QString text = RowText(row);
        if (text.isEmpty())
            return;
        m_menuRow = row;
        const bool open = PyramidOpen(text);
        Pyramideffnen1->setEnabled(!open);
        Pyramideschliessen1->setEnabled(open);
        PopupMenu1->popup(globalPos);
    });
    connect(ListView1, &TFilteredList::rowClicked, this, [this](int row) {
        // A word whose pyramid is open: its window comes up to date and to the front.
        if (const QString text = RowText(row); !text.isEmpty() && PyramidOpen(text))
            OpenPyramid(text);
    });
    connect(ListView1, &TFilteredList::rowActivated, this, [this](int row) {
        const QString text = RowText(row);
        if (PyramidOpen(text))
            m_host.ClosePyramide(text);
        else if (!text.isEmpty())
            OpenPyramid(text);
    });

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 6, 6, 6);
    bottom->addWidget(pnlCount, 1);
    bottom->addWidget(btnNeuesWort);
    bottom->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ListView1, 1);
    layout->addLayout(bottom);

    // FormCreate: sorted as the user left the list.
    ListView1->RememberSortAs(QStringLiteral("Woerterbuch"), 0);
    SortByColumn(ListView1->SortColumn());
}

TFrmOpenWB::~TFrmOpenWB() = default;

void TFrmOpenWB::SortByColumn(int column) {
    m_words.SortedWords(m_sorted, ListView1->SortImage(column) == 1, column);
    FillList();
}

void TFrmOpenWB::FillList() {
    ListView1->Refill();
}

void TFrmOpenWB::ShowCount() {
    pnlCount->setText(QStringLiteral("%1 / %2").arg(m_sorted.size()).arg(ListView1->RowCount()));
}

void TFrmOpenWB::ColumnClick(int column) {
    ListView1->ToggleSort(column);
    SortByColumn(column);
}

QString TFrmOpenWB::RowText(int listRow) const {
    const int row = ListView1->SourceRow(listRow);
    return row < 0 ? QString() : Codec::ToQ(m_sorted[static_cast<size_t>(row)]->Text);
}

bool TFrmOpenWB::PyramidOpen(const QString &text) const {
    return !text.isEmpty() && m_host.IsPyramideOpen(text);
}

void TFrmOpenWB::OpenPyramid(const QString &text) {
    // An open window of the same key shows this text now (the host's rule for an open window).
    m_host.OpenPyramide({text});
}

void TFrmOpenWB::SelectWord(const QString &text) {
    ListView1->SelectRow(ListView1->FindRow(text));
}

void TFrmOpenWB::NeuesWorthinzufgen1Click() {
    m_wortEingabe.Store = &m_words;
    HelpKey::SetContext(&m_wortEingabe, 4);
    m_wortEingabe.setWindowTitle(QStringLiteral("Wort hinzufügen"));
    m_wortEingabe.SetPrompt(QStringLiteral("Bitte geben Sie das neue Wort ein"));
    for (;;) {
        m_wortEingabe.SetText(QString());
        const QString word = Dialogs::Exec(&m_wortEingabe) == QDialog::Accepted ? m_wortEingabe.Text() : QString();
        if (word.isEmpty())
            return;
        if (!m_words.Contains(Codec::FromQ(word))) {
            // A word the store refuses is said so, and the file stays as it is.
            if (WordRefusal::Show(this, QStringLiteral("Wort hinzufügen fehlgeschlagen"),
                                  m_words.Refusal(Codec::FromQ(word)), word, WordRefusal::TStore::Woerterbuch))
                return;
            m_words.Add(Codec::FromQ(word));
            m_words.Save();
            SortByColumn(ListView1->SortColumn());
            SelectWord(word);
            m_host.ShowStatus(
                QStringLiteral("Das Wort '%1' wurde ins Wörterbuch aufgenommen.").arg(Dialogs::Excerpt(word)));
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
    const QString old = RowText(ListView1->CurrentRow());
    if (old.isEmpty())
        return;
    m_wortEingabe.Store = &m_words;
    HelpKey::SetContext(&m_wortEingabe, 4);
    m_wortEingabe.setWindowTitle(QStringLiteral("Wort korrigieren"));
    m_wortEingabe.SetPrompt(QStringLiteral("Bitte korrigieren Sie das Wort"));
    m_wortEingabe.SetText(old);
    m_wortEingabe.SetEditMode(true);
    const bool shown = PyramidOpen(old);
    if (Dialogs::Exec(&m_wortEingabe) != QDialog::Accepted)
        return;
    const QString corrected = m_wortEingabe.Text();
    if (corrected == old)
        return;
    m_words.Remove(Codec::FromQ(old));
    // A correction that cannot be stored keeps the old word.
    const TWoerterbuch::TRefusal refusal = m_words.Refusal(Codec::FromQ(corrected));
    if (refusal != TWoerterbuch::TRefusal::None) {
        m_words.Add(Codec::FromQ(old));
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
    SortByColumn(ListView1->SortColumn());
    SelectWord(corrected);
    m_host.ShowStatus(QStringLiteral("Das Wort '%1' wurde im Wörterbuch zu '%2' korrigiert.")
                          .arg(Dialogs::Excerpt(old), Dialogs::Excerpt(corrected)));
    if (shown)
        m_host.SetPyramideText(old, corrected);
}

void TFrmOpenWB::Lschen1Click() {
    int row = ListView1->CurrentRow();
    const QString word = RowText(row);
    if (word.isEmpty())
        return;
    if (Dialogs::Message(this,
                         QStringLiteral("Möchten Sie das Wort \n'") + Dialogs::Excerpt(word) +
                             QStringLiteral("'\nwirklich löschen"),
                         QStringLiteral("Wort aus Wörterbuch löschen"), Dialogs::Icon::Warning,
                         Dialogs::Yes | Dialogs::No, Dialogs::No) != Dialogs::Yes)
        return;
    const bool shown = PyramidOpen(word);
    m_words.Remove(Codec::FromQ(word));
    m_words.Save();
    SortByColumn(ListView1->SortColumn());
    if (row >= ListView1->RowCount())
        row = ListView1->RowCount() - 1;
    ListView1->SelectRow(row);
    if (shown)
        m_host.ClosePyramide(word);
}
