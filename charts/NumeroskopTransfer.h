#pragma once

// The chart commands that take the practitioner's data elsewhere or bring it in: the export
// (CSV or JSON), the import with its preview, and the data report of a person ("Datenauskunft").
// The chart store is reached in one place (Store()).
//   store -> NumeroskopExport -> file;  file -> TNumeroskopImport -> preview -> store, one save;
//   store + pyramid store -> TReport -> preview -> PDF

#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QWidget;
class TDocumentHost;
class TNumeroskop;
class TNumeroskopList;
class TWoerterbuch;

class TNumeroskopTransfer final {
public:
    TNumeroskopTransfer(TDocumentHost &host, QWidget *parent);

    // "Numeroskope exportieren...": every stored chart, in the order of the chart file.
    void ExportAll();
    // The selected charts of the chart selection, in their order.
    void Export(const std::vector<TNumeroskop> &charts);
    // "Numeroskope importieren...": a file, its preview, then everything chosen in one save.
    // True when charts were stored.
    bool Import();
    // "Datenauskunft...": a PDF, through the report with its preview, of everything stored
    // about the persons of these charts (the stored version of each).
    void Datenauskunft(const std::vector<TNumeroskop> &charts);

    // What the data report says beyond the grid: the stored texts and titles, the pyramids
    // stored under the person's names and dates, and where the data is kept.
    static QStringList AuskunftLines(const TNumeroskop &chart, const TWoerterbuch &pyramids, const QString &folder);

private:
    TNumeroskopList &Store() const;
    // Asks for the file and writes what make gives (JSON or CSV, by the file's ending).
    void Write(size_t count, const std::function<std::string(bool json)> &make);
    QString AskForFile(const QString &caption, const QString &name, const QString &filter, const QString &suffix);

    TDocumentHost &m_host;
    QWidget *m_parent;
};
