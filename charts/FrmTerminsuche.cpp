/*
 * Searches a date range for days whose cross-sum chain ends on a wished digit, optionally with a
 * given golden triangle and only on chosen weekdays. The hits are shown in a sortable list beside
 * a month calendar. Every input change runs Search, which checks the inputs with Refusal, fills
 * TTerminModel and hands the same wish to TTerminKalender. Choosing a list row or a calendar day
 * keeps the other side and the day label in step. A TTerminBezug taken from a chart adds wish
 * entries for that chart's numbers. Printing builds lazy report connections over the list or over
 * the shown month.
 */
#include "charts/FrmTerminsuche.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "app/DocumentHost.h"
#include "charts/NumeroskopRechnung.h"
#include "charts/Report.h"
#include "charts/TerminKalender.h"
#include "charts/TerminReport.h"
#include "engine/FormatedText.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/Look.h"

namespace {

// Indexed by the weekday numbers of TTermin and Datum::Weekday, so 0 reads Montag.
const char *const kWeekdayNames[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
// Indexed by month - 1, both for the month box and for the printed heading.
const char *const kMonthNames[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                   "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// The wishes: "gleich welche Zahl", 1 to 9, then those a chart gives.
constexpr int kFirstChartWish = 10;

QString Q(const std::string &text) {
    return QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.size()));
}

QString TriangleText(const TDatumZahlen &numbers) {
    return Codec::ToQ(FormatTriangle(FString(numbers.GoldenTriangle().c_str())));
}

// Uses a fixed German locale, so 12345 always shows as "12.345" whatever the system locale is.
QString Thousands(qsizetype n) {
    return QLocale(QLocale::German, QLocale::Germany).toString(static_cast<qlonglong>(n));
}

TDatum DatumOf(const QDate &date) {
    return {date.day(), date.month(), date.year()};
}

// The last number of a chain such as " 29 / 11 / 2", 0 for none.
int ChainEndOf(const FString &cell) {
    const QString text = Codec::ToQ(cell).trimmed();
    const int slash = static_cast<int>(text.lastIndexOf(u'/'));
    bool ok = false;
    // With no slash, lastIndexOf gives -1 and mid(0) takes the whole text, so a cell holding just
    // "7" yields 7. An empty cell, a non-number, or an end outside 1..9 such as 11 yields 0.
    const int end = text.mid(slash + 1).trimmed().toInt(&ok);
    return ok && end >= 1 && end <= 9 ? end : 0;
}

} // namespace

// The found dates, sorted by a column as the header asks; texts made as rows are shown.
class TTerminModel final : public QAbstractTableModel {
public:
    // colCount closes the enum. headerData's captions and the field list of the Termine connection
    // in Print both follow this column order.
    enum Column { colDatum, colWochentag, colQuersumme, colDreieck, colCount };
    using QAbstractTableModel::QAbstractTableModel;

    // Marks the new rows as date-ordered and calls Order, which applies the current header sort
    // again. A list sorted by weekday therefore stays sorted by weekday after each new search.
    void SetDates(std::vector<TTermin> dates) {
        beginResetModel();
        m_dates = std::move(dates);
        m_sortedByDate = true;
        Order();
        endResetModel();
    }
    // There is no bounds check, so the row must come from a valid index of this model.
    const TTermin &At(int row) const { return m_dates[static_cast<size_t>(row)]; }
    // Linear search for the first row with this date. Returns -1 when the date is not among the
    // hits, which DayChosen uses to clear the selection.
    int RowOf(const TDatum &date) const {
        for (size_t i = 0; i < m_dates.size(); ++i)
            if (m_dates[i].date == date)
                return static_cast<int>(i);
        return -1;
    }
    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_dates.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : colCount; }
    QVariant data(const QModelIndex &index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const TTermin &t = At(index.row());
        switch (index.column()) {
        case colDatum: return Q(Datum::Format(t.date));
        case colWochentag: return QString::fromLatin1(kWeekdayNames[t.weekday]);
        case colQuersumme: return Q(t.numbers.Chain());
        default: return TriangleText(t.numbers);
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const char *const kHeaders[] = {"Datum", "Wochentag", "Quersumme", "Goldenes Dreieck"};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= colCount)
            return {};
        return QString::fromLatin1(kHeaders[section]);
    }
    // The view calls this when a header is clicked. The column and order are kept so that SetDates
    // can apply them to each new search result.
    void sort(int column, Qt::SortOrder order) override {
        emit layoutAboutToBeChanged();
        m_column = column;
        m_order = order;
        Order();
        emit layoutChanged();
    }

