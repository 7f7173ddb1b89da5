/*
 * Shows a compared chart import in a dialog and records, for each chart that would replace a
 * stored one, whether the user wants that. TChartModel and TErrorModel read the import's chart and
 * error lists through a reference, so the import must outlive the dialog. Ticking a box or
 * clicking the all-box changes TChartModel's flags. Its dataChanged signal then runs UpdateState,
 * which rewrites the summary, the all-box state and whether Übernehmen is enabled. Once the dialog
 * is closed, callers read the result through Replaces and ToStore.
 */
#include "charts/FrmNumeroskopImport.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include "charts/NumeroskopImport.h"
#include "platform/Look.h"

namespace {

QString Q(const std::string &utf8) {
    return QString::fromStdString(utf8);
}

// Builds a flat, single-selection list over a table model. There is no root decoration because the
// models have no children, and the last column stretches unless the caller turns that off, as
// CreateCharts does.
QTreeView *MakeList(QAbstractItemModel *model, const QString &name, QWidget *parent) {
    auto *view = new QTreeView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAlternatingRowColors(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->header()->setStretchLastSection(true);
    return view;
}

} // namespace

// One row per chart: line, name, birth date, what happens, and a box for a replacement.
class TFrmNumeroskopImport::TChartModel final : public QAbstractTableModel {
public:
    // colCount closes the enum and is the column count. headerData's captions follow this order,
    // so a new column needs an entry before colCount and a caption at the same position.
    enum Column { colZeile, colName, colGeburtsdatum, colAktion, colErsetzen, colCount };

    // m_replace holds one flag per chart, all starting at zero, so nothing is replaced until the
    // user ticks it. It is sized only here, so the import's chart list must keep its size while
    // the model lives.
    explicit TChartModel(const TNumeroskopImport &import, QObject *parent)
        : QAbstractTableModel(parent), m_import(import), m_replace(import.charts.size(), 0) {}

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_import.charts.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : colCount; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const char *const kCaptions[] = {"Zeile", "Name", "Geburtsdatum", "Aktion", "Ersetzen"};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= colCount)
            return {};
        return QString::fromUtf8(kCaptions[section]);
    }

    // Only replacing rows return a check state in the Ersetzen column, and that is what makes the
    // view draw a box there. Rows equal to their stored chart get the disabled text colour in
    // every column. The Ersetzen column has no display text.
    QVariant data(const QModelIndex &index, int role) const override {
        const TNumeroskopImport::TChartRow &row = m_import.charts.at(static_cast<size_t>(index.row()));
        const bool replaces = row.action == TNumeroskopImport::TAction::Replaces;
        if (role == Qt::CheckStateRole && index.column() == colErsetzen && replaces)
            return m_replace[static_cast<size_t>(index.row())] ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::ForegroundRole && row.action == TNumeroskopImport::TAction::Same)
            return Look::kDisabledText;
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case colZeile: return row.line;
        case colName: return Q(TNumeroskopImport::PersonName(row.chart));
        case colGeburtsdatum: return Q(std::string(row.chart.Geburtsdatum.View()));
        case colAktion: return Q(TNumeroskopImport::ActionText(row.action));
        default: return {};
        }
    }

    // Checkability follows the row's action, not its current flag, so setData refuses every row
    // that does not replace a stored chart.
    Qt::ItemFlags flags(const QModelIndex &index) const override {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == colErsetzen &&
            m_import.charts.at(static_cast<size_t>(index.row())).action == TNumeroskopImport::TAction::Replaces)
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    // Goes through flags, so a check state sent for a non-replacing row is rejected with false.
    // The dataChanged it emits is what runs UpdateState in the dialog.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override {
        if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable))
            return false;
        m_replace[static_cast<size_t>(index.row())] = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }

    // Only rows whose action is Replaces can become true, so SetAll(true) over 2 new and 3
    // replacing charts sets exactly 3 flags. One dataChanged covers the whole Ersetzen column. The
    // empty check is needed because rowCount() - 1 would be -1 there.
    void SetAll(bool replace) {
        for (size_t i = 0; i < m_replace.size(); ++i)
            m_replace[i] = replace && m_import.charts[i].action == TNumeroskopImport::TAction::Replaces;
        if (!m_replace.empty())
            emit dataChanged(index(0, colErsetzen), index(rowCount() - 1, colErsetzen), {Qt::CheckStateRole});
    }

    bool Replaces(size_t i) const { return i < m_replace.size() && m_replace[i]; }

private:
    const TNumeroskopImport &m_import;
    std::vector<char> m_replace;
};

