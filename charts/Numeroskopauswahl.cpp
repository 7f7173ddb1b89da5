/*
 * A dialog listing every stored chart in nine filterable columns, fed from the store through the
 * TSource adapter. The selection enables Open and Delete and drives the context menu; Open hands
 * copies of the charts to the host, and Delete confirms, removes, saves and refills. The dialog
 * follows the store's Changed signal: when a change starts, the list is told its source is
 * changing; when it is done, a zero-delay single-shot timer runs Rebuild, which re-sorts the store
 * by the list's sort column and refills. Nothing is listed until LoadList has been given a store.
 */
#include "charts/Numeroskopauswahl.h"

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
#include "charts/NumeroskopList.h"
#include "charts/NumeroskopTransfer.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/HelpKey.h"
#include "platform/FilteredList.h"
#include "platform/Look.h"
#include "util/Cp1252.h"

namespace {

// Column: the chart text it shows (TNumeroskop::Text) and its sort key in the store.
struct TChartColumn {
    // Column heading shown in the list.
    const char *caption;
    const char *dative; // "nach dem Vornamen"
    // Index of the chart text that the column shows and filters.
    int text;
    // Key passed to the store's Sort; it differs from text for Wohnort (9/8), Geburtsort (7/6) and
    // Prägeort (8/7).
    int sortKey;
    // Marks the date column, which gets a digit filter instead of letter entries.
    bool digits;
};
// Array position is the list's column number; TSource and Rebuild index this array with it.
const TChartColumn kColumns[] = {
    {"Vorname", "Vornamen", 0, 0, false},         {"Name", "Namen", 1, 1, false},
    {"Geburtsname", "Geburtsnamen", 2, 2, false}, {"Geburtsdatum", "Geburtsdatum", 5, 5, true},
    {"Wohnort", "Wohnort", 9, 8, false},          {"Rufname", "Rufnamen", 3, 3, false},
    {"Kosename", "Kosenamen", 4, 4, false},       {"Geburtsort", "Geburtsort", 7, 6, false},
    {"Prägeort", "Prägeort", 8, 7, false},
};

// Text columns offer 27 filter entries: "*" followed by "A*" through "Z*". The date column accepts
// wildcards and digits, up to 10 characters, with dateDots set.
std::vector<TListColumn> Columns() {
    QStringList letters{QStringLiteral("*")};
    for (char c = 'A'; c <= 'Z'; ++c)
        letters << QString(QLatin1Char(c)) + u'*';
    std::vector<TListColumn> columns;
    for (const TChartColumn &c : kColumns) {
        TListColumn column;
        column.caption = QString::fromUtf8(c.caption);
        column.hintName = QString::fromUtf8(c.dative);
        column.accepted =
            c.digits ? QStringLiteral("*?0123456789") : QStringLiteral("*?ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ ");
        if (c.digits) {
            column.maxLength = 10;
            column.dateDots = true;
        } else {
            column.entries = letters;
        }
        column.starWhenLeftEmpty = true;
        columns.push_back(column);
    }
    return columns;
}

} // namespace

// Reads rows straight from the store by position. FilterValue upper-cases in code page 1252,
// matching the upper-case characters the filters accept. The store must outlive the source.
class TNumeroskopauswahl::TSource final : public TListSource {
public:
    explicit TSource(const TNumeroskopList &store) : m_store(store) {}
    int Count() const override { return m_store.Count(); }
    QString Text(int row, int column) const override {
        const std::string_view text = m_store.Text(row, kColumns[column].text);
        // The view is copied with its explicit length, so the text does not need a terminator.
        return Codec::ToQ(FString(text.data(), static_cast<uint32_t>(text.size())));
    }
    FString FilterValue(int row, int column) const override {
        const std::string_view text = m_store.Text(row, kColumns[column].text);
        return Cp1252::ToUpper(FString(text.data(), static_cast<uint32_t>(text.size())));
    }

private:
    const TNumeroskopList &m_store;
};

