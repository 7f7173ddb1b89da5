/*
 * A non-modal dialog that searches spellings of a name reaching a wished number. It lists them
 * with their number chain, golden triangle, personality and heart numbers, and lets the user tick
 * spellings into a shortlist for the client. Search checks the wish in WishRefused, asks
 * SpellingVariants and fills the list through List and ItemOf; ItemOf copies each variant into
 * m_variants and stores its index in the row. Ticks change m_shortlist, which FillShortlist
 * redraws, and notes typed there are written back into it. The shortlist prints through the host's
 * report, to a preview or a PDF file.
 */
#include "charts/FrmNamensvarianten.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "app/DocumentHost.h"
#include "charts/Report.h"
#include "dictionary/FactoryFirstNames.h"
#include "engine/FormatedText.h"
#include "engine/Namensvarianten.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"

namespace {

// The list is built on first use and kept for every later search.
const std::vector<FString> &FirstNames() {
    static const std::vector<FString> names = FactoryFirstNames();
    return names;
}

// Two data roles past UserRole: a numeric sort key per column, and, in column Nr, the row's index
// into m_variants.
constexpr int kSortKey = Qt::UserRole;
constexpr int kVariantIndex = Qt::UserRole + 1;

// A chain as a sort key: its final number first, then its first sum ("49 / 13 / 4").
qlonglong ChainKey(const FString &chain) {
    // "49 / 13 / 4" gives 4 * 1000000 + 49 = 4000049, so chains sort by final number, then by
    // first sum; a single step "7" gives 7000007, and a part that is no number counts as 0.
    const QStringList steps = Codec::ToQ(chain).split(QStringLiteral(" / "));
    return steps.last().toLongLong() * 1000000 + steps.first().toLongLong();
}

// Sorts by the key a column carries, else by the text in German order.
class TVariantItem final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Columns without a key, such as the spelling and the rules, fall back to localeAwareCompare
    // on the text.
    bool operator<(const QTreeWidgetItem &other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant mine = data(column, kSortKey), theirs = other.data(column, kSortKey);
        if (mine.isValid() && theirs.isValid())
            return mine.toLongLong() < theirs.toLongLong();
        return text(column).localeAwareCompare(other.text(column)) < 0;
    }
};

// Only the note of a proposal is edited in place.
class TNoteDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        // Other columns get no editor, so double-click or F2 edits nothing there; a note holds at
        // most 500 characters.
        if (index.column() != TFrmNamensvarianten::slNote)
            return nullptr;
        auto *editor = qobject_cast<QLineEdit *>(QStyledItemDelegate::createEditor(parent, option, index));
        if (editor) {
            editor->setObjectName(QStringLiteral("edtNotiz"));
            editor->setMaxLength(500);
        }
        return editor;
    }
};

QString RulesOf(const TNamensvariante &v) {
    // An unchanged spelling gets a fixed phrase; otherwise the applied rules are joined with
    // commas.
    if (v.changes == 0)
        return QStringLiteral("wie geschrieben");
    QStringList rules;
    for (const std::string &rule : v.rules)
        rules << QString::fromStdString(rule);
    return rules.join(QStringLiteral(", "));
}

// One line of all four numbers, used both in the result line and in the printed rows.
QString NumbersOf(const TNamensvariante &v) {
    return QStringLiteral("Zahlenkette %1 · Goldenes Dreieck %2 · Persönlichkeitszahl %3 · Herzzahl %4")
        .arg(Codec::ToQ(v.chain), Codec::ToQ(FormatTriangle(v.goldenTriangle)), Codec::ToQ(v.personality),
             Codec::ToQ(v.heart));
}

// The report's connections of a shortlist.
class TProposalHeading final : public TReportConnection {
public:
    // A single-row connection whose one field always yields the title, whatever row or field is
    // asked.
    explicit TProposalHeading(QString title) : m_title(std::move(title)) {}
    QString Name() const override { return QStringLiteral("Ueberschrift"); }
    QStringList Fields() const override { return {QStringLiteral("Titel")}; }
    int RowCount() const override { return 1; }
    QString Value(int, const QString &) const override { return m_title; }

private:
    QString m_title;
};