private:
    // Equal keys stay in date order.
    void Order() {
        // The date column has key 0 for every row, so the date tiebreak below decides alone. For
        // Quersumme the key groups rows by final digit, then by sum: end 2 with sum 29 gives 229
        // and sorts before end 3 with sum 12, which gives 312. The triangle is read as a number
        // with std::stoi.
        const auto key = [this](const TTermin &t) -> int64_t {
            switch (m_column) {
            case colWochentag: return t.weekday;
            case colQuersumme: return t.numbers.ChainEnd() * 100 + t.numbers.sum;
            case colDreieck: return std::stoi(t.numbers.GoldenTriangle());
            default: return 0;
            }
        };
        const bool ascending = m_order == Qt::AscendingOrder;
        // The search answers in date order already.
        if (m_column == colDatum && ascending && m_sortedByDate)
            return;
        // Records whether m_dates is in ascending date order now; the early return above relies on
        // it to skip sorting.
        m_sortedByDate = m_column == colDatum && ascending;
        // stable_sort with a date tiebreak keeps equal keys in ascending date order. The one
        // exception is a descending date sort, where every key is 0 and the reversed tiebreak puts
        // the latest date first.
        std::stable_sort(m_dates.begin(), m_dates.end(), [&](const TTermin &a, const TTermin &b) {
            const int64_t ka = key(a), kb = key(b);
            if (ka != kb)
                return ascending ? ka < kb : ka > kb;
            const int64_t da = Datum::DayNumber(a.date), db = Datum::DayNumber(b.date);
            return m_column == colDatum && !ascending ? da > db : da < db;
        });
    }

    std::vector<TTermin> m_dates;
    bool m_sortedByDate = true;
    int m_column = colDatum;
    Qt::SortOrder m_order = Qt::AscendingOrder;
};

namespace {

// A connection of the report over rows that are read when the report asks for them.
class TLazyConnection final : public TReportConnection {
public:
    // Holds only a name, the field list, a row count and a callback; Value asks the callback for
    // each row and field when the report reads it. Whatever the callback captures must live as
    // long as the connection is read.
    TLazyConnection(QString name, QStringList fields, int rows, std::function<QString(int, const QString &)> value)
        : m_name(std::move(name)), m_fields(std::move(fields)), m_rows(rows), m_value(std::move(value)) {}
    QString Name() const override { return m_name; }
    QStringList Fields() const override { return m_fields; }
    int RowCount() const override { return m_rows; }
    QString Value(int row, const QString &field) const override { return m_value(row, field); }

private:
    QString m_name;
    QStringList m_fields;
    int m_rows;
    std::function<QString(int, const QString &)> m_value;
};

} // namespace

// The name comes from the total-name cell, or else from first names and surname. The outer trimmed
// drops the joining space when only one of those two is filled. Each number is the end of that
// row's cross-sum chain, and 0 when the cell holds none.
TTerminBezug TTerminBezug::Of(const TNumeroskopRechnung &grid) {
    using R = TNumeroskopRechnung;
    TTerminBezug bezug;
    bezug.name = Codec::ToQ(grid.Cell(R::rowGesamtName, R::colDaten)).trimmed();
    if (bezug.name.isEmpty())
        bezug.name = QString(Codec::ToQ(grid.Cell(R::rowVornamen, R::colDaten)).trimmed() + u' ' +
                             Codec::ToQ(grid.Cell(R::rowNachname, R::colDaten)).trimmed())
                         .trimmed();
    bezug.schicksalszahl = ChainEndOf(grid.Cell(R::rowSchicksalszahl, R::colQuersumme));
    bezug.geburtstagszahl = ChainEndOf(grid.Cell(R::rowTag, R::colQuersumme));
    bezug.namenszahl = ChainEndOf(grid.Cell(R::rowGesamtName, R::colQuersumme));
    return bezug;
}

// The model is made before CreateInputs because CreateResults attaches it to the list, and
// ConnectInputs needs every widget. FillWishes with an empty TTerminBezug gives the ten fixed
// wishes. The closing Search fills the list for today to one year ahead.
TFrmTerminsuche::TFrmTerminsuche(TDocumentHost &host) : TFrmKV(host, host.DocumentOwner()) {
    setObjectName(QStringLiteral("FrmTerminsuche"));
    SetHelpContext(kHelpContext);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(Look::Sheet(QStringLiteral(
        "TFrmTerminsuche { background: @background; }"
        "TFrmTerminsuche QWidget { font-family: @font; font-size: 13px; }"
        // By name: a file dialog opened over the window keeps its own colours.
        "QLabel#lblVon, QLabel#lblBis, QLabel#lblWunsch, QLabel#lblDreieck, QLabel#lblWochentage,"
        " QLabel#lblAnzahl, QLabel#lblDruckart, QCheckBox#chkMo, QCheckBox#chkDi, QCheckBox#chkMi,"
        " QCheckBox#chkDo, QCheckBox#chkFr, QCheckBox#chkSa, QCheckBox#chkSo { color: @accent; font-weight: bold; }"
        "QLabel#lblMeldung { color: @required; font-weight: bold; }"
        "QLabel#lblTag, QLabel#lblBezug { color: #FFFFFF; }"
        "QSplitter#Teiler::handle { background: @accent; }")));
    resize(1180, 700);
    setMinimumSize(720, 440);
    m_model = new TTerminModel(this);
    CreateInputs();
    ConnectInputs();
    FillWishes();
    setWindowTitle(WindowNumber() + QStringLiteral("Terminsuche"));
    Search();
}

