// Every window names its parts, so that tests and tools find them by name while the windows keep
// them to themselves.

#include "GuiTestSupport.h"

#include <QAction>
#include <QDialog>
#include <utility>
#include <vector>

#include "app/FrmKV.h"
#include "app/MainWindow.h"
#include "charts/FrmNamensvarianten.h"
#include "charts/FrmPersTitel.h"
#include "charts/RechenwegView.h"
#include "dictionary/Fortschritt.h"
#include "dictionary/FrmWBImport.h"
#include "dictionary/FrmWortEingabe.h"
#include "interpretations/FrmDlgZahlendeutung.h"

namespace {

// Object name and the class it must be.
using Parts = std::vector<std::pair<const char *, const char *>>;

// Checks that each listed part exists somewhere under the window and belongs to the listed class;
// a part that is missing or has the wrong class is reported without stopping the check of the
// remaining parts.
void ExpectParts(const QObject *window, const Parts &parts) {
    // A null window ends only this call, because a failed ASSERT inside a void helper returns from
    // the helper rather than from the test.
    ASSERT_NE(window, nullptr);
    for (const auto &[name, className] : parts) {
        // findChild searches all descendants by default, so parts nested in panels, menus or
        // layouts are found; if two descendants share a name, only the first one found is checked.
        const QObject *part = window->findChild<QObject *>(QString::fromLatin1(name));
        // The message names both the window and the missing part, so one run lists every missing
        // name at once.
        EXPECT_NE(part, nullptr) << window->objectName().toStdString() << " has no part " << name;
        if (part) {
            // inherits walks the meta-object chain, so a part passes for its own class or any base
            // class; for example, a QLineEdit also passes for QWidget. A custom class passes under
            // its own name only if its meta-object carries that name.
            EXPECT_TRUE(part->inherits(className)) << name << " is a " << part->metaObject()->className();
        }
    }
}

// Parts of the document window that the actMFPWorte command opens, checked in
// DocumentWindowsNameTheirParts.
const Parts kPyramidWindow = {{"FrameDreiecke1", "TFrameDreiecke"},
                              {"FrameWB1", "TFrameWB"},
                              {"InputPanel", "QWidget"},
                              {"Text", "QLineEdit"},
                              {"btnAddToWB", "QPushButton"},
                              {"btnSave", "QPushButton"},
                              {"btnClose", "QPushButton"},
                              {"PopupMenu1", "QMenu"},
                              {"Nummern", "TPyramidGrid"},
                              {"lstFeldzahlen", "QListWidget"},
                              {"Grundzahl", "QLineEdit"},
                              {"Panel1", "QWidget"},
                              {"Panel2", "QWidget"},
                              {"BalloonHint1", "TBalloon"},
                              {"strngrdWoerterbuch", "QTableView"},
                              {"Label1", "QLabel"},
                              {"CntDreieckeAll", "TFitLabel"},
                              {"CntDreiecke", "TFitLabel"},
                              {"pnlTop", "QWidget"},
                              {"pnlBottom", "QWidget"}};

// Parts of the document window that the actNumeroskoperstellen command opens; the date and time
// fields are expected to be plain QLineEdit.
const Parts kChartEditor = {{"edtVornamen", "QLineEdit"},
                            {"edtNachname", "QLineEdit"},
                            {"edtGeburtsname", "QLineEdit"},
                            {"edtRufname", "QLineEdit"},
                            {"edtKosename", "QLineEdit"},
                            {"medtGeburtstag", "QLineEdit"},
                            {"medtGeburtszeit", "QLineEdit"},
                            {"edtGeburtsort", "QLineEdit"},
                            {"edtPraegeort", "QLineEdit"},
                            {"edtWohnort", "QLineEdit"},
                            {"btnSpeichern", "QPushButton"},
                            {"btnDrucken", "QPushButton"},
                            {"btnSchliessen", "QPushButton"},
                            {"btnNeu", "QPushButton"},
                            {"pnlKeineTitel", "QLabel"},
                            {"strngrdAusgabe", "TErgebnisGrid"},
                            {"GridMenu", "QMenu"},
                            {"mniPyramideOeffnen", "QAction"},
                            {"mniPyramideSchliessen", "QAction"},
                            {"mniPyramideSpeichern", "QAction"},
                            {"mniRechenweg", "QAction"},
                            {"mniNamensvarianten", "QAction"}};

class WindowPartsTest : public GuiTest {
protected:
    // The parts of the modal window that a command opens.
    void ExpectDialogParts(const char *command, const Parts &parts) {
        // Set only by the dialog step, so it shows whether the command actually reached a dialog.
        bool shown = false;
        // The step receives the dialog that the command opens, checks its parts and rejects it, so
        // the command's modal wait ends and the test can continue.
        answerer.dialogSteps.push_back([&](QDialog *dialog) {
            shown = true;
            ExpectParts(dialog, parts);
            dialog->reject();
        });
        // The command is looked up by object name on the main window, so the name must be one that
        // TheMainWindowNamesItsCommands also expects.
        Child<QAction>(main, command)->trigger();
        Flush();
        // Fails when the command finished without showing a dialog, which would otherwise pass
        // silently because no part was checked.
        EXPECT_TRUE(shown) << command;
    }
};

} // namespace