class TProposalRows final : public TReportConnection {
public:
    struct TRow {
        QString text, marks, numbers, rules, note;
    };
    explicit TProposalRows(std::vector<TRow> rows) : m_rows(std::move(rows)) {}
    QString Name() const override { return QStringLiteral("Vorschlaege"); }
    QStringList Fields() const override {
        return {QStringLiteral("Schreibweise"), QStringLiteral("Markierung"), QStringLiteral("Zahlen"),
                QStringLiteral("Geaendert"), QStringLiteral("Notiz")};
    }
    int RowCount() const override { return static_cast<int>(m_rows.size()); }
    // An unknown field yields an empty string; at() throws for a row past the end.
    QString Value(int row, const QString &field) const override {
        const TRow &r = m_rows.at(static_cast<size_t>(row));
        return field == QLatin1String("Schreibweise") ? r.text
               : field == QLatin1String("Markierung") ? r.marks
               : field == QLatin1String("Zahlen")     ? r.numbers
               : field == QLatin1String("Geaendert")  ? r.rules
               : field == QLatin1String("Notiz")      ? r.note
                                                      : QString();
    }

private:
    std::vector<TRow> m_rows;
};

} // namespace

TFrmNamensvarianten::TFrmNamensvarianten(TDocumentHost &host, QWidget *parent) : QDialog(parent), m_host(host) {
    setObjectName(QStringLiteral("FrmNamensvarianten"));
    setWindowTitle(QStringLiteral("Namensvarianten"));
    setModal(false);
    resize(1120, 660);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splVarianten"));
    auto *results = new QWidget(splitter);
    auto *resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    lstVarianten = new QTreeWidget(results);
    lstVarianten->setObjectName(QStringLiteral("lstVarianten"));
    lstVarianten->setUniformRowHeights(true);
    // The heading order has to match the col* constants that ItemOf writes into.
    lstVarianten->setHeaderLabels({QStringLiteral("Nr."), QStringLiteral("Schreibweise"), QStringLiteral("Zahlenkette"),
                                   QStringLiteral("Goldenes Dreieck"), QStringLiteral("Persönlichkeit"),
                                   QStringLiteral("Herz"), QStringLiteral("Änderungen"), QStringLiteral("Geändert")});
    lstVarianten->headerItem()->setToolTip(colPersonality, QStringLiteral("Persönlichkeitszahl (die Konsonanten)"));
    lstVarianten->headerItem()->setToolTip(colHeart, QStringLiteral("Herzzahl (die Vokale)"));
    lstVarianten->header()->setStretchLastSection(true);
    lstVarianten->header()->setSectionsClickable(true);
    lstVarianten->setSortingEnabled(true);
    lstVarianten->setToolTip(QStringLiteral("Haken: in die Vorschläge für den Klienten. Doppelklick: als "
                                            "Mischfeld-Pyramide öffnen. Ein Klick auf eine Spaltenüberschrift "
                                            "sortiert."));
    lblErgebnis = new QLabel(results);
    lblErgebnis->setObjectName(QStringLiteral("lblErgebnis"));
    lblErgebnis->setWordWrap(true);
    resultsLayout->addWidget(lstVarianten, 1);
    resultsLayout->addWidget(lblErgebnis);
    splitter->addWidget(results);
    splitter->addWidget(BuildShortlist());
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(BuildForm());
    layout->addWidget(splitter, 1);

    // Double-click and activation, such as Return on a row, both open the pyramid.
    connect(lstVarianten, &QTreeWidget::itemDoubleClicked, this, &TFrmNamensvarianten::OpenPyramid);
    connect(lstVarianten, &QTreeWidget::itemActivated, this, &TFrmNamensvarianten::OpenPyramid);
    // Only column Nr carries the check box; List and RemoveFromShortlist block signals while they
    // set ticks, so only the user's ticks reach Tick.
    connect(lstVarianten, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (column == colNr)
            Tick(item);
    });
    // Chosen by a click or the keys; not when a search sets the first row.
    const auto chosen = [this](QTreeWidgetItem *item) {
        // The signal blocker in List silences currentItemChanged while a search sets the first
        // row.
        if (item)
            emit VariantChosen(item->text(colText));
    };
    connect(lstVarianten, &QTreeWidget::itemClicked, this, chosen);
    connect(lstVarianten, &QTreeWidget::currentItemChanged, this, chosen);
}