TFrmTerminsuche::~TFrmTerminsuche() = default;

TFrmTerminsuche *TFrmTerminsuche::Open(TDocumentHost &host, const TNumeroskopRechnung *chart) {
    // A chart's search that is open already comes to the front, with what was chosen in it.
    if (chart && host.DocumentOwner()) {
        const TTerminBezug bezug = TTerminBezug::Of(*chart);
        for (TFrmTerminsuche *open : host.DocumentOwner()->findChildren<TFrmTerminsuche *>())
            if (!bezug.IsEmpty() && open->m_bezug == bezug) {
                host.ShowDocument(open);
                return open;
            }
    }
    auto *window = new TFrmTerminsuche(host);
    if (chart)
        window->SetBezug(TTerminBezug::Of(*chart));
    host.ShowDocument(window);
    return window;
}

void TFrmTerminsuche::CreateInputs() {
    m_meldung = new QLabel(this);
    m_meldung->setObjectName(QStringLiteral("lblMeldung"));
    m_meldung->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(CreateRangeRow());
    layout->addLayout(CreateWeekdayRow());
    layout->addWidget(m_meldung);
    layout->addWidget(CreateResults(), 1);
    layout->addWidget(CreateButtons());
}

QHBoxLayout *TFrmTerminsuche::CreateRangeRow() {
    const TDatum today = TTerminKalender::Today();
    const QDate start(today.year, today.month, today.day);
    // Both date edits start at today, with the end one year later. dateChanged is connected only
    // in ConnectInputs, so building them starts no search. Their range matches the calendar's year
    // box, 1 to 9999.
    const auto dateEdit = [this](const char *name, const QDate &date) {
        auto *edit = new QDateEdit(date, this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
        edit->setCalendarPopup(true);
        return edit;
    };
    m_von = dateEdit("datVon", start);
    m_bis = dateEdit("datBis", start.addYears(1));
    auto *vonLabel = new QLabel(QStringLiteral("&Von:"), this);
    vonLabel->setObjectName(QStringLiteral("lblVon"));
    vonLabel->setBuddy(m_von);
    auto *bisLabel = new QLabel(QStringLiteral("&bis:"), this);
    bisLabel->setObjectName(QStringLiteral("lblBis"));
    bisLabel->setBuddy(m_bis);
    auto *range = new QHBoxLayout;
    range->addWidget(vonLabel);
    range->addWidget(m_von);
    range->addWidget(bisLabel);
    range->addWidget(m_bis);
    range->addSpacing(16);
    range->addWidget(CreateWishRow(), 1);
    return range;
}

QHBoxLayout *TFrmTerminsuche::CreateWeekdayRow() {
    auto *days = new QHBoxLayout;
    auto *daysLabel = new QLabel(QStringLiteral("Wochentage:"), this);
    daysLabel->setObjectName(QStringLiteral("lblWochentage"));
    days->addWidget(daysLabel);
    for (int w = 0; w < 7; ++w) {
        m_wochentage[w] = new QCheckBox(QString::fromLatin1(Datum::WeekdayName(w)), this);
        // The style sheet colours these boxes by the names chkMo to chkSo, so the object name must
        // stay "chk" plus Datum::WeekdayName(w). Box w stands for bit w in Wish, and all seven
        // start ticked.
        m_wochentage[w]->setObjectName(QStringLiteral("chk") + QString::fromLatin1(Datum::WeekdayName(w)));
        m_wochentage[w]->setChecked(true);
        days->addWidget(m_wochentage[w]);
    }
    m_bezugText = new QLabel(this);
    m_bezugText->setObjectName(QStringLiteral("lblBezug"));
    m_bezugText->setWordWrap(true);
    days->addSpacing(16);
    days->addWidget(m_bezugText, 1);
    return days;
}

QWidget *TFrmTerminsuche::CreateResults() {
    m_anzahl = new QLabel(this);
    m_anzahl->setObjectName(QStringLiteral("lblAnzahl"));
    m_liste = new QTreeView(this);
    m_liste->setObjectName(QStringLiteral("lstTermine"));
    m_liste->setModel(m_model);
    m_liste->setRootIsDecorated(false);
    m_liste->setUniformRowHeights(true);
    m_liste->setAllColumnsShowFocus(true);
    m_liste->setSortingEnabled(true);
    // An ascending date sort of the model, which is still in date order, returns at once in Order
    // without reordering.
    m_liste->sortByColumn(TTerminModel::colDatum, Qt::AscendingOrder);
    m_liste->header()->setStretchLastSection(true);
    m_liste->setToolTip(QStringLiteral("Doppelklick: die Datums-Pyramide öffnen"));
    m_liste->setColumnWidth(TTerminModel::colDatum, 96);
    m_liste->setColumnWidth(TTerminModel::colWochentag, 96);
    m_liste->setColumnWidth(TTerminModel::colQuersumme, 110);
    // The four columns whole, beside the scroll bar.
    m_liste->setMinimumWidth(96 + 96 + 110 + 130 + 24);

    auto *listPanel = new QWidget(this);
    listPanel->setObjectName(QStringLiteral("pnlListe"));
    auto *listLayout = new QVBoxLayout(listPanel);
    listLayout->setContentsMargins(0, 0, 4, 0);
    listLayout->addWidget(m_anzahl);
    listLayout->addWidget(m_liste, 1);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Teiler"));
    splitter->addWidget(listPanel);
    splitter->addWidget(CreateCalendarPanel());
    // Spare width goes to the calendar; the list keeps the width it needs.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    return splitter;
}

QWidget *TFrmTerminsuche::CreateWishRow() {
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("pnlWunsch"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_wunsch = new QComboBox(row);
    m_wunsch->setObjectName(QStringLiteral("cmbWunsch"));
    m_wunsch->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *wishLabel = new QLabel(QStringLiteral("&Quersumme endet auf:"), row);
    wishLabel->setObjectName(QStringLiteral("lblWunsch"));
    wishLabel->setBuddy(m_wunsch);
    m_dreieck = new QLineEdit(row);
    m_dreieck->setObjectName(QStringLiteral("edtDreieck"));
    // Admits up to three digits, so a partial entry such as "49" still reaches Search, and Refusal
    // rejects it through TriangleRefusal. An empty field means any triangle.
    m_dreieck->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), m_dreieck));
    m_dreieck->setPlaceholderText(QStringLiteral("z. B. 494"));
    m_dreieck->setMaximumWidth(90);
    m_dreieck->setToolTip(QStringLiteral("Drei Ziffern; leer: gleich welches"));
    auto *triangleLabel = new QLabel(QStringLiteral("Goldenes Dr&eieck:"), row);
    triangleLabel->setObjectName(QStringLiteral("lblDreieck"));
    triangleLabel->setBuddy(m_dreieck);
    layout->addWidget(wishLabel);
    layout->addWidget(m_wunsch);
    layout->addSpacing(12);
    layout->addWidget(triangleLabel);
    layout->addWidget(m_dreieck);
    layout->addStretch(1);
    return row;
}

