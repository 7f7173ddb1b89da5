/*
 * Carries out the chart export, the import with its preview, and the per-person data report, each
 * reaching the host's chart store through Store(). Export gathers the charts and asks for a file.
 * It writes CSV or JSON, chosen by the file's ending, in one call to FileIO::WriteAtomically and
 * then reports the count. Import reads a file, compares it with the store, shows a preview,
 * applies only what the preview accepted and saves once. The data report takes the stored copy of
 * each chart, builds a grid, a heading and text lines per chart, and renders them through the
 * report into a PDF behind a preview.
 */
#include "charts/NumeroskopTransfer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <set>

#include "app/DocumentHost.h"
#include "charts/FrmNumeroskopImport.h"
#include "charts/NumeroskopExport.h"
#include "charts/NumeroskopImport.h"
#include "charts/NumeroskopList.h"
#include "charts/NumeroskopRechnung.h"
#include "charts/Report.h"
#include "dictionary/Woerterbuch.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "util/FileIO.h"

namespace {

// First name and surname joined by one blank; used in messages, the PDF heading and the default
// file name.
QString PersonOf(const TNumeroskop &chart) {
    return Codec::ToQ(chart.Vorname) + u' ' + Codec::ToQ(chart.Nachname);
}

// The plural text gets n in its %1; the singular is returned untouched, so a later arg() fills its
// lowest remaining placeholder. For example, "1 Numeroskop wurde nach %2 exportiert." receives the
// path in %2.
QString Counted(size_t n, const QString &one, const QString &many) {
    return n == 1 ? one : many.arg(n);
}

// A connection of one field, one row per line.
class TTextConnection final : public TReportConnection {
public:
    // Owns its lines; row i is line i of the single field. Value ignores the field name, and
    // QStringList::value gives an empty string for a row out of range.
    TTextConnection(QString name, QString field, QStringList lines)
        : m_name(std::move(name)), m_field(std::move(field)), m_lines(std::move(lines)) {}
    QString Name() const override { return m_name; }
    QStringList Fields() const override { return {m_field}; }
    int RowCount() const override { return static_cast<int>(m_lines.size()); }
    QString Value(int row, const QString &) const override { return m_lines.value(row); }

private:
    QString m_name, m_field;
    QStringList m_lines;
};

// The texts of the grid's column 1 that a pyramid may have been saved under.
std::set<QString> PyramidTexts(const TNumeroskop &chart) {
    // The grid is built as a fresh editor would show it. Row 0 is skipped, texts shorter than two
    // characters after trimming are dropped, and the set removes duplicates.
    const TNumeroskopRechnung grid = TNumeroskopRechnung::Of(chart);
    std::set<QString> texts;
    for (int row = 1; row < grid.RowCount(); ++row) {
        const QString text = Codec::ToQ(grid.Cell(row, TNumeroskopRechnung::colDaten)).trimmed();
        if (text.size() >= 2)
            texts.insert(text);
    }
    return texts;
}

} // namespace

// Holds the host by reference, so the host must outlive this object; the parent is used only for
// dialogs.
TNumeroskopTransfer::TNumeroskopTransfer(TDocumentHost &host, QWidget *parent) : m_host(host), m_parent(parent) {}

TNumeroskopList &TNumeroskopTransfer::Store() const {
    return m_host.NumeroskopStore();
}

// An empty result means the user cancelled the file dialog or declined to overwrite; every caller
// stops on it.
QString TNumeroskopTransfer::AskForFile(const QString &caption, const QString &name, const QString &filter,
                                        const QString &suffix) {
    const QString file = Dialogs::SaveFileName(m_parent, caption, Folders::DocumentsFolder() + name, filter, suffix);
    if (file.isEmpty())
        return {};
    if (!Dialogs::ConfirmOverwrite(m_parent, file, caption))
        return {};
    return file;
}

// Passing the store's count lets an empty store end in a message before any dialog. The lambda
// runs only inside Write, while the store reference is still valid.
void TNumeroskopTransfer::ExportAll() {
    const TNumeroskopList &store = Store();
    Write(static_cast<size_t>(store.Count()),
          [&store](bool json) { return json ? NumeroskopExport::Json(store) : NumeroskopExport::Csv(store); });
}

// The pointers refer into the caller's vector, which lives until the synchronous Write returns.
void TNumeroskopTransfer::Export(const std::vector<TNumeroskop> &charts) {
    std::vector<const TNumeroskop *> pointers;
    for (const TNumeroskop &chart : charts)
        pointers.push_back(&chart);
    Write(pointers.size(),
          [&pointers](bool json) { return json ? NumeroskopExport::Json(pointers) : NumeroskopExport::Csv(pointers); });
}