QWidget *TFrmNamensvarianten::BuildForm() {
    auto *box = new QWidget(this);
    edtName = new QLineEdit(box);
    edtName->setObjectName(QStringLiteral("edtName"));
    spnZiel = new QSpinBox(box);
    spnZiel->setObjectName(QStringLiteral("spnZiel"));
    // 0 shows as blank through the special value text, and WishRefused treats 0 as no wish.
    spnZiel->setRange(0, 9);
    spnZiel->setSpecialValueText(QStringLiteral(" ")); // 0: no wish yet
    edtDreieck = new QLineEdit(box);
    edtDreieck->setObjectName(QStringLiteral("edtDreieck"));
    // The validator allows up to three digits; the text handler below searches only at zero or
    // three, so a half-typed triangle does not search.
    edtDreieck->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), edtDreieck));
    edtDreieck->setPlaceholderText(QStringLiteral("z. B. 472, leer: gleich welches"));
    spnAenderungen = new QSpinBox(box);
    spnAenderungen->setObjectName(QStringLiteral("spnAenderungen"));
    // At most 1 to 3 changes, starting at 3.
    spnAenderungen->setRange(1, 3);
    spnAenderungen->setValue(3);
    spnZiel->setMaximumWidth(90);
    spnAenderungen->setMaximumWidth(90);
    edtDreieck->setMaximumWidth(260);
    chkPersoenlichkeit = new QCheckBox(QStringLiteral("&Persönlichkeitszahl soll bleiben"), box);
    chkPersoenlichkeit->setObjectName(QStringLiteral("chkPersoenlichkeit"));
    chkHerz = new QCheckBox(QStringLiteral("H&erzzahl soll bleiben"), box);
    chkHerz->setObjectName(QStringLiteral("chkHerz"));
    btnSuchen = new QPushButton(QStringLiteral("&Suchen"), box);
    btnSuchen->setObjectName(QStringLiteral("btnSuchen"));
    // Return searches from the name field; in a note it ends the note, clicking nothing.
    btnSuchen->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Name:"), edtName);
    form->addRow(QStringLiteral("Gewünschte &Zahl:"), spnZiel);
    form->addRow(QStringLiteral("Goldenes &Dreieck:"), edtDreieck);
    form->addRow(QStringLiteral("Änderungen &höchstens:"), spnAenderungen);
    auto *filters = new QVBoxLayout;
    filters->addStretch(1);
    filters->addWidget(chkPersoenlichkeit);
    filters->addWidget(chkHerz);
    auto *top = new QHBoxLayout(box);
    top->setContentsMargins(0, 0, 0, 0);
    top->addLayout(form, 1);
    top->addLayout(filters);
    top->addWidget(btnSuchen, 0, Qt::AlignBottom);

    connect(btnSuchen, &QPushButton::clicked, this, &TFrmNamensvarianten::Search);
    connect(edtName, &QLineEdit::returnPressed, this, &TFrmNamensvarianten::Search);
    // The search takes a blink: a changed wish is searched at once.
    connect(spnZiel, &QSpinBox::valueChanged, this, &TFrmNamensvarianten::Search);
    connect(spnAenderungen, &QSpinBox::valueChanged, this, &TFrmNamensvarianten::Search);
    connect(chkPersoenlichkeit, &QCheckBox::toggled, this, &TFrmNamensvarianten::Search);
    connect(chkHerz, &QCheckBox::toggled, this, &TFrmNamensvarianten::Search);
    // An empty field searches for any triangle; three digits search for that one.
    connect(edtDreieck, &QLineEdit::textChanged, this, [this](const QString &code) {
        if (code.isEmpty() || code.size() == 3)
            Search();
    });
    return box;
}