TNumeroskopauswahl::TNumeroskopauswahl(TDocumentHost &host, QWidget *parent) : QDialog(parent), m_host(host) {
    setObjectName(QStringLiteral("Numeroskopauswahl"));
    setWindowTitle(QStringLiteral("Numeroskopauswahl"));
    // F1 reaches the main window's help, which asks the front window for its page.
    HelpKey::SetContext(this, 2);
    resize(884, 552);
    setMinimumSize(456, 250);
    setStyleSheet(Look::Sheet(QStringLiteral("TNumeroskopauswahl { background: @background; }"
                                             "#pnlCount { color: @accent; font-weight: bold; }")) +
                  Look::ButtonSheet());

    // Single shot, so several finished changes in a row lead to one rebuild.
    m_rebuild = new QTimer(this);
    m_rebuild->setSingleShot(true);
    connect(m_rebuild, &QTimer::timeout, this, &TNumeroskopauswahl::Rebuild);
    // The list is given "nach dem " and each column's dative, giving hints such as "nach dem
    // Vornamen".
    ListView1 = new TFilteredList(Columns(), QStringLiteral("nach dem "), this);

    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->RememberSortAs(QStringLiteral("Numeroskope"), 0);
    pnlCount = new QLabel(this);
    pnlCount->setObjectName(QStringLiteral("pnlCount"));
    pnlCount->setToolTip(QStringLiteral("Anzahl Numeroskope gesamt/gefiltert"));
    btnOk = new QPushButton(QStringLiteral("Ö&ffnen"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // Both buttons stay off until UpdateButtons sees a selection.
    btnOk->setEnabled(false);
    btnDel = new QPushButton(QStringLiteral("Löschen"), this);
    btnDel->setObjectName(QStringLiteral("btnDel"));
    btnDel->setEnabled(false);
    btnCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Schließen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, this, &TNumeroskopauswahl::btnOkClick);
    connect(btnDel, &QPushButton::clicked, this, &TNumeroskopauswahl::Lschen1Click);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    CreatePopupMenu();

    connect(ListView1, &TFilteredList::headerClicked, this, &TNumeroskopauswahl::ColumnClick);
    // Activating a row opens charts only when something is selected, the same rule as the button.
    connect(ListView1, &TFilteredList::rowActivated, this, [this] {
        if (btnOk->isEnabled())
            btnOk->click();
    });
    connect(ListView1, &TFilteredList::rowMenuRequested, this,
            [this](int, const QPoint &globalPos) { PopupMenu1->popup(globalPos); });
    // The buttons act on the selected rows: the row that merely has the focus (the list gives
    // its first row the focus when it gets it) is not chosen, nor is anything after a refill.
    connect(ListView1->View()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TNumeroskopauswahl::UpdateButtons);
    // The label shows the stored total over the rows shown: with 120 stored and a filter leaving
    // 7, it reads "120 / 7". Without a store, the total is 0.
    connect(ListView1, &TFilteredList::refilled, this, [this] {
        pnlCount->setText(QStringLiteral("%1 / %2").arg(m_store ? m_store->Count() : 0).arg(ListView1->RowCount()));
        UpdateButtons();
    });

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 6, 6, 6);
    buttons->addWidget(pnlCount, 1);
    for (QPushButton *b : {btnOk, btnDel, btnCancel}) {
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ListView1, 1);
    layout->addLayout(buttons);
}

void TNumeroskopauswahl::CreatePopupMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("Öffnen"), this, &TNumeroskopauswahl::btnOkClick);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Löschen"), this, &TNumeroskopauswahl::Lschen1Click);
    PopupMenu1->addSeparator();
    // Asked once the menu's handler has returned.
    PopupMenu1->addAction(QStringLiteral("Exportieren..."), this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { TNumeroskopTransfer(m_host, this).Export(SelectedCharts()); }, Qt::QueuedConnection);
    });
    PopupMenu1->addAction(QStringLiteral("Datenauskunft..."), this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { TNumeroskopTransfer(m_host, this).Datenauskunft(SelectedCharts()); }, Qt::QueuedConnection);
    });
}

// Disconnecting keeps the store from calling into a destroyed dialog.
TNumeroskopauswahl::~TNumeroskopauswahl() {
    if (m_store)
        m_store->Changed.Disconnect(m_listening);
}