void TNumeroskopTransfer::Write(size_t count, const std::function<std::string(bool json)> &make) {
    const QString caption = QStringLiteral("Numeroskope exportieren");
    // With nothing to write, no file is asked for.
    if (count == 0) {
        Dialogs::Inform(m_parent, QStringLiteral("Es ist kein Numeroskop gespeichert, das exportiert werden könnte."));
        return;
    }
    const QString file =
        AskForFile(caption, QStringLiteral("Numeroskope.csv"),
                   QStringLiteral("CSV für Tabellenkalkulationen (*.csv);;JSON (*.json)"), QStringLiteral("csv"));
    if (file.isEmpty())
        return;
    // A case-insensitive ".json" ending selects JSON; any other ending selects CSV.
    const bool json = file.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive);
    try {
        // make runs inside the try, so a failure while building the text is also shown as an error
        // and nothing is reported as exported.
        FileIO::WriteAtomically(std::filesystem::path(file.toStdU16String()), make(json));
    } catch (const std::exception &e) {
        Dialogs::ShowError(m_parent, QString::fromUtf8(e.what()));
        return;
    }
    // With a count of 3, the message reads "3 Numeroskope wurden nach <absolute path> exportiert."
    const QString where = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    Dialogs::Inform(m_parent, Counted(count, QStringLiteral("1 Numeroskop wurde nach %2 exportiert."),
                                      QStringLiteral("%1 Numeroskope wurden nach %2 exportiert."))
                                  .arg(where));
}

bool TNumeroskopTransfer::Import() {
    const QString caption = QStringLiteral("Numeroskope importieren");
    const QString file = Dialogs::OpenFileName(m_parent, caption, Folders::DocumentsFolder(),
                                               QStringLiteral("CSV oder JSON (*.csv *.json *.txt);;Alle Dateien (*)"));
    if (file.isEmpty())
        return false;
    // The name is encoded for the local file system before it is handed to the importer.
    TNumeroskopImport import = TNumeroskopImport::FromFile(QFile::encodeName(file).toStdString());
    // A file that cannot be read at all has nothing to preview.
    if (!import.errors.empty() && import.errors.front().line == 0) {
        Dialogs::Message(m_parent,
                         QDir::toNativeSeparators(file) + u'\n' + QString::fromStdString(import.errors.front().reason),
                         caption, Dialogs::Icon::Warning, Dialogs::Ok, Dialogs::Ok);
        return false;
    }
    // Compare runs against the current store before the preview is built, so the preview works
    // from the compared import.
    TNumeroskopList &store = Store();
    import.Compare(store);
    TFrmNumeroskopImport preview(import, file, m_parent);
    if (Dialogs::Exec(&preview) != QDialog::Accepted)
        return false;
    int stored = 0;
    try {
        // For entry i, the preview decides whether it replaces its stored counterpart; Apply
        // returns how many charts it stored. The store is saved once, after all of them.
        stored = import.Apply(store, [&preview](size_t i) { return preview.Replaces(i); });
        store.Save();
    } catch (const std::exception &e) {
        // All or nothing: the store goes back to what its file holds.
        if (stored > 0)
            store.Load();
        // If charts were already applied, the store has been reloaded from its file before the
        // message appears.
        Dialogs::ShowError(m_parent, QString::fromUtf8(e.what()));
        return false;
    }
    // The status also appears for zero charts ("0 Numeroskope wurden übernommen."); only a
    // positive count returns true.
    m_host.ShowStatus(Counted(static_cast<size_t>(stored), QStringLiteral("1 Numeroskop wurde übernommen."),
                              QStringLiteral("%1 Numeroskope wurden übernommen.")));
    return stored > 0;
}