QWidget *TFrmNamensvarianten::BuildShortlist() {
    auto *box = new QGroupBox(QStringLiteral("Vorschläge für den Klienten"), this);
    box->setObjectName(QStringLiteral("grpVorschlaege"));
    lstVorschlaege = new QTreeWidget(box);
    lstVorschlaege->setObjectName(QStringLiteral("lstVorschlaege"));
    lstVorschlaege->setRootIsDecorated(false);
    lstVorschlaege->setHeaderLabels({QStringLiteral("Schreibweise"), QStringLiteral("Zahlenkette"),
                                     QStringLiteral("Goldenes Dreieck"), QStringLiteral("Persönlichkeit"),
                                     QStringLiteral("Herz"), QStringLiteral("Geändert"), QStringLiteral("Notiz")});
    lstVorschlaege->header()->setStretchLastSection(true);
    lstVorschlaege->setItemDelegate(new TNoteDelegate(lstVorschlaege));
    // Only editable items can be edited, and the delegate further limits this to the note column.
    lstVorschlaege->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    lstVorschlaege->setToolTip(
        QStringLiteral("Doppelklick auf die Notiz oder F2: eine Notiz für den Klienten schreiben"));
    btnEntfernen = new QPushButton(QStringLiteral("&Entfernen"), box);
    btnEntfernen->setObjectName(QStringLiteral("btnEntfernen"));
    btnDrucken = new QPushButton(QStringLiteral("Vorschläge d&rucken..."), box);
    btnDrucken->setObjectName(QStringLiteral("btnDrucken"));
    btnPdf = new QPushButton(QStringLiteral("Als P&DF speichern..."), box);
    btnPdf->setObjectName(QStringLiteral("btnPdf"));
    for (QPushButton *button : {btnEntfernen, btnDrucken, btnPdf})
        button->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnEntfernen);
    buttons->addStretch(1);
    buttons->addWidget(btnDrucken);
    buttons->addWidget(btnPdf);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(lstVorschlaege, 1);
    layout->addLayout(buttons);

    connect(btnEntfernen, &QPushButton::clicked, this, &TFrmNamensvarianten::RemoveFromShortlist);
    // Printing asks for a file or shows a preview: after the click has returned.
    connect(
        btnDrucken, &QPushButton::clicked, this, [this] { PrintShortlist(false); }, Qt::QueuedConnection);
    connect(
        btnPdf, &QPushButton::clicked, this, [this] { PrintShortlist(true); }, Qt::QueuedConnection);
    // The row's position is its place in m_shortlist, because FillShortlist adds rows in shortlist
    // order and this list is not sorted.
    connect(lstVorschlaege, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        const int index = lstVorschlaege->indexOfTopLevelItem(item);
        if (column == slNote && index >= 0 && static_cast<size_t>(index) < m_shortlist.size())
            m_shortlist[static_cast<size_t>(index)].note = item->text(slNote).trimmed();
    });
    connect(lstVorschlaege, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            emit VariantChosen(item->text(slText));
    });
    // Also disables the buttons while the shortlist is empty.
    FillShortlist();
    return box;
}

void TFrmNamensvarianten::ShowName(const QString &name, int target) {
    edtName->setText(name.trimmed());
    // kKeepWish leaves the wish alone; the blocker stops valueChanged from searching, so exactly
    // one search runs below.
    if (target != kKeepWish) {
        const QSignalBlocker quiet(spnZiel); // a changed wish searches, and so does the new name
        spnZiel->setValue(target);
    }
    Search();
}

// The handler hides the dialog while another subwindow is active. It shows the dialog again only
// if this handler or OpenPyramid hid it (m_aside), so a dialog the user closed stays closed.
void TFrmNamensvarianten::FollowChart(QMdiSubWindow *chart) {
    m_chart = chart;
    if (!chart || !chart->mdiArea())
        return;
    connect(chart->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *active) {
        if (!active || !m_chart)
            return; // the frame itself went to the background
        if (active != m_chart && isVisible()) {
            m_aside = true;
            hide();
        } else if (active == m_chart && m_aside) {
            m_aside = false;
            show();
        }
    });
}