QWidget *TFrmTerminsuche::CreateCalendarPanel() {
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlKalender"));
    auto *back = new QPushButton(QStringLiteral("◀"), panel);
    back->setObjectName(QStringLiteral("btnMonatZurueck"));
    back->setToolTip(QStringLiteral("Voriger Monat (Bild auf)"));
    auto *next = new QPushButton(QStringLiteral("▶"), panel);
    next->setObjectName(QStringLiteral("btnMonatVor"));
    next->setToolTip(QStringLiteral("Nächster Monat (Bild ab)"));
    auto *today = new QPushButton(QStringLiteral("&Heute"), panel);
    today->setObjectName(QStringLiteral("btnHeute"));
    today->setToolTip(QStringLiteral("Der heutige Monat (Pos1 im Kalender)"));
    for (QPushButton *button : {back, next, today})
        button->setStyleSheet(Look::ButtonSheet());
    back->setFixedWidth(36);
    next->setFixedWidth(36);
    m_monat = new QComboBox(panel);
    m_monat->setObjectName(QStringLiteral("cmbMonat"));
    for (const char *month : kMonthNames)
        m_monat->addItem(QString::fromUtf8(month));
    m_jahr = new QSpinBox(panel);
    m_jahr->setObjectName(QStringLiteral("spnJahr"));
    m_jahr->setRange(1, 9999);
    m_jahr->setGroupSeparatorShown(false);
    m_kalender = new TTerminKalender(panel);
    m_tag = new QLabel(panel);
    m_tag->setObjectName(QStringLiteral("lblTag"));
    m_tag->setWordWrap(true);

    // The keyboard goes through them as they stand.
    QWidget *const order[] = {back, m_monat, m_jahr, next, today, m_kalender};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    auto *navigation = new QHBoxLayout;
    navigation->addWidget(back);
    navigation->addWidget(m_monat, 1);
    navigation->addWidget(m_jahr);
    navigation->addWidget(next);
    navigation->addWidget(today);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->addLayout(navigation);
    layout->addWidget(m_kalender, 1);
    layout->addWidget(m_tag);

    connect(back, &QPushButton::clicked, this, [this] {
        // Counts months from zero as year * 12 + month - 1, and the extra minus one steps back. In
        // January 2025 the index is 24299, giving year 2024 and month 12. Going forward from
        // December 2024 gives 24300, which is January 2025.
        const int index = m_kalender->Year() * 12 + m_kalender->Month() - 2;
        m_kalender->ShowMonth(index / 12, index % 12 + 1);
    });
    connect(next, &QPushButton::clicked, this, [this] {
        const int index = m_kalender->Year() * 12 + m_kalender->Month();
        m_kalender->ShowMonth(index / 12, index % 12 + 1);
    });
    // Goes through DayChosen, so the list row and the day label follow the calendar to today.
    connect(today, &QPushButton::clicked, this, [this] { DayChosen(TTerminKalender::Today()); });
    return panel;
}

