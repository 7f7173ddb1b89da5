#pragma once

// The main window: a frame of document windows (TFrmKV in QMdiSubWindows) with the menu of
// every command. The stores belong to the data folder service (TDatenordner); the window asks
// it and shows what it says:
//   typed text -> engine (TFormatedText, TDreiecke) -> windows;  every change -> store file.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <deque>
#include <functional>
#include <memory>

#include "app/DocumentHost.h"
#include "app/Datenordner.h"
#include "app/VersionsInfo.h"

class QAction;
class QMenu;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class TSingleInstance;
class TFrmKV;
class TClientArea;
class TFrmDreiecke;
class TfrmWortEingabe;
class THelpWindow;
class QDialog;
class TNumeroskopauswahl;
class TFrmOpenWB;
class TfrmOpenMFP;
namespace Resource {
class TString;
}

class TMain final : public QMainWindow, public TDocumentHost {
    Q_OBJECT
public:
    explicit TMain(QWidget *parent = nullptr);
    ~TMain() override;

    // Start-up after construction: caption, data folder and stores.
    void FormCreate();
    // The data folder and its stores.
    TDatenordner &Data() { return *m_data; }

    // The host of the document windows.
    TWoerterbuch &WoerterbuchStore() override { return m_data->Woerterbuch(); }
    TWoerterbuch &PyramidenStore() override { return m_data->Pyramiden(); }
    TNumeroskopList &NumeroskopStore() override { return m_data->Numeroskope(); }
    QString ZahlText(const QString &text) const override;
    bool OpenPyramide(const TPyramidRequest &request) override { return OpenPyramidWindow(request) != nullptr; }
    bool IsPyramideOpen(const QString &text) const override;
    void ClosePyramide(const QString &text) override;
    void SetPyramideText(const QString &text, const QString &newText) override;
    QSize ClientSize() const override;
    const TReport &Report() const override { return *m_report; }
    bool ConfigurePrinter(QPrinter &printer) const override;
    QWidget *DocumentOwner() override { return this; }
    void ShowStatus(const QString &text) override;

    void OpenNumeroskop(const TNumeroskop &chart) override;
    // Puts a document window into the frame (sub-window, placement, shown) or to the front.
    void ShowDocument(TFrmKV *window) override;
    // The first open pyramid window whose normalised input text is key.
    TFrmDreiecke *FindPyramide(const FString &key) const;
    // OpenPyramide, and the window that shows the text (none for an empty text).
    TFrmDreiecke *OpenPyramidWindow(const TPyramidRequest &request);
    // Restores the data of a backup archive after asking: every file of the archive or none.
    bool RestoreArchive(const QString &archive);
    // A restore asked for from outside ("kalvora DATEI.kvbk", also by a later start): asked
    // once no dialog is open, after what was asked before; a backup already waiting or being
    // asked about is not asked about twice.
    void RequestRestore(const QString &archive);
    // The stores are read and nothing that the start has to say or ask is waiting.
    bool Settled() const { return !m_data->IsLoading() && m_asks.empty(); }
    // Takes the requests of later starts on the same data folder.
    void ListenTo(TSingleInstance &instance);
    // Rebuilds the entries of "&Fenster" (when it is about to show) and its enable state.
    void UpdateWindowMenu();
    void PlaceNewWindow(TFrmKV *window);
    void CenterChildWindow(TFrmKV *window);
    void ShowHelpTopic(int context);

    // Document windows, most recently activated first; the first is the active one.
    QList<TFrmKV *> DocumentWindows() const;
    TFrmKV *ActiveDocument() const;
    QMdiArea *ClientArea() const;