void TFrmNamensvarianten::PlaceAside(QWidget *window) {
    // Only acts while this dialog is shown on a screen.
    if (!screen() || !isVisible())
        return;
    // Places another window beside this dialog: to the right if kNarrowest plus its frame fits,
    // else to the left, else over the list's right end; frame is the window's border width.
    constexpr int kNarrowest = 240, kWidest = 420, kOwnNarrowest = 960;
    const QRect area = screen()->availableGeometry();
    const int frame = window->frameGeometry().width() - window->width();
    // Narrower, where that leaves this window its numbers.
    if (const int missing = kNarrowest + frame - (area.right() - frameGeometry().right()); missing > 0) {
        resize(qMax(kOwnNarrowest, width() - missing), height());
        move(qMax(area.left(), frameGeometry().left() - qMax(0, missing - (width() - kOwnNarrowest))), y());
    }
    const QRect mine = frameGeometry();
    const int right = area.right() - mine.right(), left = mine.left() - area.left();
    // Unless the last branch changes them, the window spans from the dialog's top to the screen's
    // bottom.
    int x = 0, top = mine.top(), width = kWidest, bottom = area.bottom() + 1;
    if (right >= kNarrowest + frame) {
        width = qMin(kWidest, right - frame);
        x = mine.right() + 1;
    } else if (left >= kNarrowest + frame) {
        width = qMin(kWidest, left - frame);
        x = area.left();
    } else {
        // Over the list's right end, below the wish: the changes are also in each row's tip.
        width = kNarrowest + 60;
        x = area.right() + 1 - width - frame;
        top = lstVarianten->mapToGlobal(QPoint(0, 0)).y();
        bottom = lstVarianten->mapToGlobal(QPoint(0, lstVarianten->height())).y();
        // The height set here is the list's height less the window's own frame height.
        window->resize(width, bottom - top - (window->frameGeometry().height() - window->height()));
    }
    // The height is capped at the space from top to bottom, and the position is clamped so the
    // frame stays on the screen vertically, never above its top.
    window->resize(width, qMin(window->height(), bottom - top));
    window->move(x, qBound(area.top(), top, qMax(area.top(), area.bottom() + 1 - window->frameGeometry().height())));
}

// What stops a search, said in the result line: no name, no wish yet, a triangle that is
// incomplete or that no name has.
bool TFrmNamensvarianten::WishRefused(const QString &name) {
    if (name.isEmpty()) {
        lblErgebnis->setText(QStringLiteral("Bitte einen Namen eingeben."));
        return true;
    }
    // Names longer than kMaxNameLength are refused, with both lengths in German number format.
    if (name.size() > kMaxNameLength) {
        lblErgebnis->setText(QStringLiteral("Der Name ist zu lang für die Suche nach Schreibweisen: höchstens %1 "
                                            "Zeichen, dieser hat %2.")
                                 .arg(QLocale(QLocale::German).toString(kMaxNameLength),
                                      QLocale(QLocale::German).toString(name.size())));
        return true;
    }
    // Without a wish, the numbers of the name as written are shown so the user can pick a target
    // from them.
    if (spnZiel->value() == 0) {
        TNamensvariante written;
        written.text = Codec::FromQ(name);
        const TFormatedText t(written.text);
        written.chain = NumberChain(written.text, true);
        written.goldenTriangle = t.GoldenTriangle();
        written.personality = t.ConsonantNumber();
        written.heart = t.VowelNumber();
        lblErgebnis->setText(QStringLiteral("Bitte die gewünschte Zahl wählen. Wie geschrieben: ") +
                             NumbersOf(written) + QStringLiteral("."));
        return true;
    }
    const QString code = edtDreieck->text();
    if (!code.isEmpty()) {
        // An empty refusal means the triangle code is accepted.
        const std::string refusal = TriangleRefusal(code.toStdString());
        if (!refusal.empty()) {
            lblErgebnis->setText(QString::fromStdString(refusal));
            return true;
        }
    }
    return false;
}

void TFrmNamensvarianten::Search() {
    // The list and m_variants are cleared together, because each row stores an index into
    // m_variants.
    lstVarianten->clear();
    m_variants.clear();
    const QString name = edtName->text().trimmed();
    if (WishRefused(name)) {
        FitColumns(); // the headings in full over the empty list
        return;
    }
    TVariantRequest request;
    request.name = Codec::FromQ(name);
    request.target = spnZiel->value();
    request.triangle = Codec::FromQ(edtDreieck->text());
    request.maxChanges = spnAenderungen->value();
    request.maxResults = kMaxVariants;
    request.firstNames = FirstNames();
    request.keepPersonality = chkPersoenlichkeit->isChecked();
    request.keepHeart = chkHerz->isChecked();
    // A wish of the chain alone: spellings that differ only in the vowel numbers share a row.
    request.groupTwins = request.triangle.IsEmpty();
    int searched = 0;
    // searched receives the number of changes actually searched, which SayResult reports when it
    // is below the maximum.
    const std::vector<TNamensvariante> variants = SpellingVariants(request, &searched);
    List(variants);
    SayResult(variants.size(), request.maxChanges, searched);
}