// The lines come in four sections: the chart's texts, labelled in TextHeadings index order with
// "(leer)" for empty ones; one line per title; the pyramids found; and the storage note with the
// data folder filled in.
QStringList TNumeroskopTransfer::AuskunftLines(const TNumeroskop &chart, const TWoerterbuch &pyramids,
                                               const QString &folder) {
    QStringList lines{QStringLiteral("Gespeicherte Angaben des Numeroskops")};
    for (int i = 0; i < TNumeroskop::kTextCount; ++i) {
        // An untouched time field keeps ":": nothing was given.
        const QString text = Codec::ToQ(chart.Text(i)) == QStringLiteral(":") ? QString() : Codec::ToQ(chart.Text(i));
        lines << QStringLiteral("  ") +
                     QString::fromStdString(NumeroskopExport::TextHeadings()[static_cast<size_t>(i)]) +
                     QStringLiteral(": ") + (text.isEmpty() ? QStringLiteral("(leer)") : text);
    }
    for (int t = 0; t < chart.TitleCount(); ++t) {
        const TNumeroskop::TPT &title = chart.TitleAt(t);
        lines << QStringLiteral("  Titel „%1“ (%2): %3")
                     .arg(Codec::ToQ(title.Name), QString::fromStdString(NumeroskopExport::TypeWord(title.Type)),
                          Codec::ToQ(title.Value));
    }
    lines << QStringLiteral("Gespeicherte Mischfeld-Pyramiden zu Namen und Daten dieser Person");
    int found = 0;
    // Each distinct grid text is converted back to the store's encoding and looked up in the
    // pyramid dictionary; only hits are listed.
    for (const QString &text : PyramidTexts(chart)) {
        const FString bytes = Codec::FromQ(text);
        if (pyramids.Contains(bytes)) {
            lines << QStringLiteral("  ") + Codec::ToQ(pyramids.Get(bytes).Text);
            ++found;
        }
    }
    // When no pyramid is found, the section still gets the line "Keine.".
    if (found == 0)
        lines << QStringLiteral("  Keine.");
    lines << QStringLiteral("Wo die Daten gespeichert sind")
          << QStringLiteral("  Kalvora speichert diese Daten nur auf diesem Rechner, im Datenordner %1: das "
                            "Numeroskop in der Datei „Numeroskope.kvsk“, die Mischfeld-Pyramiden in der Datei "
                            "„MFP.KVMFP“. Kalvora übermittelt keine Daten an andere. Datensicherungen "
                            "(„Daten sichern...“) liegen dort, wo sie beim Sichern abgelegt wurden.")
                 .arg(QDir::toNativeSeparators(folder));
    return lines;
}

// Only charts found in the store are reported, and each one uses its stored copy. If none is
// found, the message names the first given chart's person, or no one when the list is empty.
void TNumeroskopTransfer::Datenauskunft(const std::vector<TNumeroskop> &charts) {
    const QString caption = QStringLiteral("Datenauskunft");
    std::vector<TNumeroskop> stored;
    for (const TNumeroskop &chart : charts)
        if (const std::optional<TNumeroskop> found = Store().Find(chart))
            stored.push_back(*found);
    if (stored.empty()) {
        Dialogs::Message(m_parent,
                         QStringLiteral("Das Numeroskop für %1 ist nicht gespeichert; speichern Sie es zuerst.")
                             .arg(charts.empty() ? QString() : PersonOf(charts.front())),
                         caption, Dialogs::Icon::Information, Dialogs::Ok, Dialogs::Ok);
        return;
    }
    // With several charts, the first stored one names both the default file and the PDF document.
    const QString title = QStringLiteral("Datenauskunft ") + PersonOf(stored.front());
    const QString file =
        AskForFile(QStringLiteral("Datenauskunft als PDF-Datei speichern"), title + QStringLiteral(".pdf"),
                   QStringLiteral("PDF-Datei (*.pdf)"), QStringLiteral("pdf"));
    if (file.isEmpty())
        return;
    // The store file's folder, ending in a separator, is quoted in each storage note.
    const QString folder = QString::fromStdU16String(Store().FileName.parent_path().u16string()) + QDir::separator();
    std::vector<TNumeroskopRechnung> grids;
    std::vector<TGridConnection> rows;
    std::vector<TTextConnection> headings, auskunft;
    grids.reserve(stored.size());
    for (const TNumeroskop &chart : stored) {
        grids.push_back(TNumeroskopRechnung::Of(chart));
        headings.emplace_back(QStringLiteral("Ueberschrift"), QStringLiteral("Titel"),
                              QStringList{QStringLiteral("Datenauskunft für %1, geboren am %2")
                                              .arg(PersonOf(chart), Codec::ToQ(chart.Geburtsdatum))});
        auskunft.emplace_back(QStringLiteral("Auskunft"), QStringLiteral("Zeile"),
                              AuskunftLines(chart, m_host.PyramidenStore(), folder));
    }
    const TReport &report = m_host.Report();
    std::vector<std::vector<const TReportConnection *>> connections;
    rows.reserve(stored.size());
    for (const TNumeroskopRechnung &grid : grids)
        rows.emplace_back(grid, TGridConnection::Daten);
    // Addresses are taken only after all four vectors are fully filled, so no later growth can
    // move an element that is pointed to.
    for (size_t i = 0; i < stored.size(); ++i)
        connections.push_back({&headings[i], &rows[i], &auskunft[i], &report.Fussnote()});
    QPrinter printer(QPrinter::HighResolution);
    TReport::SetUpPage(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setDocName(title);
    // The render lambda captures the connections by reference; they stay alive until this method
    // returns. The status is shown only when Preview reports success.
    if (Dialogs::Preview(m_parent, &printer,
                         [&](QPrinter *device) { report.Render(*device, QStringLiteral("Report1"), connections); }))
        m_host.ShowStatus(QStringLiteral("Die Datenauskunft wurde nach '%1' geschrieben.")
                              .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())));
}