// One row per line that cannot be read.
class TFrmNumeroskopImport::TErrorModel final : public QAbstractTableModel {
public:
    explicit TErrorModel(const TNumeroskopImport &import, QObject *parent)
        : QAbstractTableModel(parent), m_import(import) {}
    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_import.errors.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    // Section 0 is named Zeile and every other section Grund; there are two columns, line number
    // and reason.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QStringLiteral("Zeile") : QStringLiteral("Grund");
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        const TNumeroskopImport::TError &error = m_import.errors.at(static_cast<size_t>(index.row()));
        return index.column() == 0 ? QVariant(error.line) : QVariant(Q(error.reason));
    }

private:
    const TNumeroskopImport &m_import;
};

// UpdateState runs last because it needs m_summary from CreateLabels, m_charts and m_all from
// CreateCharts, and m_take from CreateButtons; all of these are null before those helpers run. The
// splitter gives the chart list three parts of spare height to the errors' one, and neither side
// can collapse.
TFrmNumeroskopImport::TFrmNumeroskopImport(const TNumeroskopImport &import, const QString &file, QWidget *parent)
    : QDialog(parent), m_import(import) {
    setObjectName(QStringLiteral("FrmNumeroskopImport"));
    setWindowTitle(QStringLiteral("Numeroskope importieren"));
    resize(820, 560);
    setMinimumSize(480, 320);
    setStyleSheet(Look::Sheet(QStringLiteral("TFrmNumeroskopImport { background: @background; }"
                                             "TFrmNumeroskopImport > QLabel, QCheckBox { color: @accent; }"
                                             "#lblFehler { color: @heading; font-weight: bold; }")) +
                  Look::ButtonSheet());
    auto *layout = new QVBoxLayout(this);
    CreateLabels(layout, file);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splListen"));
    splitter->addWidget(CreateCharts());
    splitter->addWidget(CreateErrors());
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);
    layout->addLayout(CreateButtons());
    UpdateState();
}

void TFrmNumeroskopImport::CreateLabels(QVBoxLayout *layout, const QString &file) {
    auto *lblDatei = new QLabel(QStringLiteral("Datei: ") + QDir::toNativeSeparators(file) +
                                    (m_import.json ? QStringLiteral(" (JSON)") : QStringLiteral(" (CSV)")),
                                this);
    lblDatei->setObjectName(QStringLiteral("lblDatei"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblZusammenfassung"));
    // Each ignored column is wrapped in German quotation marks and the list is joined with commas.
    // With no ignored columns the label is still built, but hidden.
    QStringList ignored;
    for (const std::string &column : m_import.ignoredColumns)
        ignored << u'„' + Q(column) + u'“';
    auto *lblUnbekannt = new QLabel(QStringLiteral("Diese Spalten kennt Kalvora nicht; sie werden nicht übernommen: ") +
                                        ignored.join(QStringLiteral(", ")),
                                    this);
    lblUnbekannt->setObjectName(QStringLiteral("lblUnbekannt"));
    lblUnbekannt->setVisible(!ignored.isEmpty());
    for (QLabel *label : {lblDatei, m_summary, lblUnbekannt}) {
        label->setWordWrap(true);
        layout->addWidget(label);
    }
}

// The name column takes the spare width instead of the last column. Line, birth date and action
// are sized to their contents once, when the dialog is built.
QWidget *TFrmNumeroskopImport::CreateCharts() {
    auto *box = new QWidget(this);
    m_charts = new TChartModel(m_import, this);
    QTreeView *lstNumeroskope = MakeList(m_charts, QStringLiteral("lstNumeroskope"), box);
    lstNumeroskope->header()->setStretchLastSection(false);
    lstNumeroskope->header()->setSectionResizeMode(TChartModel::colName, QHeaderView::Stretch);
    for (int column : {int(TChartModel::colZeile), int(TChartModel::colGeburtsdatum), int(TChartModel::colAktion)})
        lstNumeroskope->resizeColumnToContents(column);
    m_all = new QCheckBox(QStringLiteral("&Alle gespeicherten Numeroskope ersetzen"), box);
    m_all->setObjectName(QStringLiteral("chkAlleErsetzen"));
    // The all-box is usable only when at least one chart would replace a stored one.
    m_all->setEnabled(std::any_of(m_import.charts.begin(), m_import.charts.end(),
                                  [](const auto &row) { return row.action == TNumeroskopImport::TAction::Replaces; }));
    // A click chooses every replacement, or, when all are chosen, none.
    connect(m_all, &QCheckBox::clicked, this, [this] { SetAllReplaced(!m_allChosen); });
    // Every check change ends in UpdateState, whether it comes from a single box or from SetAll.
    connect(m_charts, &QAbstractItemModel::dataChanged, this, &TFrmNumeroskopImport::UpdateState);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lstNumeroskope, 1);
    layout->addWidget(m_all);
    return box;
}

// The whole error pane, label and list, is hidden when the import has no errors, which leaves the
// splitter to the chart list.
QWidget *TFrmNumeroskopImport::CreateErrors() {
    auto *box = new QWidget(this);
    m_errors = new TErrorModel(m_import, this);
    auto *lblFehler = new QLabel(QStringLiteral("Zeilen, die nicht gelesen werden können:"), box);
    lblFehler->setObjectName(QStringLiteral("lblFehler"));
    QTreeView *lstFehler = MakeList(m_errors, QStringLiteral("lstFehler"), box);
    lstFehler->resizeColumnToContents(0);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblFehler);
    layout->addWidget(lstFehler, 1);
    box->setVisible(!m_import.errors.empty());
    return box;
}