// The old store's listener is removed first, so only one store ever calls StoreChanging. The list
// is then rebuilt at once.
void TNumeroskopauswahl::LoadList(TNumeroskopList &store) {
    if (m_store)
        m_store->Changed.Disconnect(m_listening);
    m_store = &store;
    m_listening = store.Changed.Connect([this](bool done) { StoreChanging(done); });
    m_source = std::make_unique<TSource>(store);
    ListView1->SetSource(m_source.get());
    Rebuild();
}

// Called twice per store change: with false before it and true after it.
void TNumeroskopauswahl::StoreChanging(bool done) {
    // No row is shown that may be gone; the list comes up to date once the change is done.
    if (!done)
        ListView1->SourceChanging();
    else
        m_rebuild->start(0);
}

// Sorting the store itself orders the source rows by the column's store key; a negative column
// means no sort is set. Stopping the timer drops a rebuild that is still pending.
void TNumeroskopauswahl::Rebuild() {
    // Sorted as the user left the list; the files keep their order.
    if (const int column = ListView1->SortColumn(); m_store && column >= 0)
        m_store->Sort(kColumns[column].sortKey, ListView1->SortImage(column) == 1);
    ListView1->Refill();
    m_rebuild->stop();
}

void TNumeroskopauswahl::UpdateButtons() {
    const bool selected = !ListView1->SelectedRows().isEmpty();
    btnOk->setEnabled(selected);
    btnDel->setEnabled(selected);
}

// The sort is toggled first, so Rebuild sorts by the new state.
void TNumeroskopauswahl::ColumnClick(int column) {
    ListView1->ToggleSort(column);
    Rebuild();
    ListView1->ArrangeFilters();
}

// Copies: the charts stay valid whatever the editors do with the store.
std::vector<TNumeroskop> TNumeroskopauswahl::SelectedCharts() const {
    // SourceRow maps a shown row to the store row it stands for, since the filter shows only a
    // subset.
    std::vector<TNumeroskop> charts;
    if (m_store)
        for (int row : ListView1->SelectedRows())
            charts.push_back(m_store->Item(ListView1->SourceRow(row)));
    return charts;
}

// Each selected chart is handed to the host separately.
void TNumeroskopauswahl::btnOkClick() {
    for (const TNumeroskop &chart : SelectedCharts())
        m_host.OpenNumeroskop(chart);
}

// The charts are copied before any removal, because removing changes store positions. Remove is
// given each chart by value.
void TNumeroskopauswahl::Lschen1Click() {
    const QList<int> rows = ListView1->SelectedRows();
    if (m_store && !rows.isEmpty()) {
        QString names;
        std::vector<TNumeroskop> charts;
        for (int row : rows) {
            const TNumeroskop &chart = m_store->Item(ListView1->SourceRow(row));
            names += u'\'' + Dialogs::Excerpt(Codec::ToQ(chart.Vorname) + u' ' + Codec::ToQ(chart.Nachname)) +
                     QStringLiteral("'\n");
            charts.push_back(chart);
        }
        const bool one = rows.size() == 1;
        const QString text = QStringLiteral("Möchten Sie ") +
                             (one ? QStringLiteral("das Numeroskop") : QStringLiteral("die Numeroskope")) +
                             QStringLiteral(" für\n") + names + QStringLiteral("wirklich löschen?");
        if (Dialogs::Message(this, text,
                             one ? QStringLiteral("Numeroskop löschen") : QStringLiteral("Numeroskope löschen"),
                             Dialogs::Icon::Warning, Dialogs::Yes | Dialogs::No, Dialogs::No) == Dialogs::Yes) {
            // If the save fails, the error is shown, but the removals stay in the store held in
            // memory and the list is still refilled.
            for (const TNumeroskop &chart : charts)
                m_store->Remove(chart);
            try {
                m_store->Save();
            } catch (const std::exception &e) {
                Dialogs::ShowError(this, QString::fromUtf8(e.what()));
            }
            ListView1->Refill();
            // The list was just refilled here, so a rebuild queued by the store's change notice is
            // dropped.
            m_rebuild->stop();
        }
    }
    // Focus returns to the list whether or not anything was deleted.
    ListView1->View()->setFocus();
}