void TFrmNamensvarianten::List(const std::vector<TNamensvariante> &variants) {
    const QSignalBlocker quiet(lstVarianten); // ticks set here are not the user's
    // Sorting is off while rows are inserted so they keep their place; sorting by Nr afterwards
    // restores rank order, whatever column the user sorted by before.
    lstVarianten->setSortingEnabled(false);
    bool twins = false;
    for (size_t i = 0; i < variants.size(); ++i) {
        QTreeWidgetItem *row = ItemOf(variants[i], static_cast<int>(i) + 1, nullptr);
        // Twins become child rows carrying their parent's rank.
        for (const TNamensvariante &twin : variants[i].twins)
            ItemOf(twin, static_cast<int>(i) + 1, row);
        twins = twins || !variants[i].twins.empty();
    }
    // Expand markers appear only when some variant has twins.
    lstVarianten->setRootIsDecorated(twins);
    lstVarianten->setSortingEnabled(true);
    lstVarianten->sortByColumn(colNr, Qt::AscendingOrder);
    if (lstVarianten->topLevelItemCount() > 0)
        lstVarianten->setCurrentItem(lstVarianten->topLevelItem(0));
    FitColumns();
}

QTreeWidgetItem *TFrmNamensvarianten::ItemOf(const TNamensvariante &v, int rank, QTreeWidgetItem *parent) {
    // Each column gets its display text and, where numeric order matters, a sort key; the
    // triangle's key is its unformatted digits.
    auto *item = parent ? new TVariantItem(parent) : new TVariantItem(lstVarianten);
    const QString text = Codec::ToQ(v.text);
    item->setText(colNr, QString::number(rank));
    item->setData(colNr, kSortKey, rank);
    item->setText(colText, text);
    item->setText(colChain, Codec::ToQ(v.chain));
    item->setData(colChain, kSortKey, ChainKey(v.chain));
    item->setText(colTriangle, Codec::ToQ(FormatTriangle(v.goldenTriangle)));
    item->setData(colTriangle, kSortKey, Codec::ToQ(v.goldenTriangle).toLongLong());
    item->setText(colPersonality, Codec::ToQ(v.personality));
    item->setData(colPersonality, kSortKey, ChainKey(v.personality));
    item->setText(colHeart, Codec::ToQ(v.heart));
    item->setData(colHeart, kSortKey, ChainKey(v.heart));
    item->setText(colChanges, QString::number(v.changes));
    item->setData(colChanges, kSortKey, v.changes);
    item->setText(colRules, RulesOf(v));
    item->setToolTip(colRules, item->text(colRules));
    for (const int right : {colNr, colChanges})
        item->setTextAlignment(right, Qt::AlignRight | Qt::AlignVCenter);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // A row starts ticked when the shortlist already holds a spelling with the same text, so ticks
    // survive a new search.
    const bool ticked = std::any_of(m_shortlist.begin(), m_shortlist.end(),
                                    [&](const TProposal &p) { return p.variant.text == v.text; });
    item->setCheckState(colNr, ticked ? Qt::Checked : Qt::Unchecked);
    // The index is taken before push_back, so the third row created gets 2.
    item->setData(colNr, kVariantIndex, static_cast<int>(m_variants.size()));
    m_variants.push_back(v);
    // The stored copy drops its twins, since each twin gets its own entry through its own ItemOf
    // call.
    m_variants.back().twins.clear();
    return item;
}