    // Read on first use; their presence is checked at construction.
    mutable std::array<std::unique_ptr<Resource::TString>, 9> ZahlTexte;
    TVersionsInfo VersionsInfo;
    QString PrinterName; // chosen with "&Drucker auswählen...", empty for the default printer
    QString PrinterFile; // or the PDF file chosen there as the "printer"

public slots:
    void Speichern1Click();
    void Druckereinstellung1Click();
    void Drucken1Click();
    void Export1Click();
    void Datenzurckspielen1Click();
    void Beenden1Click();
    void NamenundWrter1Click();
    void actEingabeZahlenExecute();
    void actEingabeBuchstaben_zahlenExecute();
    void Geburtstag1Click();
    void mniffnen1Click();
    void Numeroskop1Click();
    void Numeroskop2Click();
    void Wrterbuch2Click();
    void Importieren1Click();
    void Exportieren1Click();
    void Wiederherstellen1Click();
    void Anleitung1Click();
    void ZahlenDeutungen1Click();
    void ber1Click();
    void Datei1Click(); // enable states of "&Speichern" and "D&rucken"

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateActions();
    void CreateMenus();
    void AddTransferCommands(QMenu *menu);
    void OpenTerminsuche();
    // What the data folder has to say: at once, or once the window runs (deferred).
    void Say(const QList<TDatenordner::TNotice> &notices);
    void SayNow(const TDatenordner::TNotice &notice);
    // The stores are read: what the load says and the commands that waited for it, in turn.
    void LoadDone(const QList<TDatenordner::TNotice> &notices);
    void ShowLoadProgress();
    // Runs a command that needs the stores: at once, or once they are read (busy cursor).
    void WhenLoaded(std::function<void()> command);
    // Questions and messages that must neither open inside the handler that brought them nor
    // over another dialog: asked one after another once no dialog is open.
    void AskLater(std::function<void()> ask);
    void AskPending();
    // The restore question; when it is not answered yes, says that nothing was restored.
    bool ConfirmRestore(const QString &path);
    void ShowRestoreFailure(const QString &archive, const QString &why, const QStringList &restored);
    void menuFensterClick(TFrmKV *window);
    void NewPyramidWindow(int kind);
    void UpdateWindowMenuState();
    // A pyramid window's chosen triangle code, followed by every other pyramid window.
    void FollowTriangleCode(TFrmDreiecke *from, const QString &code);

    // Shows a selection list, made or open already, in front; made: placed over the frame first.
    void ShowSelectionList(QDialog *list, bool made);
    void CloseSelectionLists();

    std::unique_ptr<TDatenordner> m_data;
    TClientArea *m_clientArea = nullptr;
    QPointer<TFrmKV> Zahlendeutung;
    // The word entry dialog, one for the whole run (the browser and the import set it up).
    QPointer<TfrmWortEingabe> frmWortEingabe;
    // Commands.
    QAction *actSpeichern = nullptr;
    QAction *actDruckerwaehlen = nullptr;
    QAction *actDrucken = nullptr;
    QAction *actExtras = nullptr;
    QAction *actDatenSichern = nullptr;
    QAction *actDatenRestore = nullptr;
    QAction *actBeenden = nullptr;
    QAction *actMFPWorte = nullptr;
    QAction *actEingabeZahlen = nullptr;
    QAction *actEingabeBuchstaben_zahlen = nullptr;
    QAction *actMFPDatum = nullptr;
    QAction *actMFPOpen = nullptr;
    QAction *actNumeroskoperstellen = nullptr;
    QAction *actNumeroskopOpen = nullptr;
    QAction *actWBopen = nullptr;
    QAction *actWBImport = nullptr;
    QAction *actWBExport = nullptr;
    QAction *actWBRestore = nullptr;
    QAction *actHelpAnleitung = nullptr;
    QAction *actHelpdeutungen = nullptr;
    QAction *actHelpAbout = nullptr;
    QMenu *mnuFenster = nullptr;
    QPointer<THelpWindow> m_help;
    // The selection lists, one of each at most: windows of their own beside the frame, so that
    // what they open in the frame comes in front of them.
    QPointer<TNumeroskopauswahl> m_chartList;
    QPointer<TFrmOpenWB> m_wordList;
    QPointer<TfrmOpenMFP> m_pyramidList;
    std::unique_ptr<TReport> m_report;
    bool m_mnemonicPressed = false;
    std::deque<std::function<void()>> m_asks;
    std::deque<std::function<void()>> m_afterLoad; // commands chosen while the stores are read
    QTimer *m_loadTimer = nullptr;                 // shows how far the load is
    QTimer *m_askTimer = nullptr;
    int m_busy = 0;              // a queued question or a restore runs
    QStringList m_restoresAsked; // waiting, or being asked about
};