QWidget *TFrmTerminsuche::CreateButtons() {
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlKnoepfe"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 4, 0, 0);
    m_druckart = new QComboBox(bar);
    m_druckart->setObjectName(QStringLiteral("cmbDruckart"));
    m_druckart->addItems({QStringLiteral("die Liste der Termine"), QStringLiteral("den Monat als Kalenderblatt")});
    auto *printLabel = new QLabel(QStringLiteral("Dr&ucken:"), bar);
    printLabel->setObjectName(QStringLiteral("lblDruckart"));
    printLabel->setBuddy(m_druckart);
    auto *print = new QPushButton(QStringLiteral("&Drucken"), bar);
    print->setObjectName(QStringLiteral("btnDrucken"));
    auto *close = new QPushButton(QStringLiteral("&Schließen"), bar);
    close->setObjectName(QStringLiteral("btnSchliessen"));
    for (QPushButton *button : {print, close}) {
        button->setStyleSheet(Look::ButtonSheet());
        button->setMinimumWidth(100);
    }
    layout->addStretch(1);
    layout->addWidget(printLabel);
    layout->addWidget(m_druckart);
    layout->addWidget(print);
    layout->addSpacing(12);
    layout->addWidget(close);
    // Drucken with false queues the print; cmbDruckart index 0 prints the list and index 1 the
    // month.
    connect(print, &QPushButton::clicked, this, [this] { Drucken(false); });
    connect(close, &QPushButton::clicked, this, &TFrmKV::CloseWindow);
    return bar;
}

void TFrmTerminsuche::ConnectInputs() {
    // Qt calls slots in connection order, so Search refills the list before DayChosen below looks
    // for the new start date's row.
    connect(m_von, &QDateEdit::dateChanged, this, &TFrmTerminsuche::Search);
    // The calendar shows where the range begins.
    connect(m_von, &QDateEdit::dateChanged, this, [this] { DayChosen(From()); });
    connect(m_bis, &QDateEdit::dateChanged, this, &TFrmTerminsuche::Search);
    connect(m_wunsch, &QComboBox::currentIndexChanged, this, &TFrmTerminsuche::Search);
    connect(m_dreieck, &QLineEdit::textChanged, this, &TFrmTerminsuche::Search);
    for (QCheckBox *day : m_wochentage)
        connect(day, &QCheckBox::toggled, this, &TFrmTerminsuche::Search);
    connect(m_liste->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFrmTerminsuche::ListRowChosen);
    connect(m_liste, &QTreeView::doubleClicked, this, &TFrmTerminsuche::OpenPyramid);
    connect(m_liste, &QTreeView::activated, this, &TFrmTerminsuche::OpenPyramid);
    connect(m_kalender, &TTerminKalender::dayChosen, this, &TFrmTerminsuche::DayChosen);
    connect(m_kalender, &TTerminKalender::dayActivated, this, [this](const TDatum &date) {
        Host().OpenPyramide({Q(Datum::Format(date)), 1, false, false});
    });
    connect(m_kalender, &TTerminKalender::monthChanged, this, &TFrmTerminsuche::MonthShown);
    connect(m_monat, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_kalender->ShowMonth(m_kalender->Year(), index + 1); });
    connect(m_jahr, &QSpinBox::valueChanged, this,
            [this](int year) { m_kalender->ShowMonth(year, m_kalender->Month()); });
    // Sets the month and year boxes to the calendar's first month; MonthShown blocks their signals
    // so they do not call ShowMonth back.
    MonthShown(m_kalender->Year(), m_kalender->Month());
}