void TFrmNamensvarianten::SayResult(size_t count, int maxChanges, int searched) {
    // With maxChanges 1 the phrase is singular, otherwise "%1 Änderungen".
    const QString changes =
        maxChanges == 1 ? QStringLiteral("1 Änderung") : QStringLiteral("%1 Änderungen").arg(maxChanges);
    if (count == 0)
        lblErgebnis->setText(
            QStringLiteral("Keine Schreibweise mit höchstens %1 erreicht diesen Wunsch.").arg(changes));
    else
        lblErgebnis->setText(
            (count == 1 ? QStringLiteral("1 Schreibweise") : QStringLiteral("%1 Schreibweisen").arg(count)) +
            (count >= static_cast<size_t>(kMaxVariants) ? QStringLiteral(" (die ersten %1)").arg(kMaxVariants)
                                                        : QString()) +
            QStringLiteral(", die besten zuerst: die wenigsten und natürlichsten Änderungen. Ein Haken nimmt eine "
                           "Schreibweise in die Vorschläge; Doppelklick öffnet die Mischfeld-Pyramide."));
    // The appended sentence is singular for 1 and takes the "en" and "n" endings otherwise.
    if (searched < maxChanges)
        lblErgebnis->setText(lblErgebnis->text() +
                             QStringLiteral(" Der Name ist so lang, dass höchstens %1 Änderung%2 gesucht wurde%3.")
                                 .arg(searched)
                                 .arg(searched == 1 ? QString() : QStringLiteral("en"))
                                 .arg(searched == 1 ? QString() : QStringLiteral("n")));
}

// Every column as wide as its texts; the window grows to show them where the screen has room.
void TFrmNamensvarianten::FitColumns() {
    int needed = 0;
    for (int c = 0; c < lstVarianten->columnCount(); ++c) {
        lstVarianten->resizeColumnToContents(c);
        needed += lstVarianten->columnWidth(c);
    }
    // Example: columns of 1000 pixels, a 17-pixel scroll bar and a 900-pixel viewport give 125
    // missing; the dialog grows by that, but not beyond the screen width less its frame.
    const int missing =
        needed + lstVarianten->verticalScrollBar()->sizeHint().width() + 8 - lstVarianten->viewport()->width();
    if (missing <= 0 || !screen())
        return;
    const QRect area = screen()->availableGeometry();
    const int width = qMin(this->width() + missing, area.width() - (frameGeometry().width() - this->width()));
    if (width > this->width())
        resize(width, height());
    // A window grown past the screen's right edge moves left, but not past the left edge.
    if (frameGeometry().right() > area.right())
        move(qMax(area.left(), area.right() + 1 - frameGeometry().width()), y());
}

void TFrmNamensvarianten::Tick(QTreeWidgetItem *item) {
    // The index stored by ItemOf finds the variant; an out-of-range index does nothing.
    const int index = item->data(colNr, kVariantIndex).toInt();
    if (index < 0 || static_cast<size_t>(index) >= m_variants.size())
        return;
    const TNamensvariante &v = m_variants[static_cast<size_t>(index)];
    const auto listed = std::find_if(m_shortlist.begin(), m_shortlist.end(),
                                     [&](const TProposal &p) { return p.variant.text == v.text; });
    // The shortlist is matched by text, so ticking a listed spelling or unticking an absent one
    // changes nothing; the first tick records the name the shortlist is for.
    if (item->checkState(colNr) == Qt::Checked && listed == m_shortlist.end()) {
        if (m_shortlist.empty())
            m_shortlistName = edtName->text().trimmed();
        m_shortlist.push_back({v, QString()});
    } else if (item->checkState(colNr) != Qt::Checked && listed != m_shortlist.end()) {
        m_shortlist.erase(listed);
    }
    FillShortlist();
}

void TFrmNamensvarianten::FillShortlist() {
    // Rebuilt from m_shortlist each time; signals are blocked so filling notes does not run the
    // write-back handler.
    const QSignalBlocker quiet(lstVorschlaege);
    lstVorschlaege->clear();
    for (const TProposal &p : m_shortlist) {
        const TNamensvariante &v = p.variant;
        auto *item = new QTreeWidgetItem(
            lstVorschlaege, {Codec::ToQ(v.text), Codec::ToQ(v.chain), Codec::ToQ(FormatTriangle(v.goldenTriangle)),
                             Codec::ToQ(v.personality), Codec::ToQ(v.heart), RulesOf(v), p.note});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setToolTip(slRules, item->text(slRules));
    }
    // The note column is left out of the fit, because as the last section it stretches.
    for (int c = 0; c < slNote; ++c)
        lstVorschlaege->resizeColumnToContents(c);
    btnEntfernen->setEnabled(!m_shortlist.empty());
    btnDrucken->setEnabled(!m_shortlist.empty());
    btnPdf->setEnabled(!m_shortlist.empty());
}