// Expects the window menu plus 20 commands, 21 parts in all, all found by name on the main window
// itself.
TEST_F(WindowPartsTest, TheMainWindowNamesItsCommands) {
    StartMain();
    Parts commands = {{"mnuFenster", "QMenu"}};
    for (const char *name : {"actSpeichern",      "actDruckerwaehlen", "actDrucken",
                             "actDatenSichern",   "actDatenRestore",   "actBeenden",
                             "actMFPWorte",       "actEingabeZahlen",  "actEingabeBuchstaben_zahlen",
                             "actMFPDatum",       "actMFPOpen",        "actNumeroskoperstellen",
                             "actNumeroskopOpen", "actWBopen",         "actWBImport",
                             "actWBExport",       "actWBRestore",      "actHelpAnleitung",
                             "actHelpdeutungen",  "actHelpAbout"})
        commands.emplace_back(name, "QAction");
    // Actions that sit inside menus still count, because the search in ExpectParts reaches every
    // descendant.
    ExpectParts(main.get(), commands);
}

TEST_F(WindowPartsTest, DocumentWindowsNameTheirParts) {
    StartMain();
    // Each entry pairs a command with the parts expected on the document that the command opens.
    const std::pair<const char *, Parts> windows[] = {
        {"actMFPWorte", kPyramidWindow},
        {"actNumeroskoperstellen", kChartEditor},
        {"actHelpdeutungen", {{"RichEdit1", "QTextEdit"}}},
    };
    // The commands run one after another in the same main window, and no document is closed
    // between them.
    for (const auto &[command, parts] : windows) {
        Child<QAction>(main, command)->trigger();
        Flush();
        // Checks whatever ActiveDocument returns after each command, so the window that the
        // command opens must be the active one by then; a null result fails only this entry, and
        // the loop goes on.
        ExpectParts(main->ActiveDocument(), parts);
    }
}

TEST_F(WindowPartsTest, TheListsAndTheAboutBoxNameTheirParts) {
    StartMain();
    // The four dialogs are opened and closed one at a time, so each registered step answers
    // exactly one dialog.
    ExpectDialogParts("actNumeroskopOpen", {{"ListView1", "TFilteredList"},
                                            {"pnlCount", "QLabel"},
                                            {"btnOk", "QPushButton"},
                                            {"btnDel", "QPushButton"},
                                            {"btnCancel", "QPushButton"},
                                            {"PopupMenu1", "QMenu"}});
    // The word list offers btnNeuesWort where the chart list has btnOk and btnDel, and it has a
    // second popup menu.
    ExpectDialogParts("actWBopen", {{"ListView1", "TFilteredList"},
                                    {"pnlCount", "QLabel"},
                                    {"btnNeuesWort", "QPushButton"},
                                    {"btnCancel", "QPushButton"},
                                    {"PopupMenu1", "QMenu"},
                                    {"PopupMenu2", "QMenu"},
                                    {"Pyramideffnen1", "QAction"},
                                    {"Pyramideschliessen1", "QAction"}});
    // The pyramid list shares the action names Pyramideffnen1 and Pyramideschliessen1 with the
    // word list, so each dialog is checked on its own.
    ExpectDialogParts("actMFPOpen", {{"ListView1", "TFilteredList"},
                                     {"pnlCount", "QLabel"},
                                     {"btnOpen", "QPushButton"},
                                     {"btnDel", "QPushButton"},
                                     {"btnCancel", "QPushButton"},
                                     {"PopupMenu1", "QMenu"},
                                     {"Pyramideffnen1", "QAction"},
                                     {"Pyramideschliessen1", "QAction"},
                                     {"Lschen1", "QAction"}});
    ExpectDialogParts(
        "actHelpAbout",
        {{"ProductVersion", "QLabel"}, {"Credits", "QLabel"}, {"WebLink", "QLabel"}, {"OKButton", "QPushButton"}});
}