void TFrmTerminsuche::FillWishes() {
    // The blocker keeps clear and addItem from running Search on a half-filled list. Item data is
    // the wished final digit, and 0 means any.
    const QSignalBlocker quiet(m_wunsch);
    m_wunsch->clear();
    m_wunsch->addItem(QStringLiteral("gleich welche Zahl"), 0);
    for (int n = 1; n <= 9; ++n)
        m_wunsch->addItem(QString::number(n), n);
    const struct {
        const char *text;
        int number;
    } fromChart[] = {{"wie die Schicksalszahl", m_bezug.schicksalszahl},
                     {"wie die GeburtsTAGszahl", m_bezug.geburtstagszahl},
                     {"wie der Name", m_bezug.namenszahl}};
    // Chart wishes start at index kFirstChartWish, and only numbers above 0 are added. A chart
    // with no Schicksalszahl but a name number 5 therefore puts "wie der Name" at index 10.
    for (const auto &wish : fromChart)
        if (wish.number > 0)
            m_wunsch->addItem(QString::fromLatin1(wish.text), wish.number);
}

void TFrmTerminsuche::SetBezug(const TTerminBezug &bezug) {
    m_bezug = bezug;
    FillWishes();
    // The chart's first number, the Schicksalszahl where it has a birth date.
    m_wunsch->setCurrentIndex(m_wunsch->count() > kFirstChartWish ? kFirstChartWish : 0);
    QStringList numbers;
    // GeburtsTAGszahl is listed only together with a Schicksalszahl, so a chart without one shows
    // just its name number.
    if (bezug.schicksalszahl)
        numbers << QStringLiteral("Schicksalszahl %1").arg(bezug.schicksalszahl)
                << QStringLiteral("GeburtsTAGszahl %1").arg(bezug.geburtstagszahl);
    if (bezug.namenszahl)
        numbers << QStringLiteral("Name %1").arg(bezug.namenszahl);
    m_bezugText->setText(
        bezug.IsEmpty() ? QString()
                        : QStringLiteral("Numeroskop für %1: %2").arg(bezug.name, numbers.join(QStringLiteral(", "))));
    setWindowTitle(WindowNumber() + QStringLiteral("Terminsuche") +
                   (bezug.name.isEmpty() ? QString() : QStringLiteral(" für ") + bezug.name));
    Search();
}

// target is the current item's data and the triangle is the raw text. Bit w is set for each ticked
// box w, so all seven ticked gives 0x7F.
TTerminWunsch TFrmTerminsuche::Wish() const {
    TTerminWunsch wish;
    wish.target = m_wunsch->currentData().toInt();
    wish.triangle = m_dreieck->text().toStdString();
    wish.weekdays = 0;
    for (int w = 0; w < 7; ++w)
        if (m_wochentage[w]->isChecked())
            wish.weekdays = static_cast<uint8_t>(wish.weekdays | (1u << w));
    return wish;
}

TDatum TFrmTerminsuche::From() const {
    return DatumOf(m_von->date());
}

TDatum TFrmTerminsuche::To() const {
    return DatumOf(m_bis->date());
}

// The first failing check wins, in this order: range, triangle (only when one is typed), weekdays.
// An empty result means the inputs can be searched.
QString TFrmTerminsuche::Refusal() const {
    if (const std::string why = Terminsuche::RangeRefusal(From(), To()); !why.empty())
        return Q(why);
    const TTerminWunsch wish = Wish();
    if (!wish.triangle.empty())
        if (const std::string why = Terminsuche::TriangleRefusal(wish.triangle); !why.empty())
            return Q(why);
    if (wish.weekdays == 0)
        return QStringLiteral("Bitte mindestens einen Wochentag wählen.");
    return {};
}

// m_meldung is set first because ShowCount reads its text. A refused search empties the list and
// gives the calendar a wish with no weekdays. The day label is then rebuilt against the new wish.
void TFrmTerminsuche::Search() {
    const QString refusal = Refusal();
    m_meldung->setText(refusal);
    m_meldung->setVisible(!refusal.isEmpty());
    const TTerminWunsch wish = Wish();
    m_model->SetDates(refusal.isEmpty() ? Terminsuche::Search(From(), To(), wish) : std::vector<TTermin>());
    m_kalender->SetWish(From(), To(), refusal.isEmpty() ? wish : TTerminWunsch{0, {}, 0});
    ShowCount();
    ShowDay(m_kalender->Chosen());
}

