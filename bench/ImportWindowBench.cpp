// The import window with 400,000 new words under the offscreen platform, through its command:
// reading the file into the list, showing it, every operation of the window on the whole list
// (select all, none, invert, by filter; move both ways; move a scattered selection; a Ctrl+click
// in a scattered selection; join and split; a correction's check), and the final adding to the
// dictionary with its saving. Target: each operation within 1000 ms. Median and worst of the
// runs given.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>
#include <vector>

#include "Parts.h"
#include "app/MainWindow.h"
#include "StartedMain.h"
#include "app/Startup.h"
#include "dictionary/FrmWBImport.h"
#include "dictionary/Woerterbuch.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "Timings.h"

namespace {

// Each word is "Qx" followed by four letters that spell the row index in base 26, least
// significant letter first. Since 26^4 = 456,976 is more than this count, all 400,000 words are
// distinct.
constexpr int kWords = 400000;

// Answers the window's dialogs without a user. Files hands over the prepared word file, and Input
// returns the current filter text. Exec passes the import window to step, so every measurement
// runs while the command's window is open, and step's return value becomes the dialog's result.
class TImportAnswerer final : public Dialogs::Answerer {
public:
    // Counts each message box and answers it with its default button, or with Ok when the request
    // names none (0).
    int Message(const Dialogs::MessageRequest &r) override {
        ++messages;
        return r.defaultButton ? r.defaultButton : Dialogs::Ok;
    }
    QStringList Files(const Dialogs::FileRequest &) override { return files; }
    bool Print(QPrinter *) override { return false; }
    std::optional<QString> Input(const QString &, const QString &, const QString &) override { return filter; }
    int Exec(QDialog *dialog) override { return step(dialog); }
    bool Preview(QPrinter *, const std::function<void(QPrinter *)> &) override { return false; }