void TFrmNamensvarianten::RemoveFromShortlist() {
    // Without a current row the index is -1 and nothing is removed.
    const int index = lstVorschlaege->indexOfTopLevelItem(lstVorschlaege->currentItem());
    if (index < 0 || static_cast<size_t>(index) >= m_shortlist.size())
        return;
    const FString removed = m_shortlist[static_cast<size_t>(index)].variant.text;
    m_shortlist.erase(m_shortlist.begin() + index);
    FillShortlist();
    // Its tick in the list goes too.
    const QSignalBlocker quiet(lstVarianten);
    // Matching by text unticks every row of that spelling, twin rows included.
    for (QTreeWidgetItemIterator it(lstVarianten); *it; ++it)
        if (Codec::FromQ((*it)->text(colText)) == removed)
            (*it)->setCheckState(colNr, Qt::Unchecked);
}

void TFrmNamensvarianten::OpenPyramid(QTreeWidgetItem *item, int) {
    if (!item)
        return;
    // If the host opens no pyramid, the dialog stays as it is.
    if (!m_host.OpenPyramide({item->text(colText)}))
        return;
    // The pyramid comes to the front: this window steps aside until its chart is active again.
    if (m_chart) {
        m_aside = true;
        hide();
    }
    QWidget *frame = m_host.DocumentOwner()->window();
    frame->raise();
    frame->activateWindow();
}

bool TFrmNamensvarianten::Render(QPrinter *printer) const {
    std::vector<TProposalRows::TRow> rows;
    for (const TProposal &p : m_shortlist) {
        QStringList marks;
        // Each mark is written as "start:length", and the marks of a row are joined with commas.
        for (const auto &[start, length] : p.variant.marks)
            marks << QStringLiteral("%1:%2").arg(start).arg(length);
        rows.push_back({Codec::ToQ(p.variant.text), marks.join(u','), NumbersOf(p.variant),
                        p.variant.changes == 0 ? QStringLiteral("Wie geschrieben.")
                                               : QStringLiteral("Geändert: ") + RulesOf(p.variant),
                        p.note});
    }
    const TProposalHeading heading(QStringLiteral("Namensvorschläge für ") + m_shortlistName);
    const TProposalRows proposals(std::move(rows));
    // The heading and the rows are passed as the report's two connections under the layout name
    // "Namensvorschlaege".
    return m_host.Report().Render(*printer, QStringLiteral("Namensvorschlaege"), {{&heading, &proposals}});
}

// To the printer through the preview, or into a PDF file (also when there is no printer).
void TFrmNamensvarianten::PrintShortlist(bool toPdf) {
    if (m_shortlist.empty())
        return;
    const QString title = QStringLiteral("Namensvorschläge für ") + m_shortlistName;
    QPrinter printer(QPrinter::HighResolution);
    TReport::SetUpPage(printer);
    printer.setDocName(title);
    // The PDF route is taken when toPdf is set or ConfigurePrinter returns false; an empty file
    // name or a declined overwrite cancels.
    if (toPdf || !m_host.ConfigurePrinter(printer)) {
        const QString file = Dialogs::SaveFileName(this, QStringLiteral("Namensvorschläge als PDF-Datei speichern"),
                                                   Folders::DocumentsFolder() + title + QStringLiteral(".pdf"),
                                                   QStringLiteral("PDF-Datei (*.pdf)"), QStringLiteral("pdf"));
        if (file.isEmpty())
            return;
        if (!Dialogs::ConfirmOverwrite(this, file, QStringLiteral("Namensvorschläge als PDF-Datei speichern")))
            return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }
    // Only the PDF route reports success or failure; when no printer is configured and toPdf is
    // false, the printer, already set to the PDF file, goes on to the preview.
    if (toPdf) {
        const QString file = QDir::toNativeSeparators(printer.outputFileName());
        if (Render(&printer))
            m_host.ShowStatus(QStringLiteral("PDF-Datei '%1' geschrieben.").arg(file));
        else
            Dialogs::ShowError(this, QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(file));
        return;
    }
    // The preview calls Render for its device, and Render's result is not used there.
    Dialogs::Preview(this, &printer, [this](QPrinter *device) { Render(device); });
}