// Stays blank while a refusal is shown. Otherwise it uses the German thousands separator, so 1234
// hits read "1.234 Termine".
void TFrmTerminsuche::ShowCount() {
    const int count = m_model->rowCount();
    if (!m_meldung->text().isEmpty())
        m_anzahl->setText(QString());
    else if (count == 0)
        m_anzahl->setText(QStringLiteral("Kein Tag des Zeitraums erfüllt den Wunsch."));
    else
        m_anzahl->setText(count == 1 ? QStringLiteral("1 Termin") : Thousands(count) + QStringLiteral(" Termine"));
}

// Runs on the list's current row change; an invalid index, as after a model reset, is ignored. It
// calls Choose directly rather than DayChosen, so the list's current row is not set a second time.
void TFrmTerminsuche::ListRowChosen(const QModelIndex &index) {
    if (!index.isValid())
        return;
    const TDatum date = m_model->At(index.row()).date;
    m_kalender->Choose(date);
    ShowDay(date);
}

// When the day is a hit, the list makes it current and scrolls to it; otherwise the selection is
// cleared. Both cases update the label.
void TFrmTerminsuche::DayChosen(const TDatum &date) {
    m_kalender->Choose(date);
    const int row = m_model->RowOf(date);
    if (row >= 0) {
        const QModelIndex index = m_model->index(row, 0);
        m_liste->setCurrentIndex(index);
        m_liste->scrollTo(index);
    } else {
        m_liste->clearSelection();
    }
    ShowDay(date);
}

// Works for any date, hit or not: the numbers are computed afresh, and the verdict comes from the
// calendar's current wish.
void TFrmTerminsuche::ShowDay(const TDatum &date) {
    const TDatumZahlen numbers = DateNumbers(date);
    m_tag->setText(QStringLiteral("%1, %2: Quersumme %3, Goldenes Dreieck %4 – %5")
                       .arg(QString::fromLatin1(kWeekdayNames[Datum::Weekday(date)]), Q(Datum::Format(date)),
                            Q(numbers.Chain()), TriangleText(numbers),
                            m_kalender->Meets(date) ? QStringLiteral("erfüllt den Wunsch")
                                                    : QStringLiteral("erfüllt den Wunsch nicht")));
}

void TFrmTerminsuche::MonthShown(int year, int month) {
    // The blockers stop the month and year boxes from calling ShowMonth back while they follow the
    // calendar.
    const QSignalBlocker quietMonth(m_monat), quietYear(m_jahr);
    m_monat->setCurrentIndex(month - 1);
    m_jahr->setValue(year);
    ShowDay(m_kalender->Chosen());
}

void TFrmTerminsuche::OpenPyramid(const QModelIndex &index) {
    if (index.isValid())
        Host().OpenPyramide({Q(Datum::Format(m_model->At(index.row()).date)), 1, false, false});
}

// Index kFirstChartWish or later is a chart wish. A chart without a name does not count here, so
// Title then falls back to plain "Termine".
bool TFrmTerminsuche::WishFromChart() const {
    return m_wunsch->currentIndex() >= kFirstChartWish && !m_bezug.name.isEmpty();
}

QString TFrmTerminsuche::Title() const {
    return WishFromChart() ? QStringLiteral("Termine für ") + m_bezug.name : QStringLiteral("Termine");
}

QString TFrmTerminsuche::Subtitle() const {
    const TTerminWunsch wish = Wish();
    QStringList parts{QStringLiteral("vom %1 bis %2").arg(Q(Datum::Format(From())), Q(Datum::Format(To())))};
    if (wish.target)
        parts << QStringLiteral("Quersumme endet auf %1").arg(wish.target) +
                     (WishFromChart() ? QStringLiteral(" (") + m_wunsch->currentText() + u')' : QString());
    if (!wish.triangle.empty())
        parts << QStringLiteral("Goldenes Dreieck ") + Codec::ToQ(FormatTriangle(FString(wish.triangle.c_str())));
    // The weekdays are named only when not all seven are chosen, as "nur" followed by the chosen
    // names. The parts are joined with " · ".
    if (wish.weekdays != 0x7F) {
        QStringList days;
        for (int w = 0; w < 7; ++w)
            if (wish.weekdays & (1u << w))
                days << QString::fromLatin1(Datum::WeekdayName(w));
        parts << QStringLiteral("nur ") + days.join(QStringLiteral(", "));
    }
    return parts.join(QStringLiteral(" · "));
}

bool TFrmTerminsuche::Drucken(bool query) {
    // Asked from a menu or a button: the dialogs open once the handler has returned.
    if (!query && !m_printQueued) {
        m_printQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_printQueued = false;
                Print();
            },
            Qt::QueuedConnection);
    }
    return true;
}