QHBoxLayout *TFrmNumeroskopImport::CreateButtons() {
    m_take = new QPushButton(QStringLiteral("&Übernehmen"), this);
    m_take->setObjectName(QStringLiteral("btnUebernehmen"));
    m_take->setDefault(true);
    auto *btnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    connect(m_take, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {m_take, btnAbbrechen}) {
        b->setMinimumWidth(110);
        buttons->addWidget(b);
    }
    return buttons;
}

TFrmNumeroskopImport::~TFrmNumeroskopImport() = default;

bool TFrmNumeroskopImport::Replaces(size_t index) const {
    return m_charts->Replaces(index);
}

// Counts the new charts plus the replacing charts that are ticked; charts equal to their stored
// copy never count. With 2 new, 1 same and 3 replacing of which 1 is ticked, the result is 3.
int TFrmNumeroskopImport::ToStore() const {
    int count = 0;
    for (size_t i = 0; i < m_import.charts.size(); ++i) {
        const auto action = m_import.charts[i].action;
        count += action == TNumeroskopImport::TAction::New ||
                 (action == TNumeroskopImport::TAction::Replaces && Replaces(i));
    }
    return count;
}

void TFrmNumeroskopImport::SetAllReplaced(bool replace) {
    m_charts->SetAll(replace);
}

void TFrmNumeroskopImport::UpdateState() {
    // counts is indexed by the action's integer value and read as new, same and replacing, in that
    // order. The summary is right only while TAction's three values are 0, 1 and 2 in that
    // meaning.
    int counts[3] = {0, 0, 0}, chosen = 0;
    for (size_t i = 0; i < m_import.charts.size(); ++i) {
        ++counts[static_cast<int>(m_import.charts[i].action)];
        chosen += Replaces(i);
    }
    const int charts = static_cast<int>(m_import.charts.size());
    // With 5 charts (2 new, 1 same, 2 replacing, 1 of them ticked) and no errors, the text reads
    // "5 Numeroskope gelesen: 2 neu, 1 gleich wie gespeichert, 2 ersetzt gespeichertes (davon 1
    // gewählt). Übernommen werden 3 Numeroskope."
    QString text = (charts == 1 ? QStringLiteral("1 Numeroskop gelesen: ")
                                : QStringLiteral("%1 Numeroskope gelesen: ").arg(charts)) +
                   QStringLiteral("%1 neu, %2 gleich wie gespeichert, %3 ersetzt gespeichertes (davon %4 gewählt).")
                       .arg(counts[0])
                       .arg(counts[1])
                       .arg(counts[2])
                       .arg(chosen);
    const int errors = static_cast<int>(m_import.errors.size());
    if (errors > 0)
        text += errors == 1 ? QStringLiteral(" 1 Zeile kann nicht gelesen werden.")
                            : QStringLiteral(" %1 Zeilen können nicht gelesen werden.").arg(errors);
    const int toStore = ToStore();
    text += toStore == 1 ? QStringLiteral(" Übernommen wird 1 Numeroskop.")
                         : QStringLiteral(" Übernommen werden %1 Numeroskope.").arg(toStore);
    m_summary->setText(text);
    // m_allChosen decides whether the next click on the all-box clears all replacements or ticks
    // them all. With 3 replacing charts and 1 ticked, the box shows partly checked and a click
    // ticks all 3. With no replacing charts the flag is true, but the box is disabled.
    m_allChosen = chosen == counts[2];
    m_all->setCheckState(chosen == 0 ? Qt::Unchecked : chosen == counts[2] ? Qt::Checked : Qt::PartiallyChecked);
    // Übernehmen is disabled when nothing would be stored, for example when every chart equals its
    // stored copy.
    m_take->setEnabled(toStore > 0);
}