// These windows are built directly rather than through commands; the main window still has to be
// started, because two of them take it or its word store.
TEST_F(WindowPartsTest, SmallDialogsNameTheirParts) {
    StartMain();
    TfrmPersTitel title;
    ExpectParts(&title, {{"edtBezeichnung", "QLineEdit"},
                         {"rbTypes0", "QRadioButton"},
                         {"rbTypes1", "QRadioButton"},
                         {"rbTypes2", "QRadioButton"},
                         {"rbTypes3", "QRadioButton"}});
    // entry is declared before importWindow, which keeps it, so it outlives the import window,
    // because locals are destroyed in reverse order.
    TfrmWortEingabe entry;
    ExpectParts(&entry, {{"lblPrompt", "QLabel"},
                         {"edtText", "QLineEdit"},
                         {"lblMsg", "QLabel"},
                         {"btnOk", "QPushButton"},
                         {"btnESC", "QPushButton"}});
    TFortschritt progress;
    ExpectParts(&progress,
                {{"Label1", "QLabel"}, {"pb1", "QProgressBar"}, {"pb2", "QProgressBar"}, {"btnCancel", "QPushButton"}});
    TfrmDlgZahlendeutung digit;
    ExpectParts(&digit, {{"RichEdit1", "QTextEdit"}, {"Panel1", "QWidget"}, {"OKButton", "QPushButton"}});
    // Built with a null argument, so the view has no parent; only its own text browser is checked.
    TRechenwegView path(nullptr);
    ExpectParts(&path, {{"Text", "QTextBrowser"}});
    TFrmNamensvarianten variants(*main, nullptr);
    ExpectParts(&variants, {{"edtName", "QLineEdit"},
                            {"spnZiel", "QSpinBox"},
                            {"edtDreieck", "QLineEdit"},
                            {"spnAenderungen", "QSpinBox"},
                            {"btnSuchen", "QPushButton"},
                            {"lstVarianten", "QTreeWidget"},
                            {"chkPersoenlichkeit", "QCheckBox"},
                            {"chkHerz", "QCheckBox"},
                            {"lstVorschlaege", "QTreeWidget"},
                            {"btnEntfernen", "QPushButton"},
                            {"btnDrucken", "QPushButton"},
                            {"btnPdf", "QPushButton"},
                            {"lblErgebnis", "QLabel"}});
    // Built from the main window's word store and the entry dialog created above.
    TfrmWBImport importWindow(main->WoerterbuchStore(), entry, nullptr);
    // The two selection entries are expected to be submenus, so they are listed as QMenu and not
    // as QAction.
    Parts importParts = {{"lstGet", "TImportList"},
                         {"lstNotGet", "TImportList"},
                         {"lblGetCount", "QLabel"},
                         {"lblNotGetCount", "QLabel"},
                         {"pm1", "QMenu"},
                         {"PopupMenu1", "QMenu"},
                         {"mniAuswaehlenGet", "QMenu"},
                         {"mniAuswaehlenNotGet", "QMenu"}};
    // Adds seven buttons and then four actions, giving 19 parts for the import window in all.
    for (const char *button : {"btnGet", "btnMerge", "btnCut", "btnEdit", "btnNot", "btnOk", "btnCancel"})
        importParts.emplace_back(button, "QPushButton");
    for (const char *action : {"mniZusammenfassen", "mniAuftrennen", "mniNichtUebernehmen", "mniUebernehmen"})
        importParts.emplace_back(action, "QAction");
    ExpectParts(&importWindow, importParts);
}