bool TFrmTerminsuche::PrinterReady(QPrinter &printer, const QString &title) {
    // The page is set up before the host's printer setup. If that setup fails, the pages go into a
    // PDF. Without a file name, or with an existing file the user does not agree to overwrite, it
    // answers false and Print stops before the preview.
    TReport::SetUpPage(printer);
    if (!Host().ConfigurePrinter(printer)) {
        // No printer on this system: the pages go into a PDF file.
        const QString caption = QStringLiteral("Termine als PDF-Datei speichern");
        const QString file =
            Dialogs::SaveFileName(this, caption, Folders::DocumentsFolder() + title + QStringLiteral(".pdf"),
                                  QStringLiteral("PDF-Datei (*.pdf)"), QStringLiteral("pdf"));
        if (file.isEmpty())
            return false;
        if (QFileInfo::exists(file) &&
            Dialogs::Message(this,
                             QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()) +
                                 QStringLiteral(" existiert bereits\nWollen Sie die Datei überschreiben?"),
                             caption, Dialogs::Icon::Warning, Dialogs::Yes | Dialogs::No, Dialogs::No) != Dialogs::Yes)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }
    printer.setDocName(title);
    return true;
}

void TFrmTerminsuche::Print() {
    const bool list = m_druckart->currentIndex() == 0;
    // The limit applies only to the list; a month sheet can always be printed.
    if (list && m_model->rowCount() > kMaxPrintedDates) {
        Dialogs::Message(this,
                         QStringLiteral("Die Liste hat %1 Termine; gedruckt werden höchstens %2.\nBitte den "
                                        "Zeitraum oder den Wunsch enger fassen oder den Monat drucken.")
                             .arg(Thousands(m_model->rowCount()), Thousands(kMaxPrintedDates)),
                         QStringLiteral("Termine drucken"), Dialogs::Icon::Information);
        return;
    }
    const QString title = Title();
    QPrinter printer(QPrinter::HighResolution);
    if (!PrinterReady(printer, title))
        return;
    const int year = m_kalender->Year(), month = m_kalender->Month();
    // Values are listed in the order of the Ueberschrift fields. ErsterWochentag is the weekday
    // number of the shown month's first day, with Monday as 0.
    const QStringList heading{title, Subtitle(),
                              QString::fromUtf8(kMonthNames[month - 1]) + u' ' + QString::number(year),
                              QString::number(Datum::Weekday({1, month, year}))};
    const TLazyConnection headingConnection(
        QStringLiteral("Ueberschrift"),
        {QStringLiteral("Titel"), QStringLiteral("Untertitel"), QStringLiteral("Monat"),
         QStringLiteral("ErsterWochentag")},
        1, [&](int, const QString &field) { return heading.value(headingConnection.Fields().indexOf(field)); });
    const TLazyConnection dates(
        QStringLiteral("Termine"),
        {QStringLiteral("Datum"), QStringLiteral("Wochentag"), QStringLiteral("Quersumme"), QStringLiteral("GDreieck")},
        m_model->rowCount(), [&](int row, const QString &field) {
            // A field's position is used as the model column, so this field list must keep
            // TTerminModel's column order: GDreieck at position 3 reads colDreieck.
            const int column = static_cast<int>(dates.Fields().indexOf(field));
            return m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
        });
    const TLazyConnection days(
        QStringLiteral("Kalender"),
        {QStringLiteral("Tag"), QStringLiteral("Zahl"), QStringLiteral("GDreieck"), QStringLiteral("Wunsch")},
        Datum::DaysInMonth(month, year), [&](int row, const QString &field) {
            return DayField({row + 1, month, year}, field);
        });
    const TReport &report = Host().Report();
    // The heading, the three connections and the report are captured by reference from this
    // function. The render callback may therefore only run while Print is still running, as it
    // does inside Preview.
    Dialogs::Preview(this, &printer, [&](QPrinter *device) {
        TerminReport::Render(*device, list ? QStringLiteral("Termine") : QStringLiteral("Kalender"),
                             {&headingConnection, list ? &dates : &days, &report.Fussnote()});
    });
}

// Tag, Zahl and GDreieck are answered from the date itself. Any other field, such as Wunsch, gives
// "ja" for a day the calendar marks as meeting the wish. A day outside the range gives
// "außerhalb", and any other day an empty string.
QString TFrmTerminsuche::DayField(const TDatum &date, const QString &field) const {
    const TDatumZahlen numbers = DateNumbers(date);
    if (field == QLatin1String("Tag"))
        return QString::number(date.day);
    if (field == QLatin1String("Zahl"))
        return QString::number(numbers.ChainEnd());
    if (field == QLatin1String("GDreieck"))
        return TriangleText(numbers);
    if (m_kalender->Meets(date))
        return QStringLiteral("ja");
    const int64_t day = Datum::DayNumber(date);
    return day < Datum::DayNumber(From()) || day > Datum::DayNumber(To()) ? QStringLiteral("außerhalb") : QString();
}
