/*
 * Carries out the start-up options. WantsNoWindow scans the raw argv before any application object
 * exists. CheckArguments and Run each build the same option set on a fresh parser and share one
 * validation. Run then either prints help, writes the PDF report, or hands back the path of a
 * backup for the window to restore. PrintChartsToPdf finishes an interrupted restore, loads the
 * chart store, filters the charts by full name and writes them through a QSaveFile, so the output
 * file changes only on success. Every failure prints a German line on standard error and gives
 * exit code 1.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextStream>
#include <cstring>
#include <memory>
#include <vector>

#include "charts/NumeroskopList.h"
#include "charts/NumeroskopRechnung.h"
#include "charts/Report.h"
#include "dictionary/DataFolder.h"
#include "platform/Codec.h"
#include "platform/Folders.h"

namespace CommandLine {

namespace {

// Every failure path returns this value as the process exit code, after one message line prefixed
// with the program name.
int Fail(const QString &message) {
    QTextStream(stderr) << "kalvora: " << message << Qt::endl;
    return 1;
}

} // namespace

// Plain C string comparisons, since no Qt object is needed here; only the presence of an option is
// tested, not its value. "--pdf=FILE" matches by its prefix, and "--pdf FILE" matches exactly.
bool WantsNoWindow(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--pdf") == 0 || std::strncmp(argv[i], "--pdf=", 6) == 0 ||
            std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

namespace {

// The program's options, added to parser.
struct TOptions {
    // An ordinary option, so Check skips all further checks when it is set, and Run prints
    // helpText itself and returns 0.
    const QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Zeigt diese Hilfe an.")};
    const QCommandLineOption pdf{QStringLiteral("pdf"),
                                 QStringLiteral("Schreibt den Bericht der gespeicherten Numeroskope in die PDF-Datei "
                                                "AUSGABE, ohne ein Fenster zu zeigen."),
                                 QStringLiteral("AUSGABE")};
    const QCommandLineOption chart{QStringLiteral("numeroskop"),
                                   QStringLiteral("Nur die Numeroskope mit diesem Vornamen und Nachnamen "
                                                  "(zum Beispiel \"Max Mustermann\")."),
                                   QStringLiteral("NAME")};
    // Registers the three options and the single optional positional argument. CheckArguments and
    // Run both build this struct, so both parse against identical definitions.
    explicit TOptions(QCommandLineParser &parser) {
        parser.setApplicationDescription(
            QStringLiteral("Kalvora – Zahlenmystik nach Cheiro. Ohne Optionen öffnet sich das Programmfenster."));
        parser.addOptions({help, pdf, chart});
        parser.addPositionalArgument(QStringLiteral("DATEI.kvbk"),
                                     QStringLiteral("Eine Datensicherung, die zurückgespielt werden soll."),
                                     QStringLiteral("[DATEI.kvbk]"));
    }
};

// A German message and 1 when the arguments cannot be carried out; checked before any window
// exists, so that a wrong command line also ends cleanly where there is no screen.
std::optional<int> Check(QCommandLineParser &parser, const TOptions &options, const QStringList &arguments) {
    // In the program's own words: this runs before Qt's German translations are loaded.
    if (!parser.parse(arguments)) {
        // parse() fails for an unknown option or a missing value; the most specific message is
        // chosen first.
        if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty())
            return Fail(QStringLiteral("Unbekannte Option: %1").arg(unknown.first()));
        // The last argument is taken to be an option that lacks its value; for example, "kalvora
        // --pdf" gives "Nach --pdf fehlt ein Wert."
        if (!arguments.isEmpty() && arguments.last().startsWith(u'-'))
            return Fail(QStringLiteral("Nach %1 fehlt ein Wert.").arg(arguments.last()));
        return Fail(QStringLiteral("Die Befehlszeile ist ungültig (Hilfe: kalvora --help)."));
    }
    // With help set, nothing else is checked, so "--help --numeroskop X" is accepted and Run
    // prints the help.
    if (parser.isSet(options.help))
        return std::nullopt;
    if (!parser.isSet(options.pdf) && parser.isSet(options.chart))
        return Fail(QStringLiteral("--numeroskop gilt nur zusammen mit --pdf."));
    // With --pdf, positional arguments are not checked here, and Run returns before reading them.
    if (!parser.isSet(options.pdf) && parser.positionalArguments().size() > 1)
        return Fail(QStringLiteral("Es kann nur eine Datensicherung zurückgespielt werden."));
    return std::nullopt;
}

} // namespace

// Needs only its own parser, so it can run before the application object exists; it gives the same
// result as the first step of Run.
std::optional<int> CheckArguments(const QStringList &arguments) {
    QCommandLineParser parser;
    const TOptions options(parser);
    return Check(parser, options, arguments);
}

std::optional<int> Run(const QStringList &arguments, QString *backupToRestore) {
    QCommandLineParser parser;
    const TOptions options(parser);
    // Run repeats the check, so a caller that skipped CheckArguments still gets the same messages
    // and exit code.
    if (const std::optional<int> failed = Check(parser, options, arguments))
        return failed;
    const QCommandLineOption &help = options.help, &pdf = options.pdf, &chart = options.chart;
    if (parser.isSet(help)) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    // When --numeroskop is absent, value() is empty, which PrintChartsToPdf takes as "every stored
    // chart".
    if (parser.isSet(pdf))
        return PrintChartsToPdf(parser.value(pdf), parser.value(chart));
    const QStringList files = parser.positionalArguments();
    // Only the first positional argument is used, since Check refused more than one. It is made
    // absolute against the working folder at start. A null backupToRestore simply drops it.
    if (!files.isEmpty() && backupToRestore)
        *backupToRestore = QFileInfo(files.first()).absoluteFilePath();
    return std::nullopt;
}

int PrintChartsToPdf(const QString &file, const QString &name) {
    const QString folder = Folders::DataFolder();
    if (folder.isEmpty())
        return Fail(QStringLiteral("Der Datenordner kann nicht ermittelt werden."));
    // A restore killed in this folder is finished first, as every reader of a data folder does.
    const std::filesystem::path path(folder.toStdU16String());
    // Only a Failed recovery stops the run; a restore that was finished or rolled back goes on to
    // print.
    if (const auto recovered = DataFolder::Recover(path, false); recovered.what == TFileTransaction::TRecovery::Failed)
        return Fail(QStringLiteral("Ein unterbrochenes Zurückspielen der Daten kann nicht abgeschlossen werden. ") +
                    QString::fromStdString(recovered.error));
    TNumeroskopList store;
    store.FileName = path / DataFolder::FileName(DataFolder::TStore::Numeroskope);
    const auto loaded = store.Load();
    // A damaged file still prints the charts that could be read, after a warning; any other load
    // result goes on silently.
    if (loaded == TNumeroskopList::TLoadResult::Damaged)
        QTextStream(stderr)
            << "kalvora: Die Datei der Numeroskope ist beschädigt; gedruckt wird, was gelesen werden konnte."
            << Qt::endl;

    const TReport report;
    TChartPages pages(report);
    for (int i = 0; i < store.Count(); ++i) {
        const TNumeroskop &c = store.Item(i);
        // simplified() collapses runs of whitespace and trims the ends, so an empty first name
        // gives "Mustermann" rather than " Mustermann". Together with the case-insensitive
        // compare, "max  mustermann" matches "Max Mustermann".
        const QString fullName = QString(Codec::ToQ(c.Vorname) + u' ' + Codec::ToQ(c.Nachname)).simplified();
        if (name.isEmpty() || fullName.compare(name.simplified(), Qt::CaseInsensitive) == 0)
            pages.Add(c);
    }
    // The message depends on the filter: with no name, the store holds no chart at all; with a
    // name, no chart matched it.
    if (pages.IsEmpty())
        return Fail(name.isEmpty() ? QStringLiteral("Es ist kein Numeroskop gespeichert.")
                                   : QStringLiteral("Es ist kein Numeroskop für \"%1\" gespeichert.").arg(name));
    // Written to a temporary file and renamed: a failed run leaves an older PDF as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return Fail(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(file));
    {
        // The writer lives in its own block so that it is destroyed before commit. An early return
        // inside the block leaves the QSaveFile uncommitted, and the target file is left as it
        // was.
        QPdfWriter writer(&out);
        TReport::SetUpPage(writer);
        writer.setResolution(300);
        writer.setTitle(name.isEmpty() ? QStringLiteral("Numeroskope") : QStringLiteral("Numeroskop für ") + name);
        writer.setCreator(QStringLiteral("Kalvora"));
        if (!pages.Render(writer))
            return Fail(QStringLiteral("Der Bericht kann nicht erstellt werden."));
    }
    // commit moves the finished temporary file over the target; when it fails, the previous file
    // stays in place.
    if (!out.commit())
        return Fail(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(file));
    return 0;
}

} // namespace CommandLine