    QStringList files;
    QString filter;
    std::function<int(QDialog *)> step;
    int messages = 0;
};

// Returns milliseconds. The processEvents call brings the queued repaint into the timing, so a
// change that is quick but paints slowly is still counted.
double Time(const std::function<void()> &run) {
    QElapsedTimer timer;
    timer.start();
    run();
    QApplication::processEvents(); // the repaint the change asked for
    return timer.nsecsElapsed() / 1e6;
}

// Keeps each of the n timings separately rather than a sum, so PrintTimings gets one value per
// run.
std::vector<double> Runs(int n, const std::function<void()> &run) {
    std::vector<double> ms;
    for (int i = 0; i < n; ++i)
        ms.push_back(Time(run));
    return ms;
}

// Returns the first action whose text matches exactly, otherwise nullptr. The callers use the
// result directly.
QAction *Entry(QMenu *menu, const QString &text) {
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

int main(int argc, char **argv) {
    // Set before TApplication is built, because Qt picks its platform plugin when the application
    // object is created.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    Startup::InitApplication();
    TImportAnswerer answerer;
    Dialogs::SetAnswerer(&answerer);
    QTemporaryDir home;
    // Set before TMain exists, so the data this run loads and saves lives under the temporary
    // directory.
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    TMain main;
    StartAndLoad(main);
    const int before = main.WoerterbuchStore().Count();

    // 400,000 distinct new words of six letters, ten to a line.
    QByteArray bytes;
    // For example, i = 27 gives n % 26 = 1 ('b'), then n = 1 ('b'), then 'a' and 'a', which makes
    // "Qxbbaa". Every tenth word ends its line with ",\r\n", so the file has 40,000 lines.
    for (int i = 0; i < kWords; ++i) {
        QByteArray word = "Qx";
        for (int n = i, k = 0; k < 4; ++k, n /= 26)
            word += static_cast<char>('a' + n % 26);
        bytes += word + (i % 10 == 9 ? ",\r\n" : " ");
    }
    const QString file = home.path() + QStringLiteral("/worte.txt");
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    out.close();
    answerer.files = {file};
    std::printf("import window, %d new words (%.1f MB file), factory dictionary of %d words\n", kWords,
                bytes.size() / 1048576.0, before);

    // sinceTrigger starts before the command, and step reads it when it is first called, so scanMs
    // covers reading the file and filling the list. sinceOk starts as step returns and is read
    // after trigger returns.
    QElapsedTimer sinceTrigger, sinceOk;
    double scanMs = 0;
    answerer.step = [&](QDialog *dialog) {
        scanMs = sinceTrigger.nsecsElapsed() / 1e6;
        auto *w = qobject_cast<TfrmWBImport *>(dialog);
        PrintTimings("command to window (read file, fill list)", {scanMs}, 0);
        PrintTimings("show and paint the window", {Time([&] {
                         w->show();
                         w->repaint();
                     })},
                     1000);
        QMenu *selectGet = Part<QMenu>(w, "mniAuswaehlenGet"), *selectNotGet = Part<QMenu>(w, "mniAuswaehlenNotGet");
        auto *lstGet = Part<TImportList>(w, "lstGet");
        auto *btnNot = Part<QPushButton>(w, "btnNot");
        auto *btnGet = Part<QPushButton>(w, "btnGet");
        auto *btnMerge = Part<QPushButton>(w, "btnMerge");
        auto *btnCut = Part<QPushButton>(w, "btnCut");
        // Triggers "Alles" in whichever list's menu it is given; it is used for both the
        // taking-over list and the not-taking-over list.
        const auto all = [&](QMenu *m) { Entry(m, QStringLiteral("Alles"))->trigger(); };
        PrintTimings("Auswählen / Alles (400,000 selected)", Runs(5, [&] { all(selectGet); }), 1000);
        PrintTimings("Auswählen / Keins", Runs(5, [&] { Entry(selectGet, QStringLiteral("Keins"))->trigger(); }), 1000);
        // Input returns this pattern when the "Filter..." entry asks for one.
        answerer.filter = QStringLiteral("*a");
        PrintTimings("Filter... \"*a\" (every 26th word, scattered)",
                     Runs(5, [&] { Entry(selectGet, QStringLiteral("Filter..."))->trigger(); }), 1000);
        PrintTimings("Auswahl umkehren (scattered selection)",
                     Runs(5, [&] { Entry(selectGet, QStringLiteral("Auswahl umkehren"))->trigger(); }), 1000);
        // Every second row selected: 200,000 ranges, the worst case of a selection.
        std::vector<char> alternate(kWords);
        for (size_t i = 0; i < alternate.size(); ++i)
            alternate[i] = i % 2;
        // i % 2 selects the odd rows 1, 3, 5, and so on. That gives 200,000 one-row ranges
        // separated by unselected rows.
        lstGet->SelectRows(alternate);
        // The click lands on row 0, which the alternating selection leaves unselected.
        const QRect first = lstGet->visualRect(lstGet->Model()->index(0));
        PrintTimings(
            "Ctrl+click in 200,000 selected ranges",
            Runs(3,
                 [&] { QTest::mouseClick(lstGet->viewport(), Qt::LeftButton, Qt::ControlModifier, first.center()); }),
            1000);
        std::vector<double> toNot, toGet;
        // Each round selects all of one list and moves it, then selects all of the other list and
        // moves it back. Each timing therefore starts from the whole list on one side.
        for (int i = 0; i < 3; ++i) {
            all(selectGet);
            toNot.push_back(Time([&] { btnNot->click(); }));
            all(selectNotGet);
            toGet.push_back(Time([&] { btnGet->click(); }));
        }
        PrintTimings("move 400,000 to \"Nicht übernehmen\"", toNot, 1000);
        PrintTimings("move 400,000 back to \"Übernehmen\"", toGet, 1000);
        std::vector<double> scatteredNot, scatteredBack;
        for (int i = 0; i < 3; ++i) {
            // After the odd rows go out, all of them are selected in the other list and returned.
            // With the current row at 1000, they re-enter in the middle of the list.
            lstGet->SelectRows(alternate);
            scatteredNot.push_back(Time([&] { btnNot->click(); }));
            all(selectNotGet);
            lstGet->setCurrentRow(1000); // back into the middle of the list
            scatteredBack.push_back(Time([&] { btnGet->click(); }));
        }
        PrintTimings("move 200,000 scattered to \"Nicht übernehmen\"", scatteredNot, 1000);
        PrintTimings("move 200,000 back, into the middle", scatteredBack, 1000);
        std::vector<double> merge, cut;
        for (int i = 0; i < 3; ++i) {
            // Built from the current count in each round, because merging and cutting can change
            // it. With 400,000 rows the step is 400, which marks rows 0, 400, …, 399,600, exactly
            // 1,000 rows.
            std::vector<char> thousand(static_cast<size_t>(lstGet->count()));
            for (size_t r = 0; r < thousand.size(); r += thousand.size() / 1000)
                thousand[r] = 1;
            lstGet->SelectRows(thousand);
            merge.push_back(Time([&] { btnMerge->click(); }));
            cut.push_back(Time([&] { btnCut->click(); }));
        }
        PrintTimings("Zusammenfassen of 1,000 scattered words", merge, 1000);
        PrintTimings("Auftrennen of those 1,000 words", cut, 1000);
        all(selectGet);
        PrintTimings("Zusammenfassen of all 400,000 words", {Time([&] { btnMerge->click(); })}, 1000);
        // Row 0 holds the text the full merge produced; it is the row the cut works on.
        lstGet->setCurrentRow(0);
        PrintTimings("Auftrennen of that text into 400,000 words", {Time([&] { btnCut->click(); })}, 1000);
        // Shows whether the merges and cuts returned the list to its full count.
        std::printf("words to take over: %d\n", lstGet->count());
        sinceOk.start();
        // Accepting lets the window's OK path add the words and save them. Its time is measured
        // from sinceOk to the trigger's return.
        return static_cast<int>(QDialog::Accepted);
    };
    sinceTrigger.start();
    // The trigger runs synchronously: the file scan, Exec, step, and the final adding all happen
    // before it returns.
    Part<QAction>(&main, "actWBImport")->trigger();
    const double addMs = sinceOk.nsecsElapsed() / 1e6;
    PrintTimings("OK: add 400,000 words to the dictionary and save", {addMs}, 1000);
    std::printf("dictionary now %d words\n", main.WoerterbuchStore().Count());
    return 0;
}
